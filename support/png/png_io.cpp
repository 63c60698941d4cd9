#include "support/png/png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool WritePng(const std::string& path, const RgbaImage& image, bool withAlpha, std::string& error) {
  if (image.width == 0 || image.height == 0) {
    error = "empty image";
    return false;
  }
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  std::vector<uint8_t> row(size_t(image.width) * (withAlpha ? 4 : 3));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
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
  if (std::fflush(file.get()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

bool WritePngRgb(const std::string& path, const RgbaImage& image, std::string& error) {
  return WritePng(path, image, false, error);
}

bool WritePngRgba(const std::string& path, const RgbaImage& image, std::string& error) {
  return WritePng(path, image, true, error);
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error) {
  png_image pngImage{};
  pngImage.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pngImage, path.c_str())) {
    error = path + ": " + pngImage.message;
    return false;
  }
  pngImage.format = PNG_FORMAT_RGBA;
  RgbaImage result(pngImage.width, pngImage.height);
  if (!png_image_finish_read(&pngImage, nullptr, result.pixels.data(), 0, nullptr)) {
    error = path + ": " + pngImage.message;
    png_image_free(&pngImage);
    return false;
  }
  image = std::move(result);
  return true;
}
