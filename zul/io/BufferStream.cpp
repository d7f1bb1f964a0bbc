/*
 * Keeps a stream in memory, either over a caller's buffer of fixed size or over storage the stream
 * owns. Owned storage starts in an inline array and moves to heap blocks, rounded up to 1024
 * bytes, as writes or seeks need room. m_length marks the end of the data and m_capacity the room
 * available; reads stop at m_length. Writes into a caller's buffer stop at its size. close and the
 * destructor free only owned heap blocks; a caller's buffer is left alone.
 */
#include "zul/io/BufferStream.h"

#include <cstring>

#include "zul/memory/Debug.h"
#include "zul/memory/Memory.h"

namespace {
constexpr const char* kSource = "BufferStream";
}

BufferStream::BufferStream() = default;

BufferStream::BufferStream(int32_t mode, int32_t size, void* buffer) : m_owns(1) { open(mode, size, buffer); }

BufferStream::~BufferStream() { BufferStream::close(); }

void BufferStream::open(int32_t mode, int32_t size, void* buffer) {
  close();
  m_mode = mode;
  m_position = 0;
  if (buffer) {
    m_data = static_cast<uint8_t*>(buffer);
    // A caller's buffer counts as already full of data, with both length and capacity equal to its
    // size, so it can be read at once. A negative size becomes 0.
    m_capacity = m_length = size > 0 ? size : 0;
    m_owns = 0;
  } else {
    // Without a buffer the stream must be writable. grow allocates ahead when size is more than
    // the inline array holds; for example, a size of 3000 gives a 3072-byte block.
    KV_CHECK(mode & kWrite, 84, kSource);
    m_owns = 1;
    m_data = m_inline;
    m_length = 0;
    m_capacity = kInlineSize;
    grow(size);
  }
  m_open = 1;
}

void BufferStream::close() {
  if (m_owns) {
    // The inline array belongs to the object, so only a heap block is deleted.
    if (m_data && m_data != m_inline) memDeleteArray(m_data);
    m_data = m_inline;
    m_length = 0;
    m_capacity = kInlineSize;
    m_position = 0;
  }
  m_open = 0;
}

int32_t BufferStream::read(void* buffer, int32_t count) {
  KV_CHECK(m_mode & kRead, 130, kSource);
  if (count <= 0) return 0;
  // Reads are cut to the bytes left, so a read at the end returns 0.
  if (count > m_length - m_position) count = m_length - m_position;
  if (count > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
  m_position += count;
  return count;
}

int32_t BufferStream::write(const void* buffer, int32_t count) {
  KV_CHECK(m_mode & kWrite, 149, kSource);
  if (count <= 0) return 0;
  // The end is worked out in 64 bits, so a position plus count past INT32_MAX cannot wrap.
  int64_t end = int64_t{m_position} + count;
  if (end > m_length) {
    if (end > m_capacity) {
      // Only owned storage grows. If the allocation fails, the capacity stays the same and the
      // write is cut as for a caller's buffer.
      if (m_owns && end <= INT32_MAX) grow(static_cast<int32_t>(end));
      if (end > m_capacity) {
        // A caller's buffer (or storage that could not grow) takes only what fits.
        if (!m_owns) KV_CHECK(false, 162, kSource);
        count = m_capacity - m_position;
        end = m_capacity;
      }
    }
    m_length = static_cast<int32_t>(end);
  }
  if (count > 0) std::memcpy(m_data + m_position, buffer, static_cast<size_t>(count));
  m_position += count;
  return count;
}

int32_t BufferStream::seek(int32_t offset, int32_t origin) {
  int64_t target;
  switch (origin) {
    case kSeekStart:
      target = offset;
      break;
    case kSeekCurrent:
      target = int64_t{m_position} + offset;
      break;
    case kSeekEnd:
      target = int64_t{m_length} + offset;
      break;
    default:
      KV_CHECK(false, 186, kSource);
      target = m_position;
  }
  // A negative target is reported, and the position is clamped to 0.
  if (target < 0) {
    KV_CHECK(false, 190, kSource);
    m_position = 0;
  } else if (target <= m_length) {
    m_position = static_cast<int32_t>(target);
  } else if (m_owns && (m_mode & kWrite)) {
    // Only the capacity is made ready; the stream does not lengthen.
    if (target > m_capacity && target <= INT32_MAX) grow(static_cast<int32_t>(target));
    m_position = m_length;
  } else {
    // A seek past the end of a read-only stream or a caller's buffer is reported and leaves the
    // position unchanged.
    KV_CHECK(false, 204, kSource);
  }
  return m_position;
}

const uint8_t* BufferStream::skip(int32_t count) {
  // Returns the skipped bytes in place. For example, at position 10 with count 4 and length 20,
  // the position becomes 14 and the result is m_data + 10. Past the end, the position does not
  // move by count, and the result is null.
  if (!KV_CHECK(count >= 0, 218, kSource)) return nullptr;
  const int32_t before = m_position;
  seek(count, kSeekCurrent);
  if (m_position - before != count) return nullptr;  // past the end
  return m_data + m_position - count;
}

void BufferStream::grow(int32_t size) {
  if (!m_owns || size <= m_capacity) return;
  // Rounds up to a multiple of 1024, so 1025 becomes 2048. Only the m_length bytes of data are
  // carried over.
  const int64_t rounded = (int64_t{size} + 1023) / 1024 * 1024;
  if (rounded > INT32_MAX) return;
  const int32_t capacity = static_cast<int32_t>(rounded);
  auto* block = static_cast<uint8_t*>(memNewArray(static_cast<size_t>(capacity), kSource, 23));
  if (!block) return;
  if (m_length > 0) std::memcpy(block, m_data, static_cast<size_t>(m_length));
  if (m_data && m_data != m_inline) memDeleteArray(m_data);
  m_data = block;
  m_capacity = capacity;
}
