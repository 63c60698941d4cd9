#include "platform/sdl/sdl_present.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/sdl/surface_pixels.h"

namespace {

// a / b rounded down, for positions left of or above the frame.
int32_t FloorDivide(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Whether the machine may have a GPU at all, asked without loading OpenGL:
// on Linux a GPU shows as a render node, and Mesa can be told to rasterise
// in software. Elsewhere SDL's answer decides.
bool GpuMayBePresent() {
#ifdef __linux__
  if (const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE"); software && *software && std::strcmp(software, "0"))
    return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

// An accelerated renderer can still rasterise on the CPU (Mesa's llvmpipe
// behind OpenGL): a GPU renderer is worth its cost only on real hardware.
bool RasterisesInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (!(info.flags & SDL_RENDERER_ACCELERATED) || std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current once it is made.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  if (!name) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(software) != std::string::npos) return true;
  return false;
}

bool StartRenderer(SdlPresenter& p, bool forced) {
  // Whole pixels: every frame pixel becomes a square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  p.renderer = SDL_CreateRenderer(p.window, -1, forced ? 0 : SDL_RENDERER_ACCELERATED);
  if (!p.renderer && forced) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
  if (p.renderer && !forced && RasterisesInSoftware(p.renderer)) {
    SDL_DestroyRenderer(p.renderer);
    p.renderer = nullptr;
  }
  if (!p.renderer) return false;
  p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, p.frameWidth,
                                p.frameHeight);
  if (!p.texture) {
    SDL_DestroyRenderer(p.renderer);
    p.renderer = nullptr;
    return false;
  }
  p.kind = PresentRenderer;
  return true;
}

SDL_Rect FrameRect(const FrameLayout& layout, const SdlPresenter& p) {
  return SDL_Rect{layout.left, layout.top, p.frameWidth * layout.scale, p.frameHeight * layout.scale};
}

bool ShowWithRenderer(SdlPresenter& p, bool present) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(p.renderer, &w, &h) != 0) return false;
  SDL_Rect frame = FrameRect(LayoutFrame(w, h, p.frameWidth, p.frameHeight), p);
  if (p.stale) {
    SDL_UpdateTexture(p.texture, nullptr, p.changes.shown.data(), p.frameWidth * 2);
  } else if (present) {
    // The texture keeps what it was given: only the changes go up.
    for (const ChangedRect& r : p.changes.changed) {
      SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
      SDL_UpdateTexture(p.texture, &area, p.changes.shown.data() + size_t(r.top) * p.frameWidth + r.left,
                        p.frameWidth * 2);
    }
  }
  SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
  SDL_RenderClear(p.renderer);
  SDL_RenderCopy(p.renderer, p.texture, nullptr, &frame);
  if (present) SDL_RenderPresent(p.renderer);
  return true;
}

// Writes a rectangle of the frame scaled into a surface that holds all of
// it: through channels on a surface of 8-bit channels, as they are on a 5-6-5
// one. At scale 2 both window rows of a frame row are written at once; above
// it each pixel is repeated across and the row copied down.
template <typename Pixel>
void ScaleRows(SdlPresenter& p, SDL_Surface* s, const FrameLayout& layout, const SurfaceChannels& channels,
               const ChangedRect& rect) {
  // Locals, so that the stores into the surface need not reload them.
  const int32_t scale = layout.scale, width = rect.right - rect.left, stride = p.frameWidth;
  const int32_t top = rect.top, bottom = rect.bottom;
  const size_t pitch = size_t(s->pitch), rowBytes = size_t(width) * scale * sizeof(Pixel);
  uint8_t* first = static_cast<uint8_t*>(s->pixels) + (size_t(layout.top) + size_t(top) * scale) * pitch +
                   (size_t(layout.left) + size_t(rect.left) * scale) * sizeof(Pixel);
  const uint16_t* in = p.changes.shown.data() + size_t(top) * stride + rect.left;
  if constexpr (sizeof(Pixel) == 4) {
    if (scale <= 2) {
      for (int32_t y = top; y < bottom; ++y, in += stride, first += scale * pitch) {
        uint32_t* out = reinterpret_cast<uint32_t*>(first);
        if (scale == 1) {
          ConvertSurfaceRow(in, width, out, channels);
        } else {
          ConvertSurfaceRowDoubled(in, width, out, reinterpret_cast<uint32_t*>(first + pitch), channels);
        }
      }
      return;
    }
    p.row.resize(size_t(width));
  }
  for (int32_t y = top; y < bottom; ++y, in += stride, first += pitch * scale) {
    const Pixel* pixels;
    if constexpr (sizeof(Pixel) == 4) {
      ConvertSurfaceRow(in, width, p.row.data(), channels);
      pixels = p.row.data();
    } else {
      pixels = in;
    }
    Pixel* out = reinterpret_cast<Pixel*>(first);
    if (scale == 1) {
      std::memcpy(out, pixels, rowBytes);
      continue;
    }
    for (int32_t x = 0; x < width; ++x)
      for (int32_t k = 0; k < scale; ++k) *out++ = pixels[x];
    for (int32_t k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * pitch, first, rowBytes);
  }
}

