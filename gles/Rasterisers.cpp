// Rasteriser and line-drawer entries over the shared walks.
#include "gles/Rasterisers.h"

#include "gles/LineCore.h"
#include "gles/RasterCore.h"

namespace kvgl {
namespace {

// Fills t by position, so the order of these values must match the field order of RasterTarget. It
// returns false, and so draws nothing, when there is no colour buffer or no span function has been
// selected yet.
inline bool target(GlContext* c, RasterTarget& t) {
  if (c->m_colorBuffer == nullptr || c->m_spanFunction == nullptr) return false;
  t = {c,
       c->m_colorBuffer,
       c->m_width,
       c->m_height,
       c->m_viewportX,
       c->m_viewportY,
       c->m_viewportWidth,
       c->m_viewportHeight,
       c->m_spanFunction};
  return true;
}

// Draws the triangle only when a target can be built; otherwise the call does nothing.
template <typename Pixel, int Mode>
void edgeEntry(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  RasterTarget t;
  if (target(c, t)) edgeRasterise<Pixel, Mode>(t, a, b, d);
}

// Works like edgeEntry but uses the plane walk. Depth says whether that walk also carries depth.
template <typename Pixel, bool Depth>
void planeEntry(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  RasterTarget t;
  if (target(c, t)) planeRasterise<Pixel, Depth>(t, a, b, d);
}

// The fourth argument is never read. The target holds only the colour buffer and its full size,
// and no viewport, so line drawing does not go through target().
template <typename Pixel, bool Smooth, bool Blend>
void lineEntry(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void*) {
  drawLine<Pixel, Smooth, Blend>(LineTarget{c->m_colorBuffer, c->m_width, c->m_height}, a, b);
}

}  // namespace

// The first four entries draw 16-bit pixels. rasterTexPersp is the only one of them that takes the
// plane walk rather than the edge walk.
void rasterFlat(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint16_t, kEdgeFlat>(c, a, b, d);
}
void rasterGouraud(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint16_t, kEdgeGouraud>(c, a, b, d);
}
void rasterTexAffine(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint16_t, kEdgeTex>(c, a, b, d);
}
void rasterTexPersp(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  planeEntry<uint16_t, false>(c, a, b, d);
}
void rasterDepthOnly(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  // From here on, the entries draw uint32_t words that hold colour and depth together, including
  // the depth-only one.
  edgeEntry<uint32_t, kEdgeDepth>(c, a, b, d);
}
void rasterFlat32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint32_t, kEdgeFlat>(c, a, b, d);
}
void rasterGouraud32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint32_t, kEdgeGouraud>(c, a, b, d);
}
void rasterTexAffine32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint32_t, kEdgeTex>(c, a, b, d);
}
void rasterTexPersp32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  planeEntry<uint32_t, false>(c, a, b, d);
}
void rasterFlatDepth(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint32_t, kEdgeFlatDepth>(c, a, b, d);
}
void rasterTexAffineDepth(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  edgeEntry<uint32_t, kEdgeTexDepth>(c, a, b, d);
}
void rasterTexPerspDepth(GlContext* c, const VertexSlot* a, const VertexSlot* b, const VertexSlot* d) {
  planeEntry<uint32_t, true>(c, a, b, d);
}

// Returns true for nullptr and for each of the twelve triangle entries in this file, by a linear
// scan. Any other function gives false.
bool skipsOneRowTriangles(TriangleRasteriser r) {
  // clang-format off
  static constexpr TriangleRasteriser kAll[] = {
      nullptr,          rasterFlat,       rasterGouraud,   rasterTexAffine,    rasterTexPersp,       rasterDepthOnly,
      rasterFlat32,     rasterGouraud32,  rasterTexAffine32, rasterTexPersp32, rasterFlatDepth,   rasterTexAffineDepth,
      rasterTexPerspDepth};
  // clang-format on
  for (TriangleRasteriser k : kAll)
    if (r == k) return true;
  // Any rasteriser not defined here, such as one installed elsewhere, ends up here.
  return false;
}

// These four line drawers use 16-bit pixels. Smooth and Blend each pick one variant of drawLine.
void drawLineFlat(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint16_t, false, false>(c, a, b, u);
}
void drawLineFlatBlend(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint16_t, false, true>(c, a, b, u);
}
void drawLineSmooth(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint16_t, true, false>(c, a, b, u);
}
void drawLineSmoothBlend(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint16_t, true, true>(c, a, b, u);
}
// These are the same four variants over 32-bit colour-and-depth words.
void drawLineFlat32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint32_t, false, false>(c, a, b, u);
}
void drawLineFlatBlend32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint32_t, false, true>(c, a, b, u);
}
void drawLineSmooth32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint32_t, true, false>(c, a, b, u);
}
void drawLineSmoothBlend32(GlContext* c, const VertexSlot* a, const VertexSlot* b, const void* u) {
  lineEntry<uint32_t, true, true>(c, a, b, u);
}

}  // namespace kvgl
