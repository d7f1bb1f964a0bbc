/*
 * Reads bone animation in place from a memory stream and turns it into bone matrices. read checks
 * the ANIM header, BONE parents, AIDX channel starts and AVAL run-encoded 16-bit values, keeping a
 * pointer to the values; decode finds a channel's key and next key for a frame, getTranslation and
 * getRotation interpolate them, and boneMatrix composes each bone with its parent's matrix
 * computed earlier. GL3DAnimationBlend mixes one frame of a first track into frame 0 of a second
 * by a factor growing with time. usedBoneSet and skinMesh apply the matrices to an
 * AnimatedMeshData mesh.
 */
#include "zul/3d/GL3DAnimationTrack.h"

#include "zul/3d/AnimatedMeshData.h"
#include "zul/3d/AnimatedObjectDebug.h"
#include "zul/io/BufferStream.h"
#include "zul/memory/Debug.h"
#include "zul/resourcemanager/ResourceManager.h"

namespace {

constexpr const char* kSource = GL3DAnimationTrack::kSource;

uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint32_t u16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

bool refuse(const char* why) {
  debugTrace("animation track: %s\n", why);
  return false;
}

// Clamps f to 0..top.
Q14 clampFraction(Q14 f, Q14 top) { return f < 0 ? 0 : f > top ? top : f; }

}  // namespace

// The common roll-pitch-yaw product: a, b and c are half angles in sine-table steps about X, Y and
// Z, giving (x, y, z, w) in Q14; all zero gives (0, 0, 0, 16384).
Quaternion quaternionFromHalfAngles(int32_t a, int32_t b, int32_t c) {
  const Q14 sa = sinQ14(a), ca = cosQ14(a), sb = sinQ14(b), cb = cosQ14(b), sc = sinQ14(c), cc = cosQ14(c);
  auto M = q14Mul;
  return Quaternion(wrapSub(M(M(sa, cb), cc), M(M(ca, sb), sc)), wrapAdd(M(M(ca, sb), cc), M(M(sa, cb), sc)),
                    wrapSub(M(M(ca, cb), sc), M(M(sa, sb), cc)), wrapAdd(M(M(ca, cb), cc), M(M(sa, sb), sc)));
}

// Linear blend, not normalised. q and -q are the same rotation, so when q1 lies nearer -q2 (the
// difference squared exceeds the sum squared) t is negated to blend toward -q2; u is taken first,
// so t = 4096 mixes 0.75 q1 with 0.25 q2 or -0.25 q2.
Quaternion blendQuaternions(const Quaternion& q1, const Quaternion& q2, Q14 t) {
  auto square = [](Q14 v) { return q14Mul(v, v); };
  const Q14 apart = wrapAdd(wrapAdd(square(wrapSub(q1.x, q2.x)), square(wrapSub(q1.y, q2.y))),
                            wrapAdd(square(wrapSub(q1.z, q2.z)), square(wrapSub(q1.w, q2.w))));
  const Q14 together = wrapAdd(wrapAdd(square(wrapAdd(q1.x, q2.x)), square(wrapAdd(q1.y, q2.y))),
                               wrapAdd(square(wrapAdd(q1.z, q2.z)), square(wrapAdd(q1.w, q2.w))));
  const Q14 u = wrapSub(kQ14One, t);
  if (apart > together) t = wrapNeg(t);
  auto mix = [&](Q14 a, Q14 b) { return wrapAdd(q14Mul(u, a), q14Mul(t, b)); };
  return Quaternion(mix(q1.x, q2.x), mix(q1.y, q2.y), mix(q1.z, q2.z), mix(q1.w, q2.w));
}

void normaliseBlended(Quaternion& q) {
  const Q14 sum = wrapAdd(wrapAdd(q14Mul(q.x, q.x), q14Mul(q.y, q.y)), wrapAdd(q14Mul(q.z, q.z), q14Mul(q.w, q.w)));
  const Q14 length = sqrtQ14(sum);
  // A length under 1, a zero quaternion, is left as it is rather than divided by.
  if (length < 1) return;
  const Q14 r = q14Div(kQ14One, length);
  q = Quaternion(q14Mul(q.x, r), q14Mul(q.y, r), q14Mul(q.z, r), q14Mul(q.w, r));
}

// Only a stream opened by load is held; it is closed and handed back to the manager that opened
// it.
GL3DAnimationTrack::~GL3DAnimationTrack() {
  if (m_stream) {
    m_stream->close();
    m_manager->close(m_stream);
  }
}

