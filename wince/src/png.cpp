// RGB565 frames as PNG files (libpng).
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "wince/crt.h"
#include "wince/layer.h"

namespace wince {

namespace {
// Scales a 5-bit channel to 8 bits by shifting it up and repeating its top bits in the low ones,
// so 0 stays 0 and 31 becomes 255 (31<<3 is 248, 31>>2 is 7, and 248|7 is 255).
uint8_t widen5(unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
// Same idea for the 6-bit green channel: 63<<2 is 252 and 63>>4 is 3, giving 255, while 32 gives
// 128|2, which is 130.
uint8_t widen6(unsigned v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

// A null error pointer means the caller wants no message, so the text is dropped.
void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// libpng's failures come back through setjmp and are reported by the
// caller; nothing is printed here.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped without any effect on the write or read.
void quietWarning(png_structp, png_const_charp) {}
}  // namespace

// Converts a row-major RGB565 frame of width*height pixels into an 8-bit RGB PNG at path,
// returning false with a message in error on any failure.
bool writePng(const std::string& path, const uint16_t* pixels, int width, int height, std::string* error) {
  if (!pixels || width <= 0 || height <= 0) {
    setError(error, "bad image");
    return false;
  }
  // Written beside its place and renamed into it, so that a write that
  // fails (a full disk) leaves no part of a frame; a regular file of its
  // own, never written through a link or into a pipe.
  const std::string staging = path + ".tmp";
  FILE* f = ceFopenNative(staging.c_str(), "wb");
  if (!f) {
    setError(error, "cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  // Every failure after the staging file exists ends here: the staging file is removed, and the
  // message carries the errno text when a number is known or names libpng otherwise.
  auto fail = [&](int errorNumber) {
    std::remove(staging.c_str());
    setError(error, errorNumber ? "cannot write " + path + ": " + std::strerror(errorNumber)
                                : "libpng failed writing " + path);
    return false;
  };
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // One row buffer of three bytes per pixel (R, G, B), refilled for every row.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // setjmp returns nonzero when quietError jumps back from any later libpng call in this function,
  // so this block also handles errors raised inside the row loop.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    // A write the file refused (errno still says why) or libpng's own.
    const int writeErrno = std::ferror(f) ? errno : 0;
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return fail(writeErrno);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Level 1 trades file size for speed.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The index y*width+x is computed in size_t so that it cannot overflow int on large frames.
      uint16_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // Red is bits 15 to 11, green bits 10 to 5, blue bits 4 to 0; for example 0xF800 becomes
      // 255, 0, 0.
      row[static_cast<size_t>(x) * 3 + 0] = widen5(p >> 11);
      row[static_cast<size_t>(x) * 3 + 1] = widen6(p >> 5 & 0x3F);
      row[static_cast<size_t>(x) * 3 + 2] = widen5(p & 0x1F);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A stream error with errno left at zero still counts as a failure and is reported as EIO.
  const int writeErrno = std::ferror(f) ? (errno ? errno : EIO) : 0;
  // fclose can fail while flushing buffered data, so its result is checked even when ferror was
  // clear.
  const int closeErrno = std::fclose(f) == 0 ? 0 : errno;
  // When both failed, the write error is the one reported.
  if (writeErrno || closeErrno) return fail(writeErrno ? writeErrno : closeErrno);
  // The staging file replaces path only after a complete write and a successful close.
  if (std::rename(staging.c_str(), path.c_str()) != 0) return fail(errno);
  return true;
}

// Reads a PNG, has libpng expand it to 8-bit RGB and packs each pixel as RGB565 into pixels; width
// and height are written only on success.
bool readPng(const std::string& path, std::vector<uint16_t>& pixels, int& width, int& height, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    setError(error, "cannot open " + path);
    return false;
  }
  // With null handlers libpng uses its default error path, which prints its own message and jumps
  // back to the setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    setError(error, "libpng failed reading " + path);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // These transforms turn palette, grayscale, low-bit-depth, 16-bit and alpha images into plain
  // 8-bit RGB; png_read_update_info makes the reported sizes reflect them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // After the transforms a row must be exactly three bytes per pixel; a zero side or a side over
  // 16384 is also rejected, which keeps w*h and w*3 well within range.
  if (w == 0 || h == 0 || w > 16384 || h > 16384 || png_get_rowbytes(png, info) != w * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    setError(error, "unsupported PNG " + path);
    return false;
  }
  row.resize(static_cast<size_t>(w) * 3);
  pixels.assign(static_cast<size_t>(w) * h, 0);
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 x = 0; x < w; ++x) {
      unsigned r = row[x * 3], g = row[x * 3 + 1], b = row[x * 3 + 2];
      // Keeps the top 5, 6 and 5 bits of each channel; for example (255, 128, 0) gives 0xF800 |
      // 0x0400 | 0, which is 0xFC00.
      pixels[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    }
  }
  // Finishes the stream, including any chunks that follow the image data.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace wince
