/*
 * Loads one picture through the engine's shared state: it installs path services, sets the pixel
 * format and colour key, fills slot 0 of a one-entry picture table and expands the 16-bit pixels
 * to RGBA. Calls share that state, so they must run one at a time.
 */
#include "tools/common/qpf_reader.h"

#include <cstring>

#include "engine/core/platform_services.h"
#include "engine/graphics/picture_file.h"
#include "engine/graphics/pictures.h"
#include "engine/storage/streams.h"
#include "tools/common/qpf_writer.h"

namespace {

// The loader lower-cases a path before it opens it; a plain platform path
// may well hold capitals, so the lower-cased form is mapped back to it.
class ExactPathServices : public PlatformServices {
 public:
  explicit ExactPathServices(const std::string& original) : original_(original), lowered_(original) {
    for (char& c : lowered_) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  bool ResolvePath(char* path, size_t capacity, const char* root) override {
    // Strictly smaller than the capacity, because the copy includes the terminating zero. Any
    // other path goes to the base class.
    if (lowered_ == path && original_.size() < capacity) {
      std::memcpy(path, original_.c_str(), original_.size() + 1);
      return true;
    }
    return PlatformServices::ResolvePath(path, capacity, root);
  }

 private:
  std::string original_;
  std::string lowered_;
};

}  // namespace

bool LoadQpfThroughEngine(const std::string& path, bool rgb555, RgbaImage& image) {
  ClearDataRoot();
  ExactPathServices services(path);
  InstallPlatformServices(&services);
  SetPixelFormat(rgb555 ? Rgb555 : Rgb565);
  SetColourKey(MakeColour(KeyRed, KeyGreen, KeyBlue));
  bool loaded = CreatePictureTable(1) && LoadPicture(0, path.c_str());
  if (loaded) {
    const Picture& picture = *PictureRecord(0);
    image = RgbaImage(picture.width, picture.height);
    // Compared in packed form, so a different source colour that packs to the same 16 bits also
    // gets alpha 0.
    const uint16_t key = GetColourKey();
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        uint16_t p = picture.pixels[size_t(y) * picture.width + x];
        uint8_t* o = image.At(x, y);
        o[0] = RedOf(p), o[1] = GreenOf(p), o[2] = BlueOf(p), o[3] = p == key ? 0 : 255;
      }
    }
  }
  // Also runs after a failed load. The services object lives in this stack frame, so it must be
  // uninstalled before returning.
  ReleaseAllPictures();
  ReleaseDecodeScratch();
  InstallPlatformServices(nullptr);
  return loaded;
}