bool ShowOnSurface(SdlPresenter& p) {
  SDL_Surface* s = SDL_GetWindowSurface(p.window);
  if (!s) return false;
  const FrameLayout layout = LayoutFrame(s->w, s->h, p.frameWidth, p.frameHeight);
  SDL_Rect frame = FrameRect(layout, p);
  // A new, exposed or resized window gets its bars and all of the frame.
  const bool whole = p.stale || s->pixels != p.surfacePixels || s->w != p.surfaceWidth || s->h != p.surfaceHeight;
  const ChangedRect all{0, 0, p.frameWidth, p.frameHeight};
  const ChangedRect* rects = whole ? &all : p.changes.changed.data();
  size_t rectCount = whole ? 1 : p.changes.changed.size();
  if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  const bool fits = frame.x >= 0 && frame.y >= 0 && frame.x + frame.w <= s->w && frame.y + frame.h <= s->h;
  SurfaceChannels channels;
  const bool channels8 = ChannelsOf(*s->format, channels);
  if (fits && (channels8 || s->format->format == SDL_PIXELFORMAT_RGB565)) {
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    for (size_t i = 0; i < rectCount; ++i) {
      if (channels8) {
        ScaleRows<uint32_t>(p, s, layout, channels, rects[i]);
      } else {
        ScaleRows<uint16_t>(p, s, layout, channels, rects[i]);
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  } else {
    // Other surfaces, and a window too small for the frame: SDL converts
    // and clips all of the frame, more slowly.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(p.changes.shown.data(), p.frameWidth, p.frameHeight,
                                                             16, p.frameWidth * 2, SDL_PIXELFORMAT_RGB565);
    if (!source) return false;
    SDL_BlitScaled(source, nullptr, s, &frame);
    SDL_FreeSurface(source);
  }
  if (whole) {
    if (SDL_UpdateWindowSurface(p.window) != 0) return false;
    p.surfacePixels = s->pixels;
    p.surfaceWidth = s->w;
    p.surfaceHeight = s->h;
    return true;
  }
  // Only the changed rectangles go to the window.
  SDL_Rect surfaceArea{0, 0, s->w, s->h};
  // More rectangles than fit here (a frame taller than 1024 rows) go as the
  // one around them all.
  constexpr size_t MaxSent = 64;
  SDL_Rect sent[MaxSent];
  int count = 0;
  ChangedRect around;
  if (rectCount > MaxSent) {
    around = ChangedRect{0, rects[0].top, p.frameWidth, rects[rectCount - 1].bottom};
    rects = &around;
    rectCount = 1;
  }
  for (size_t i = 0; i < rectCount; ++i) {
    const ChangedRect& r = rects[i];
    SDL_Rect scaled{frame.x + r.left * layout.scale, frame.y + r.top * layout.scale,
                    (r.right - r.left) * layout.scale, (r.bottom - r.top) * layout.scale};
    if (SDL_IntersectRect(&scaled, &surfaceArea, &sent[count])) ++count;
  }
  if (count == 0) return true;
  return SDL_UpdateWindowSurfaceRects(p.window, sent, count) == 0;
}

bool Show(SdlPresenter& p) {
  bool shown = p.kind == PresentRenderer ? ShowWithRenderer(p, true) : ShowOnSurface(p);
  // What failed to reach the window goes whole with the next frame.
  p.stale = !shown;
  return shown;
}

}  // namespace

