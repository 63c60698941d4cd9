/*
 * Encodes RgbaImage pixels as PNG and decodes PNG files to RGBA through libpng. Writing builds the
 * whole PNG in memory before the target is opened, so an image that cannot be encoded leaves an
 * existing file as it was. Reading narrows step by step: the kind and size of the file, then the
 * header, and only then are pixels allocated and decoded. Failures come back as false with the
 * reason in error.
 */
#include "support/png/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports through these instead of printing on stderr, so a caller
// prints one line of its own.
void Quiet(png_structp, png_const_charp) {}
// libpng must not get control back after an error, so this jumps to the setjmp in EncodePng, which
// then returns 1.
[[noreturn]] void Stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The io pointer is the vector EncodePng hands to png_set_write_fn; libpng calls this with pieces
// of any length, in file order.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}
// Memory needs no flush, but a null function would make libpng use its stdio one, which takes the
// io pointer for a FILE.
void NoFlush(png_structp) {}

bool EncodePng(const RgbaImage& image, bool withAlpha, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (image.width == 0 || image.height == 0) {
    error = "empty image";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Stop, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Either pointer may be null here, so one call covers both failures.
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Built before setjmp, so that a jump back never skips its construction and the normal return
  // still frees it. A row 3 pixels wide takes 9 bytes as RGB, 12 as RGBA.
  std::vector<uint8_t> row(size_t(image.width) * (withAlpha ? 4 : 3));
  // Zero on the first pass; a libpng error in any call below lands here again with 1, and bytes
  // may then hold part of a PNG.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot encode the image as PNG";
    return false;
  }
  png_set_write_fn(png, &bytes, Append, NoFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* out = row.data();
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      *out++ = p[0];
      *out++ = p[1];
      *out++ = p[2];
      if (withAlpha) *out++ = p[3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string& path, const RgbaImage& image, bool withAlpha, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(image, withAlpha, bytes, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write. Its result counts too, since
  // buffered bytes may reach the disk only then.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace

bool EncodePngRgb(const RgbaImage& image, std::vector<uint8_t>& bytes, std::string& error) {
  return EncodePng(image, false, bytes, error);
}

bool EncodePngRgba(const RgbaImage& image, std::vector<uint8_t>& bytes, std::string& error) {
  return EncodePng(image, true, bytes, error);
}

bool WritePngRgb(const std::string& path, const RgbaImage& image, std::string& error) {
  return WritePng(path, image, false, error);
}

bool WritePngRgba(const std::string& path, const RgbaImage& image, std::string& error) {
  return WritePng(path, image, true, error);
}

namespace {

// A regular file no larger than MaxPngFileBytes, opened without waiting on a
// pipe; null with the reason in error.
std::FILE* OpenPngFile(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file checked is the one read. If fstat
  // fails, the zeroed info is no folder and the second message is used.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = path + (S_ISDIR(info.st_mode) ? " is a folder, not a PNG file" : " is not a regular file");
  } else if (static_cast<uint64_t>(info.st_size) > MaxPngFileBytes) {
    error = path + " is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(MaxPngFileBytes) +
            " a PNG we read can be";
  } else {
    // Not waiting mattered only for the open; stdio gets an ordinary blocking descriptor.
    int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // From here the FILE owns fd and fclose closes it; the other branches fall through to close.
    if (std::FILE* file = fdopen(fd, "rb")) return file;
    error = path + ": " + std::strerror(errno);
  }
  close(fd);
  return nullptr;
}

// The header read, and its size checked; the file stays open in file.
bool BeginPng(const std::string& path, png_image& pngImage, std::FILE*& file, std::string& error) {
  // libpng wants the structure zeroed, with its version set, before the read begins.
  pngImage = png_image{};
  pngImage.version = PNG_IMAGE_VERSION;
  file = OpenPngFile(path, error);
  if (!file) return false;
  if (!png_image_begin_read_from_stdio(&pngImage, file)) {
    error = path + ": " + pngImage.message;
    std::fclose(file);
    return false;
  }
  // The header's size is checked before a byte of pixels is taken: a small
  // damaged file may claim billions of them.
  if (pngImage.width > MaxPngSide || pngImage.height > MaxPngSide ||
      uint64_t(pngImage.width) * pngImage.height > MaxPngPixels) {
    // Either limit can refuse alone: 65536 x 1 fails on its side, 5000 x 4000 on its 20000000
    // pixels against 16777216.
    error = path + ": " + std::to_string(pngImage.width) + " x " + std::to_string(pngImage.height) +
            " pixels is too large (at most " + std::to_string(MaxPngSide) + " a side and " +
            std::to_string(MaxPngPixels) + " in all)";
    png_image_free(&pngImage);
    std::fclose(file);
    return false;
  }
  // The caller now holds both: it must finish or free pngImage, and close file.
  return true;
}

}  // namespace

bool ReadPngSize(const std::string& path, uint32_t& width, uint32_t& height, std::string& error) {
  png_image pngImage;
  std::FILE* file = nullptr;
  if (!BeginPng(path, pngImage, file, error)) return false;
  width = pngImage.width;
  height = pngImage.height;
  // No decode follows to release libpng's read state, so it is freed here.
  png_image_free(&pngImage);
  std::fclose(file);
  return true;
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error) {
  png_image pngImage;
  std::FILE* file = nullptr;
  if (!BeginPng(path, pngImage, file, error)) return false;
  // Set after the header read, which fills in the file's own format; libpng then converts grey,
  // palette or 16-bit pixels to 8-bit RGBA.
  pngImage.format = PNG_FORMAT_RGBA;
  // Decoded into a local, so a damaged file leaves the caller's image untouched.
  RgbaImage result(pngImage.width, pngImage.height);
  // A row stride of 0 means rows packed without gaps, width * 4 bytes each, as RgbaImage lays them
  // out.
  bool read = png_image_finish_read(&pngImage, nullptr, result.pixels.data(), 0, nullptr);
  if (!read) {
    error = path + ": " + pngImage.message;
    png_image_free(&pngImage);
  }
  std::fclose(file);
  if (!read) return false;
  image = std::move(result);
  return true;
}
