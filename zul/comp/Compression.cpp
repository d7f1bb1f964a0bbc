/*
 * Unpacks data by method number and tells the unpacked size of packed data. decompress hands each
 * known method to its own entry and returns kCompUnknownMethod for any other. The stored entries
 * check the capacity before the sign of packedSize, then copy and set outSize to the bytes
 * produced. unpackedSize reads the LZMA-alone header and puts the stream back where it found it.
 */
#include "zul/comp/Compression.h"

#include <cstring>

#include "zul/io/Stream.h"
#include "zul/memory/Debug.h"

int32_t decompress(int32_t method, Stream& stream, int32_t packedSize, void* out, int32_t& outSize) {
  switch (method) {
    case kCompStored:
      return decompressStored(stream, packedSize, out, outSize);
    case kCompLzma:
      return decompressLzma(stream, packedSize, out, outSize);
    case kCompZlib:
      return decompressZlib(stream, packedSize, out, outSize);
    default:
      return kCompUnknownMethod;
  }
}

int32_t decompressStored(Stream& stream, int32_t packedSize, void* out, int32_t& outSize) {
  // The capacity is checked before anything is read, so on kCompOutputTooSmall the stream has not
  // moved.
  if (packedSize > outSize) return kCompOutputTooSmall;
  if (packedSize < 0) return kCompBadData;
  // A short read returns kCompBadData with outSize unchanged and part of out already written.
  if (stream.read(out, packedSize) != packedSize) return kCompBadData;
  outSize = packedSize;
  return kCompOk;
}

int32_t decompressStored(const void* source, int32_t packedSize, void* out, int32_t& outSize) {
  if (packedSize > outSize) return kCompOutputTooSmall;
  if (packedSize < 0) return kCompBadData;
  // A packedSize of 0 copies nothing and sets outSize to 0.
  if (packedSize > 0) std::memcpy(out, source, static_cast<size_t>(packedSize));
  outSize = packedSize;
  return kCompOk;
}

int32_t copyStored(const void* source, int32_t packedSize, void* out, int32_t& outSize) {
  return decompressStored(source, packedSize, out, outSize);
}

int32_t compressNothing(const void*, int32_t, void*, int32_t&) { return 0; }
int32_t decompressNothing(const void*, int32_t, void*, int32_t&) { return 0; }

int32_t compressZlib(const void*, int32_t, void*, int32_t&) {
  KV_CHECK(false, 16, "comp_zlib");
  return 0;
}

int32_t decompressZlib(Stream&, int32_t, void*, int32_t&) {
  KV_CHECK(false, 35, "comp_zlib");
  return kCompOk;
}

int32_t unpackedSizeZlib(Stream&, int32_t) {
  KV_CHECK(false, 58, "comp_zlib");
  return 0;
}

int32_t unpackedSize(int32_t method, Stream& stream, int32_t packedSize) {
  if (method == kCompStored) return packedSize;
  if (method != kCompLzma) return 0;
  const int32_t mark = stream.tell();
  // Seeks to absolute position 5, past the five property bytes, so the header must start at
  // position 0. The saved position is restored before the read count is checked, so even a short
  // header leaves the stream where it was.
  stream.seek(5, Stream::kSeekStart);
  uint8_t b[8] = {};
  const int32_t got = stream.read(b, 8);
  stream.seek(mark, Stream::kSeekStart);
  if (got != 8) return -1;
  uint64_t size = 0;
  // The size is little-endian: the bytes 00 10 00 00 00 00 00 00 give 4096.
  for (int i = 7; i >= 0; --i) size = (size << 8) | b[i];
  // All ones means unknown (the stream ends with a marker).
  if (size > INT32_MAX) return -1;
  return static_cast<int32_t>(size);
}