void GL3DAnimationTrack::clear() {
  m_boneCount = m_fps = m_lastFrame = m_shift = m_valueCount = 0;
  m_values = nullptr;
}

bool GL3DAnimationTrack::read(Stream& stream) {
  clear();
  auto* in = dynamic_cast<BufferStream*>(&stream);
  if (!in) return refuse("not a memory stream");
  auto left = [&] { return int64_t{in->getLength()} - in->tell(); };
  auto take = [&](int64_t n) -> const uint8_t* {
    return n >= 0 && n <= left() ? in->skip(static_cast<int32_t>(n)) : nullptr;
  };
  auto tag = [&](const char(&t)[5]) {
    const uint8_t* p = take(4);
    return p && KV_CHECK(u32(p) == fileTag(t), 244, kSource);
  };

  const uint8_t* head = tag("ANIM") ? take(12) : nullptr;
  if (!head) return refuse("no header");
  const uint32_t fps = u32(head), frames = u32(head + 4), bones = u32(head + 8);
  // At least 2 frames, so lastFrame - 1, the highest frame decode starts from, is never negative.
  if (frames < 2 || frames > kMaxFrames) return refuse("frame count not within 2..131072");
  if (fps == 0 || fps >= kMaxFrames) return refuse("frames per second not within 1..131071");
  if (bones > static_cast<uint32_t>(kMaxBones)) return refuse("more than 64 bones");
  // Parents take 4 bytes per bone; the AIDX block, 12 bytes per bone, holds the 16-bit channel
  // starts.
  const uint8_t* parents = tag("BONE") ? take(4 * int64_t{bones}) : nullptr;
  const uint8_t* starts = parents && tag("AIDX") ? take(12 * int64_t{bones}) : nullptr;
  const uint8_t* counts = starts && tag("AVAL") ? take(8) : nullptr;
  if (!counts) return refuse("a block is missing, misnamed or cut short");
  const uint32_t n = u32(counts), shift = u32(counts + 4);
  if (shift > 14) return refuse("shift above 14");
  // n is checked against the bytes after the counts before 2 * n is formed.
  if (n > left() / 2) return refuse("values past the end");
  const uint8_t* values = take(2 * int64_t{n});

  for (uint32_t b = 0; b < bones; ++b) {
    const int32_t p = static_cast<int32_t>(u32(parents + 4 * b));
    // Each parent precedes its child, so evaluating bones in index order always finds the parent's
    // matrix ready, and every chain ends at -1.
    if (p < -1 || p >= static_cast<int32_t>(b)) return refuse("parent not within -1..bone - 1");
  }
  const uint32_t channels = kChannels * bones;
  for (uint32_t c = 0; c < channels; ++c) {
    // Channel c spans values from its start to the next channel's start, the last one to n; starts
    // 0 and 5 with n = 9 give 0..5 and 5..9.
    const uint32_t start = u16(starts + 2 * c), end = c + 1 < channels ? u16(starts + 2 * c + 2) : n;
    if (start > end || end > n) return refuse("channel starts fall or pass the values");
    // Runs: a header and its keys, at least one, all inside the channel.
    for (uint32_t pos = start; pos < end;) {
      // A run is a header word, its low byte the key count k and its high byte the frames it
      // covers, followed by k values.
      const uint32_t k = u16(values + 2 * pos) & 0xFF;
      if (k == 0) return refuse("run without keys");
      pos += 1 + k;
      if (pos > end) return refuse("keys past their channel");
    }
  }

  // Nothing is stored until every check has passed, so a refused read leaves the cleared track.
  for (uint32_t b = 0; b < bones; ++b) m_parents[b] = static_cast<int32_t>(u32(parents + 4 * b));
  for (uint32_t c = 0; c < channels; ++c) m_starts[c] = static_cast<uint16_t>(u16(starts + 2 * c));
  m_boneCount = static_cast<int32_t>(bones);
  m_fps = static_cast<int32_t>(fps);
  m_lastFrame = static_cast<int32_t>(frames - 1);
  m_shift = static_cast<int32_t>(shift);
  m_valueCount = static_cast<int32_t>(n);
  m_values = values;
  return true;
}

// Any stream from an earlier load is closed first; the new one stays open, since m_values keeps a
// pointer read from it.
bool GL3DAnimationTrack::load(ResourceManager& manager, uint32_t id) {
  if (m_stream) {
    m_stream->close();
    m_manager->close(m_stream);
    m_stream = nullptr;
  }
  clear();
  Stream* s = manager.open(id);
  if (!s) return refuse("resource cannot be opened");
  m_manager = &manager;
  m_stream = s;
  return read(*s);
}