FrameLayout LayoutFrame(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight) {
  FrameLayout layout;
  if (frameWidth <= 0 || frameHeight <= 0) return layout;
  layout.scale = std::max(1, std::min(windowWidth / frameWidth, windowHeight / frameHeight));
  layout.left = (windowWidth - frameWidth * layout.scale) / 2;
  layout.top = (windowHeight - frameHeight * layout.scale) / 2;
  return layout;
}

void WindowToFrame(const FrameLayout& layout, int32_t x, int32_t y, int32_t& frameX, int32_t& frameY) {
  frameX = FloorDivide(x - layout.left, layout.scale);
  frameY = FloorDivide(y - layout.top, layout.scale);
}

bool StartPresenter(SdlPresenter& p, SDL_Window* window, RendererChoice choice, int32_t frameWidth,
                    int32_t frameHeight, std::string& error) {
  StopPresenter(p);
  p.window = window;
  p.frameWidth = frameWidth;
  p.frameHeight = frameHeight;
  const bool forced = choice == RendererGpu;
  if ((forced || (choice == RendererAuto && GpuMayBePresent())) && StartRenderer(p, forced)) return true;
  if (forced) {
    error = SDL_GetError();
    return false;
  }
  // The surface of our own pixels: no renderer behind it, so no OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_GetWindowSurface(window)) {
    error = SDL_GetError();
    p.window = nullptr;
    return false;
  }
  p.kind = PresentSurface;
  return true;
}

void StopPresenter(SdlPresenter& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  p.texture = nullptr;
  p.renderer = nullptr;
  p.window = nullptr;
  p.changes = FrameChanges();
  p.stale = true;
  p.surfacePixels = nullptr;
  p.surfaceWidth = p.surfaceHeight = 0;
  p.row.clear();
}

bool PresentToWindow(SdlPresenter& p, const uint16_t* frame) {
  if (!p.window) return false;
  switch (TakeFrameChanges(p.changes, frame, p.frameWidth, p.frameHeight)) {
    case FrameChange::First:
      p.stale = true;
      break;
    case FrameChange::Unchanged:
      if (!p.stale) return false;
      break;
    case FrameChange::Changed:
      break;
  }
  return Show(p);
}

void RepaintWindow(SdlPresenter& p) {
  p.stale = true;
  if (p.window && !p.changes.shown.empty()) Show(p);
}

FrameLayout CurrentLayout(const SdlPresenter& p) {
  int w = 0, h = 0;
  if (p.window) SDL_GetWindowSize(p.window, &w, &h);
  return LayoutFrame(w, h, p.frameWidth, p.frameHeight);
}

bool ReadPresentedArea(SdlPresenter& p, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) {
  if (!p.window || p.changes.shown.empty()) return false;
  SDL_Rect frame;
  if (p.kind == PresentRenderer) {
    // What a present leaves behind is undefined: draw the frame again, unshown.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(p.renderer, &w, &h) != 0 || !ShowWithRenderer(p, false)) return false;
    SDL_Rect all{0, 0, w, h};
    SDL_Rect full = FrameRect(LayoutFrame(w, h, p.frameWidth, p.frameHeight), p);
    if (!SDL_IntersectRect(&full, &all, &frame)) return false;
    pixels.assign(size_t(frame.w) * frame.h, 0);
    if (SDL_RenderReadPixels(p.renderer, &frame, SDL_PIXELFORMAT_ARGB8888, pixels.data(), frame.w * 4) != 0)
      return false;
  } else {
    SDL_Surface* s = SDL_GetWindowSurface(p.window);
    if (!s) return false;
    SDL_Rect all{0, 0, s->w, s->h};
    SDL_Rect full = FrameRect(LayoutFrame(s->w, s->h, p.frameWidth, p.frameHeight), p);
    if (!SDL_IntersectRect(&full, &all, &frame)) return false;
    pixels.assign(size_t(frame.w) * frame.h, 0);
    const uint8_t* at = static_cast<const uint8_t*>(s->pixels) + size_t(frame.y) * s->pitch +
                        size_t(frame.x) * s->format->BytesPerPixel;
    if (SDL_ConvertPixels(frame.w, frame.h, s->format->format, at, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                          pixels.data(), frame.w * 4) != 0)
      return false;
  }
  width = static_cast<uint32_t>(frame.w);
  height = static_cast<uint32_t>(frame.h);
  return true;
}
