/*
 * Writes and reads two little-endian binary forms: a skinned mesh (counts, then VPOS, TEXC, BONE
 * and FACE sections) and a bone animation track (an ANIM header, BONE parents, AIDX 16-bit channel
 * starts, and AVAL values). Each reader walks a Reader cursor that fails instead of running past
 * the end. Readers finish by applying the same acceptance checks the writers apply first, so
 * anything read back would also be writable. encodeChannel compresses raw per-frame keys into
 * runs, and makeTrack builds a whole Track from those runs for writeTrack.
 */
#include "tools/model/AnimationWriter.h"

#include <cstring>

namespace kvmodel {

namespace {

// Least significant byte first, matching Reader::u32.
void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Exactly four characters, with no terminator written.
void tag(Bytes& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
}

// A cursor over bytes it does not own, so they must outlive the Reader. Each read checks the
// remaining length first and leaves the cursor unmoved when it fails.
class Reader {
 public:
  explicit Reader(const Bytes& b) : m_b(b) {}
  size_t left() const { return m_b.size() - m_at; }
  bool u32(uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_b[m_at + i]) << (8 * i);
    m_at += 4;
    return true;
  }
  bool i32(int32_t& v) {
    uint32_t u;
    if (!u32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool u16(uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<uint16_t>(m_b[m_at] | m_b[m_at + 1] << 8);
    m_at += 2;
    return true;
  }
  bool u8(uint8_t& v) {
    if (left() < 1) return false;
    v = m_b[m_at++];
    return true;
  }
  bool tag(const char* t) {
    if (left() < 4 || std::memcmp(&m_b[m_at], t, 4) != 0) return false;
    m_at += 4;
    return true;
  }

 private:
  const Bytes& m_b;
  size_t m_at = 0;
};

// The index count must be a multiple of 3, and every index must name an existing vertex. bone1
// must be below 64, and bone2 must be below 64 or exactly 255.
bool meshAcceptable(const AnimatedMesh& m) {
  if (m.triangles.size() % 3) return false;
  for (uint16_t i : m.triangles)
    if (i >= m.vertices.size()) return false;
  for (const AnimatedVertex& v : m.vertices)
    if (v.bone1 >= 64 || (v.bone2 != 255 && v.bone2 >= 64)) return false;
  return true;
}

// Runs of a channel: each with at least one key, all inside it.
bool runsFit(const std::vector<int16_t>& c) {
  // The low byte of each run header is k, the number of stored keys, and k values follow it. For
  // example, header 0x0402 gives k = 2, so pos moves 3. The high byte is not checked here.
  for (size_t pos = 0; pos < c.size();) {
    const size_t k = static_cast<uint16_t>(c[pos]) & 0xFF;
    if (k == 0) return false;
    pos += 1 + k;
    if (pos > c.size()) return false;
  }
  return true;
}

bool trackAcceptable(const Track& t) {
  // fps and frameCount must lie in bounded ranges, and there must be at least two frames.
  if (t.frameCount < 2 || t.frameCount > 0x20000 || t.fps == 0 || t.fps >= 0x20000 || t.shift > 14) return false;
  if (t.parents.size() > 64 || t.channels.size() != t.parents.size()) return false;
  size_t values = 0;
  for (size_t b = 0; b < t.parents.size(); ++b) {
    // A parent is -1 or an earlier bone, so parents precede children and no cycle can form.
    if (t.parents[b] < -1 || t.parents[b] >= static_cast<int32_t>(b)) return false;
    for (const auto& c : t.channels[b]) {
      if (values > 0xFFFF || !runsFit(c)) return false;  // the starts are 16-bit
      values += c.size();
    }
  }
  return values <= 0x7FFFFFFF;
}

}  // namespace

std::optional<Bytes> writeAnimatedMesh(const AnimatedMesh& mesh) {
  if (!meshAcceptable(mesh)) return std::nullopt;
  Bytes out;
  // Vertex count, then triangle count, which is the index count divided by three.
  put32(out, static_cast<uint32_t>(mesh.vertices.size()));
  put32(out, static_cast<uint32_t>(mesh.triangles.size() / 3));
  tag(out, "VPOS");
  for (const AnimatedVertex& v : mesh.vertices) {
    for (int32_t c : v.first) put32(out, static_cast<uint32_t>(c));
    for (int32_t c : v.second) put32(out, static_cast<uint32_t>(c));
  }
  tag(out, "TEXC");
  for (const AnimatedVertex& v : mesh.vertices) {
    put32(out, static_cast<uint32_t>(v.s));
    put32(out, static_cast<uint32_t>(v.t));
  }
  tag(out, "BONE");
  for (const AnimatedVertex& v : mesh.vertices) out.insert(out.end(), {v.bone1, v.bone2, v.weight1, v.weight2});
  tag(out, "FACE");
  for (uint16_t i : mesh.triangles) put16(out, i);
  return out;
}

std::optional<AnimatedMesh> readAnimatedMesh(const Bytes& bytes) {
  Reader in(bytes);
  uint32_t v, t;
  // Counts the remaining bytes cannot hold are refused before resizing. For example, t = 1000
  // needs at least 6000 bytes left, since each triangle takes three 16-bit indices.
  if (!in.u32(v) || !in.u32(t) || v > in.left() / 36 || t > in.left() / 6) return std::nullopt;
  AnimatedMesh m;
  m.vertices.resize(v);
  m.triangles.resize(3 * size_t{t});
  if (!in.tag("VPOS")) return std::nullopt;
  for (AnimatedVertex& x : m.vertices) {
    for (int32_t& c : x.first)
      if (!in.i32(c)) return std::nullopt;
    for (int32_t& c : x.second)
      if (!in.i32(c)) return std::nullopt;
  }
  if (!in.tag("TEXC")) return std::nullopt;
  for (AnimatedVertex& x : m.vertices)
    if (!in.i32(x.s) || !in.i32(x.t)) return std::nullopt;
  if (!in.tag("BONE")) return std::nullopt;
  for (AnimatedVertex& x : m.vertices)
    if (!in.u8(x.bone1) || !in.u8(x.bone2) || !in.u8(x.weight1) || !in.u8(x.weight2)) return std::nullopt;
  if (!in.tag("FACE")) return std::nullopt;
  for (uint16_t& i : m.triangles)
    if (!in.u16(i)) return std::nullopt;
  // Indices and bone numbers are only checked once everything is read.
  if (!meshAcceptable(m)) return std::nullopt;
  return m;
}

// Each run is a header (s << 8 | k) followed by k keys. The k keys each differ from the one
// before, and s counts the frames the run covers, including holds of the last key; both are capped
// at 255. For example, [5,6,6,6,7] gives 0x0402, 5, 6, then 0x0101, 7. Empty input gives empty
// output.
std::vector<int16_t> encodeChannel(const std::vector<int16_t>& keys) {
  std::vector<int16_t> out;
  size_t i = 0;
  while (i < keys.size()) {
    // Keys while each differs from the one before, then the holds of the
    // last one.
    size_t k = 1;
    while (i + k < keys.size() && k < 255 && keys[i + k] != keys[i + k - 1]) ++k;
    size_t s = k;
    while (i + s < keys.size() && s < 255 && keys[i + s] == keys[i + k - 1]) ++s;
    out.push_back(static_cast<int16_t>(static_cast<uint16_t>(s << 8 | k)));
    out.insert(out.end(), keys.begin() + static_cast<std::ptrdiff_t>(i),
               keys.begin() + static_cast<std::ptrdiff_t>(i + k));
    i += s;
  }
  return out;
}

// frameCount becomes the longest raw key list across all channels. Parents are copied without
// checking; writeTrack checks them.
Track makeTrack(uint32_t fps, uint32_t shift, const std::vector<int32_t>& parents,
                const std::vector<std::array<std::vector<int16_t>, 6>>& keys) {
  Track t;
  t.fps = fps;
  t.shift = shift;
  t.parents = parents;
  t.frameCount = 0;
  for (const auto& bone : keys) {
    std::array<std::vector<int16_t>, 6> channels;
    for (int c = 0; c < 6; ++c) {
      channels[c] = encodeChannel(bone[c]);
      if (bone[c].size() > t.frameCount) t.frameCount = static_cast<uint32_t>(bone[c].size());
    }
    t.channels.push_back(channels);
  }
  return t;
}

std::optional<Bytes> writeTrack(const Track& t) {
  if (!trackAcceptable(t)) return std::nullopt;
  Bytes out;
  tag(out, "ANIM");
  put32(out, t.fps);
  put32(out, t.frameCount);
  put32(out, static_cast<uint32_t>(t.parents.size()));
  tag(out, "BONE");
  for (int32_t p : t.parents) put32(out, static_cast<uint32_t>(p));
  tag(out, "AIDX");
  uint32_t start = 0;
  for (const auto& bone : t.channels)
    for (const auto& c : bone) {
      // Each channel's start is written in 16 bits. trackAcceptable keeps every start at or below
      // 0xFFFF.
      put16(out, start);
      start += static_cast<uint32_t>(c.size());
    }
  tag(out, "AVAL");
  // The total value count, which readTrack uses to end the last channel.
  put32(out, start);
  put32(out, t.shift);
  for (const auto& bone : t.channels)
    for (const auto& c : bone)
      for (int16_t v : c) put16(out, static_cast<uint16_t>(v));
  return out;
}

std::optional<Track> readTrack(const Bytes& bytes) {
  Reader in(bytes);
  Track t;
  uint32_t bones;
  // The bone count is capped before any allocation depends on it.
  if (!in.tag("ANIM") || !in.u32(t.fps) || !in.u32(t.frameCount) || !in.u32(bones) || bones > 64) return std::nullopt;
  if (!in.tag("BONE")) return std::nullopt;
  t.parents.resize(bones);
  for (int32_t& p : t.parents)
    if (!in.i32(p)) return std::nullopt;
  if (!in.tag("AIDX")) return std::nullopt;
  std::vector<uint16_t> starts(6 * size_t{bones});
  for (uint16_t& s : starts)
    if (!in.u16(s)) return std::nullopt;
  uint32_t n;
  // n is bounded by the remaining bytes (2 per value) before the vector is sized.
  if (!in.tag("AVAL") || !in.u32(n) || !in.u32(t.shift) || n > in.left() / 2) return std::nullopt;
  std::vector<int16_t> values(n);
  for (int16_t& v : values) {
    uint16_t u;
    if (!in.u16(u)) return std::nullopt;
    v = static_cast<int16_t>(u);
  }
  t.channels.resize(bones);
  for (size_t c = 0; c < starts.size(); ++c) {
    // A channel ends where the next one starts; the last ends at n. Decreasing starts are
    // rejected. Channel c belongs to bone c / 6, slot c % 6.
    const uint32_t begin = starts[c], end = c + 1 < starts.size() ? starts[c + 1] : n;
    if (begin > end || end > n) return std::nullopt;
    t.channels[c / 6][c % 6].assign(values.begin() + begin, values.begin() + end);
  }
  // Run layout and parent order are checked only here, after the channels are rebuilt.
  if (!trackAcceptable(t)) return std::nullopt;
  return t;
}

}  // namespace kvmodel