// lastFrame / fps in Q14: 31 frames at 30 fps give 30/30 = 16384.
Q14 GL3DAnimationTrack::getDuration() const { return q14Div(m_lastFrame * kQ14One, m_fps * kQ14One); }

// time times fps: whole frames above bit 14, the fraction below; time 8192 at 30 fps is frame 15,
// fraction 0.
Q14 GL3DAnimationTrack::getFrameAt(Q14 time) const { return q14Mul(time, m_fps * kQ14One); }

int32_t GL3DAnimationTrack::getParent(int32_t bone) const {
  if (!KV_CHECK(bone >= 0 && bone < m_boneCount, 82, kSource)) return -1;
  return m_parents[bone];
}

GL3DAnimationTrack::Key GL3DAnimationTrack::decode(int32_t bone, int32_t channel, int32_t frame) const {
  Key out;
  if (!KV_CHECK(bone >= 0 && bone < m_boneCount && channel >= 0 && channel < kChannels, 709, kSource)) return out;
  // The frame is clamped to 0..lastFrame - 1.
  int32_t f = frame >= m_lastFrame ? m_lastFrame - 1 : frame;
  if (f < 0) f = 0;
  const int32_t index = kChannels * bone + channel;
  const int32_t end = channelEnd(index);
  int32_t pos = m_starts[index];
  if (pos >= end) return out;  // an empty channel is 0
  auto raw = [&](int32_t i) { return static_cast<int32_t>(u16(m_values + 2 * i)); };
  int32_t k, s;
  // Runs ending before f are skipped, f becoming relative to the next run; the last run takes any
  // frame past it. With run A (k = 2, 4 frames, keys 10, 20) then run B (k = 1, 3 frames, key 50):
  // frame 1 gives 20 with no next, frame 3 gives 20 moving to 50, frame 4 lands in B with key 50.
  for (;;) {
    const int32_t h = raw(pos);
    k = h & 0xFF;
    s = h >> 8;
    if (s > f || pos + 1 + k >= end) break;  // the frame is in this run, or no run follows
    f -= s;
    pos += 1 + k;
  }
  // Within a run's first k frames the key is its f-th value, with the next one when another key
  // follows in the run; past them the run holds its last key.
  if (f < k) {
    out.key = value(pos + 1 + f);
    if (f + 1 < k) {
      out.next = value(pos + 2 + f);
      out.hasNext = true;
      return out;
    }
  } else {
    out.key = value(pos + k);
  }
  // The next frame is the following run's first key, when it lies inside
  // this channel.
  if (s <= f + 1 && pos + k + 2 < end) {
    out.next = value(pos + k + 2);
    out.hasNext = true;
  } else {
    // With no next key, next equals key, so interpolation holds still.
    out.next = out.key;
  }
  return out;
}

Vector3 GL3DAnimationTrack::getTranslation(int32_t frame, Q14 fraction, int32_t bone) const {
  // Values count in units of 2^-shift: shift 0 gives unit 16384, shift 14 gives unit 1; with shift
  // 4 a value of 3 becomes 3072.
  const int32_t unit = 1 << (14 - m_shift);
  Q14 c[3];
  for (int i = 0; i < 3; ++i) {
    const Key k = decode(bone, kTranslateX + i, frame);
    c[i] = k.key * unit;
    // Also towards a next key of 0: a channel moving to 0 moves there.
    if (k.hasNext) {
      // fraction is the part below one frame, 0..16383; a value outside is reported and clamped.
      if (!KV_CHECK(fraction >= 0 && fraction <= 16383, 745, kSource)) fraction = clampFraction(fraction, 16383);
      c[i] = q14Lerp(c[i], k.next * unit, fraction);
    }
  }
  return Vector3(c[0], c[1], c[2]);
}

Quaternion GL3DAnimationTrack::getRotation(int32_t frame, Q14 fraction, int32_t bone) const {
  const Key a = decode(bone, kRotateX, frame), b = decode(bone, kRotateY, frame), c = decode(bone, kRotateZ, frame);
  animatedObjectDebug("Q: B:%d A1:%d %d %d\n", static_cast<int>(bone), static_cast<int>(a.key), static_cast<int>(b.key),
                      static_cast<int>(c.key));
  const Quaternion q = quaternionFromHalfAngles(a.key, b.key, c.key);
  // When every next key equals its key the quaternion is returned unblended.
  if (a.next == a.key && b.next == b.key && c.next == c.key) return q;
  return blendQuaternions(q, quaternionFromHalfAngles(a.next, b.next, c.next), fraction);
}

