/*
 * Draws a static mesh by binding each textured sub-mesh and issuing one indexed triangle draw from
 * its Q14 position and texture-coordinate arrays. When a matrix is given, the positions are first
 * transformed into scratch memory borrowed from the renderer, which is returned right after that
 * sub-mesh is drawn. The destructor frees the aligned array copies and the sub-mesh table.
 */
#include "zul/3d/GL3DStaticObject.h"

#include "korvane/gl.h"
#include "zul/3d/GL3DTexture.h"
#include "zul/3d/GlRenderer.h"
#include "zul/memory/Debug.h"
#include "zul/memory/Memory.h"

GL3DDrawable::~GL3DDrawable() = default;

Q14 GL3DDrawable::viewDepth(const Matrix34& matrix) {
  Vector3 centre, seen;
  getCentre(centre);
  matrix.transformPoint(centre, seen);
  return seen.z;
}

GL3DStaticObject::~GL3DStaticObject() {
  // Each aligned copy is freed with memDeleteArray, but the table of pointers to them is freed
  // with delete[].
  for (int32_t i = 0; i < m_copyCount; ++i) memDeleteArray(m_copies[i]);
  delete[] m_copies;
  delete[] m_subMeshes;
}

GL3DSubMesh* GL3DStaticObject::getSubMesh(int32_t index) {
  if (!KV_CHECK(index >= 0 && index < m_subMeshCount, 411, kSource)) return nullptr;
  return &m_subMeshes[index];
}

void GL3DStaticObject::setTexture(int32_t subMesh, GL3DTexture* texture) {
  if (GL3DSubMesh* s = getSubMesh(subMesh)) s->texture = texture;
}

Q14 GL3DStaticObject::scaledLength(Vector3 v) {
  int32_t k = 0;
  auto big = [](Q14 c) { return c >= 4096 || c <= -4096; };  // also for the most negative value
  // Each pass shifts all three components right by 2 and adds 2 to k, until each lies strictly
  // between -4096 and 4096, so the three squares sum without overflow. For example, an x of 20000
  // becomes 5000 and then 1250, leaving k at 4.
  while (big(v.x) || big(v.y) || big(v.z)) {
    v.x >>= 2;
    v.y >>= 2;
    v.z >>= 2;
    k += 2;
  }
  const Q14 s = sqrtQ14(v.x * v.x + v.y * v.y + v.z * v.z);
  // The root is scaled by 2 to the power k - 8, which undoes the shifts. With k = 4 this is s >>
  // 4. The left shift is done as unsigned so that bits pushed past the sign stay defined.
  return k < 8 ? s >> (8 - k) : static_cast<Q14>(static_cast<uint32_t>(s) << (k - 8));
}

void GL3DStaticObject::draw(GlRenderer* renderer, const Matrix34* matrix) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  // Mode 1 and mode 2 ask for the fastest perspective correction, and every other value asks for
  // the nicest. Mode 2 also disables the colour and vertex arrays and sets opaque black.
  switch (m_drawMode) {
    case 1:
      glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
      break;
    case 2:
      glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisableClientState(GL_VERTEX_ARRAY);
      glColor4x(0, 0, 0, kQ14One);
      break;
    default:
      glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
      break;
  }
  for (int32_t i = 0; i < m_subMeshCount; ++i) {
    const GL3DSubMesh& s = m_subMeshes[i];
    if (!s.texture) continue;
    Q14* moved = nullptr;
    if (matrix) {
      // Each vertex takes 12 bytes, three 4-byte Q14 values. If there is no renderer or the
      // scratch runs out, the sub-mesh is skipped rather than drawn untransformed.
      moved = renderer ? static_cast<Q14*>(renderer->allocScratch(s.vertexCount * 12)) : nullptr;
      if (!moved) {
        debugTrace("GL3DStaticObject: no scratch for %d vertices\n", static_cast<int>(s.vertexCount));
        continue;
      }
    }
    glBindTexture(GL_TEXTURE_2D, s.texture->getName());
    if (moved) {
      matrix->transformPoints(s.vertices, moved, s.vertexCount);
      glVertexPointer(3, GL_FIXED, 0, moved);
    } else {
      glVertexPointer(3, GL_FIXED, 0, s.vertices);
    }
    glTexCoordPointer(2, GL_FIXED, 0, s.texCoords);
    // The index count is three per triangle.
    glDrawElements(GL_TRIANGLES, 3 * s.triangleCount, GL_UNSIGNED_SHORT, s.indices);
    // The scratch is freed only after glDrawElements has read the transformed positions, so at
    // most one block per object is held at a time.
    if (moved) renderer->freeScratch(moved);
  }
}
