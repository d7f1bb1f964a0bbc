/*
 * Builds and parses a two-blob resource pack. writePack runs each resource through encodeEntry,
 * which uses LZMA-alone compression when it pays off. writeIndex then lays out one 32-bit
 * descriptor per resource, and writeData joins the entries with length prefixes. readPack reverses
 * this: readIndex and readData check each blob, and each descriptor's position is resolved to an
 * entry. All multi-byte values are little-endian 32-bit through put32 and get32, and a stored
 * entry counts as compressed only when its first four bytes are kPackedMagic.
 */
#include "tools/pack/PackWriter.h"

#include <fstream>
#include <iterator>

#include "tools/lzma/LzmaWriter.h"

namespace respack {

namespace {

// Appends v least significant byte first: 0x01020304 becomes 04 03 02 01.
void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Inverse of put32. The caller must make sure at + 3 lies inside b, as isPacked, readIndex and
// readData check before calling.
uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

bool isPacked(const Bytes& stored) { return stored.size() >= 4 && get32(stored, 0) == kPackedMagic; }

// Keeps the compressed form only when it is strictly shorter than data and begins with the magic;
// otherwise data is stored raw. Empty input is never compressed. Returns nullopt when the raw data
// itself begins with the magic, because a reader could not tell it from a compressed entry.
std::optional<Bytes> encodeEntry(const Bytes& data, bool allowPacking) {
  if (allowPacking && !data.empty()) {
    LzmaWriterOptions options;
    options.level = 9;
    options.dictSize = kPackedDictSize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    Bytes packed = lzmaAloneEncode(data.data(), data.size(), options);
    if (packed.size() < data.size() && isPacked(packed)) return packed;
  }
  if (isPacked(data)) return std::nullopt;
  return data;
}

std::optional<Bytes> writeIndex(const std::vector<Descriptor>& descriptors) {
  Bytes out;
  // Byte 0 of the index is a zero that readIndex skips. The count follows at offset 1, so
  // descriptor i starts at 5 + 4 * i.
  out.push_back(0);
  put32(out, static_cast<uint32_t>(descriptors.size()));
  for (const Descriptor& d : descriptors) {
    // Position takes the low bits and package the bits from 24 up, so each is range-checked before
    // they are combined. One bad descriptor fails the whole index.
    if (d.position > kMaxPosition || d.package > kMaxPackage) return std::nullopt;
    put32(out, d.position | d.package << 24);
  }
  return out;
}

Bytes writeData(const std::vector<Bytes>& storedEntries) {
  Bytes out;
  // Four zero bytes lead the data blob. readData skips them, so the first entry's length sits at
  // offset 4.
  put32(out, 0);
  for (const Bytes& e : storedEntries) {
    put32(out, static_cast<uint32_t>(e.size()));
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

std::optional<Pack> writePack(const std::vector<Bytes>& resources, bool allowPacking, std::string* error) {
  std::vector<Bytes> stored;
  std::vector<Descriptor> descriptors;
  for (size_t i = 0; i < resources.size(); ++i) {
    std::optional<Bytes> e = encodeEntry(resources[i], allowPacking);
    if (!e) {
      if (error) *error = "resource " + std::to_string(i) + " starts like a packed entry";
      return std::nullopt;
    }
    stored.push_back(std::move(*e));
    // Each resource gets its own descriptor pointing at its own stored position, always in package
    // 0.
    descriptors.push_back({static_cast<uint32_t>(i), 0});
  }
  std::optional<Bytes> index = writeIndex(descriptors);
  if (!index) {
    if (error) *error = "too many resources";
    return std::nullopt;
  }
  return Pack{std::move(*index), writeData(stored)};
}

std::optional<std::vector<uint32_t>> readIndex(const Bytes& index) {
  if (index.size() < 5) return std::nullopt;
  const uint32_t n = get32(index, 1);
  // Rejects a count the blob cannot hold. A 13-byte index has room for (13 - 5) / 4 = 2
  // descriptors, so n = 3 fails instead of reading past the end.
  if (n > (index.size() - 5) / 4) return std::nullopt;
  std::vector<uint32_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = get32(index, 5 + 4 * size_t{i});
  return out;
}

std::optional<std::vector<Bytes>> readData(const Bytes& data) {
  if (data.size() < 4) return std::nullopt;
  std::vector<Bytes> out;
  size_t at = 4;
  // Walks length-prefixed records until the blob is used up exactly; a cut-off length or body
  // fails the whole read. 00 00 00 00 02 00 00 00 61 62 yields one entry "ab", and the four lead
  // bytes alone yield no entries.
  while (at < data.size()) {
    if (data.size() - at < 4) return std::nullopt;
    const uint32_t s = get32(data, at);
    at += 4;
    if (s > data.size() - at) return std::nullopt;
    out.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + s));
    at += s;
  }
  return out;
}

std::optional<std::vector<Bytes>> readPack(const Pack& pack) {
  std::optional<std::vector<uint32_t>> index = readIndex(pack.index);
  std::optional<std::vector<Bytes>> entries = readData(pack.data);
  if (!index || !entries) return std::nullopt;
  std::vector<Bytes> out;
  // Only the position bits of each descriptor are used. Entries are copied, so an entry named by
  // several descriptors appears several times.
  for (uint32_t d : *index) {
    const uint32_t position = d & kMaxPosition;
    if (position >= entries->size()) return std::nullopt;
    out.push_back((*entries)[position]);
  }
  return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or a failed write both show up in the stream's state.
  return static_cast<bool>(out);
}

std::optional<Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Only a failed open yields nullopt; an empty file gives an empty Bytes.
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace respack