void GL3DAnimationTrack::boneMatrix(int32_t frame, Q14 fraction, int32_t bone, Matrix34* matrices,
                                    int32_t count) const {
  const Quaternion q = getRotation(frame, fraction, bone);
  const Vector3 t = getTranslation(frame, fraction, bone);
  Matrix34 local;
  local.setFromQuaternion(q, t);
  const int32_t parent = getParent(bone);
  // A root (-1) takes its local matrix; any other parent must be below this bone and below count,
  // and one that is not is reported and treated the same way.
  if (parent == -1 || !KV_CHECK(parent >= 0 && parent < bone && parent < count, 565, kSource)) {
    matrices[bone] = local;
    return;
  }
  // matrices[parent] must already hold this frame's matrix; parent order, and evaluateChain's
  // root-first walk, see to that.
  matrices[bone] = matrices[parent] * local;
}

void GL3DAnimationTrack::evaluateBones(int32_t frame, Q14 fraction, Matrix34* matrices, int32_t count) const {
  for (int32_t bone = 0; bone < count; ++bone) boneMatrix(frame, fraction, bone, matrices, count);
}

bool GL3DAnimationTrack::evaluateChain(int32_t frame, Q14 fraction, Matrix34* matrices, int32_t bone,
                                       int32_t count) const {
  if (!KV_CHECK(bone >= 0 && bone < count, 677, kSource)) return false;
  int32_t chain[kMaxBones];
  int32_t n = 0;
  // Walks from the bone up to a root, at most kMaxBones links, then evaluates root first, so only
  // the chain's matrices are written.
  for (int32_t b = bone; b >= 0 && b < count && n < kMaxBones; b = getParent(b)) chain[n++] = b;
  while (n > 0) boneMatrix(frame, fraction, chain[--n], matrices, count);
  return true;
}

void GL3DAnimationTrack::evaluate(Q14 time, Matrix34* matrices, uint64_t) {
  const Q14 at = getFrameAt(time);
  // Whole frame above bit 14, fraction in the low 14 bits.
  const int32_t frame = at >> 14, fraction = at & 0x3FFF;
  KV_CHECK(wrapAdd(wrapMul(frame, kQ14One), fraction) == at, 597, kSource);
  animatedObjectDebug("-----\n\n F: %d S:%d\n", static_cast<int>(frame), static_cast<int>(fraction));
  evaluateBones(frame, fraction, matrices, getBoneCount());
}

bool GL3DAnimationTrack::evaluate(Q14 time, Matrix34* matrices, int32_t bone) {
  const Q14 at = getFrameAt(time);
  return evaluateChain(at >> 14, at & 0x3FFF, matrices, bone, getBoneCount());
}

// The first track is frozen at the frame of start, clamped to its duration; m_firstFrame holds
// that frame in Q14.
GL3DAnimationBlend::GL3DAnimationBlend(GL3DAnimationTrack* first, GL3DAnimationTrack* second, Q14 start, Q14 length)
    : m_first(first), m_second(second), m_start(start), m_length(length) {
  m_speed = kBlendSpeed;
  if (!KV_CHECK(first && second, 909, kSource)) return;
  const Q14 end = first->getDuration();
  m_firstFrame = first->getFrameAt(start < 0 ? 0 : start > end ? end : start);
}

int32_t GL3DAnimationBlend::getBoneCount() const {
  if (!m_first || !m_second) return 0;
  const int32_t a = m_first->getBoneCount(), b = m_second->getBoneCount();
  KV_CHECK(a == b, 970, kSource);
  // The smaller count, so neither track is read past its bones.
  return a < b ? a : b;
}

const int32_t* GL3DAnimationBlend::getParents() const { return m_first ? m_first->getParents() : nullptr; }

// Here the frame is the blend factor: time / length in Q14, clamped to 0..1; length 16384 and time
// 4096 give 4096. A length of 0 or less gives 1, wholly the second track.
Q14 GL3DAnimationBlend::getFrameAt(Q14 time) const {
  if (m_length <= 0) return kQ14One;
  const int64_t f = int64_t{time} * kQ14One / m_length;
  return static_cast<Q14>(f < 0 ? 0 : f > kQ14One ? kQ14One : f);
}

int32_t GL3DAnimationBlend::getParent(int32_t bone) const { return m_first ? m_first->getParent(bone) : -1; }

bool GL3DAnimationBlend::valid(int32_t bone, Q14 fraction, int line, int fractionLine) const {
  if (!KV_CHECK(m_first && m_second, 909, kSource)) return false;
  if (!KV_CHECK(bone >= 0 && bone < getBoneCount(), line, kSource)) return false;
  KV_CHECK(fraction >= 0 && fraction <= kQ14One, fractionLine, kSource);
  return true;
}

Vector3 GL3DAnimationBlend::getTranslation(int32_t, Q14 fraction, int32_t bone) const {
  if (!valid(bone, fraction, 925, 926)) return Vector3();
  fraction = clampFraction(fraction, kQ14One);
  // First track at its frozen frame, second at frame 0; each component moves linearly by fraction.
  const Vector3 a = m_first->getTranslation(m_firstFrame >> 14, m_firstFrame & 0x3FFF, bone);
  const Vector3 b = m_second->getTranslation(0, 0, bone);
  return Vector3(q14Lerp(a.x, b.x, fraction), q14Lerp(a.y, b.y, fraction), q14Lerp(a.z, b.z, fraction));
}

Quaternion GL3DAnimationBlend::getRotation(int32_t, Q14 fraction, int32_t bone) const {
  if (!valid(bone, fraction, 951, 952)) return Quaternion(0, 0, 0, kQ14One);
  fraction = clampFraction(fraction, kQ14One);
  Quaternion q = blendQuaternions(m_first->getRotation(m_firstFrame >> 14, m_firstFrame & 0x3FFF, bone),
                                  m_second->getRotation(0, 0, bone), fraction);
  // A linear blend of unit quaternions can be shorter than unit length in between, so it is
  // rescaled.
  normaliseBlended(q);
  return q;
}

void GL3DAnimationBlend::evaluate(Q14 time, Matrix34* matrices, uint64_t) {
  if (!KV_CHECK(m_first && m_second, 909, kSource)) return;
  debugTrace("GL3DAnimationBlend: %f", m_length > 0 ? static_cast<double>(time) / m_length : 1.0);
  const Q14 factor = getFrameAt(time);
  animatedObjectDebug("-----\n\n F: %d S:%d\n", static_cast<int>(m_firstFrame >> 14), static_cast<int>(factor));
  // The blend's getters ignore the frame; the factor travels as the fraction.
  evaluateBones(0, factor, matrices, getBoneCount());
}

bool GL3DAnimationBlend::evaluate(Q14 time, Matrix34* matrices, int32_t bone) {
  if (!KV_CHECK(m_first && m_second, 909, kSource)) return false;
  return evaluateChain(0, getFrameAt(time), matrices, bone, getBoneCount());
}

// A 64-bit mask of the bones that carry weight with all their ancestors, plus extraBone's chain
// when it is not -1.
uint64_t usedBoneSet(const AnimatedMeshData& mesh, const GL3DAnimationTrack& track, int32_t extraBone) {
  uint64_t set = 0;
  auto add = [&](int32_t bone) {
    while (bone != -1) {
      if (!KV_CHECK(bone >= 0 && bone < 64, 78, kSource)) return;
      const uint64_t bit = uint64_t{1} << bone;
      if (set & bit) return;  // and so are its ancestors
      set |= bit;
      const int32_t parent = track.getParent(bone);
      if (parent != -1 && !KV_CHECK(parent < bone, 1149, kSource)) return;
      bone = parent;
    }
  };
  const uint8_t* b = mesh.getBones();
  for (int32_t i = 0; i < mesh.getVertexCount(); ++i, b += 4) {
    // A bone counts only when its weight byte is at least 1.
    if (b[2] >= 1) add(b[0]);
    if (b[1] != AnimatedMeshData::kNoBone && b[3] >= 1) add(b[1]);
  }
  if (extraBone != -1) add(extraBone);
  return set;
}

void skinMesh(const AnimatedMeshData& mesh, const Matrix34* matrices, Q14* out) {
  const Q14* p = mesh.getPositions();
  const uint8_t* b = mesh.getBones();
  // Per vertex: six Q14 position values, one point for each bone, four bone bytes (two bones, two
  // weights) and three output values.
  for (int32_t i = 0; i < mesh.getVertexCount(); ++i, p += 6, b += 4, out += 3) {
    Vector3 v;
    // A single-bone vertex takes the first bone's transform unweighted.
    matrices[b[0]].transformPoint(Vector3(p[0], p[1], p[2]), v);
    if (b[1] != AnimatedMeshData::kNoBone) {
      // A byte weight times 256 is Q14: 64 becomes 16384, one whole, so weights 32 and 32 mix the
      // two points evenly.
      v *= b[2] * 256;
      Vector3 second;
      matrices[b[1]].transformPoint(Vector3(p[3], p[4], p[5]), second);
      second *= b[3] * 256;
      v += second;
    }
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
  }
}
