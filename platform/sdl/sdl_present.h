// How the SDL window shows the engine's 16-bit frame: scaled by a whole
// number and centred between black bars. Without a real GPU our own loop
// writes the pixels into the window's surface, so no renderer runs and
// nothing of OpenGL is loaded; on a GPU an SDL renderer draws a streaming
// texture. A frame equal to the one on the window is not sent again; of
// one that differs, only the rectangles that changed are written and sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/display_frame.h"
#include "platform/desktop/run_options.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Where the frame lies in a window: every frame pixel is a square of scale
// window pixels, the frame's top-left corner at (left, top). A window smaller
// than the frame keeps scale 1 and the corner may lie outside it.
struct FrameLayout {
  int32_t scale = 1;
  int32_t left = 0;
  int32_t top = 0;
};

FrameLayout LayoutFrame(int32_t windowWidth, int32_t windowHeight, int32_t frameWidth, int32_t frameHeight);

// The frame pixel under a window position. In the bars the result lies
// outside the frame (negative, or past its size); the engine clamps it.
void WindowToFrame(const FrameLayout& layout, int32_t x, int32_t y, int32_t& frameX, int32_t& frameY);

enum PresenterKind : uint8_t {
  PresentSurface,   // our scaling into the window's surface
  PresentRenderer,  // an SDL renderer
};

struct SdlPresenter {
  SDL_Window* window = nullptr;
  PresenterKind kind = PresentSurface;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int32_t frameWidth = 0, frameHeight = 0;
  // The frame on the window (5-6-5), and the rectangles of it that changed
  // since the frame before: on the surface only those are written again,
  // and only those sent.
  FrameChanges changes;
  bool stale = true;  // the window needs the frame again whatever it holds
  // The surface painted whole last; SDL may make a new one (a resize), which
  // then gets all of the frame.
  const void* surfacePixels = nullptr;
  int32_t surfaceWidth = 0, surfaceHeight = 0;
  std::vector<uint32_t> row;  // one frame row in the surface's pixels, at scales above 2
};

// Sets up the presentation for the window: choice Software takes the
// surface, Gpu an SDL renderer (SDL's own software one when no other can be
// had), Auto the renderer only when SDL offers an accelerated one that does
// not rasterise in software. False, with SDL's reason in error, when the
// window can show nothing.
bool StartPresenter(SdlPresenter& presenter, SDL_Window* window, RendererChoice choice, int32_t frameWidth,
                    int32_t frameHeight, std::string& error);
void StopPresenter(SdlPresenter& presenter);

// Shows frame (frameWidth x frameHeight, 5-6-5) unless it equals the frame on
// the window and the window needs nothing; true when it was shown.
bool PresentToWindow(SdlPresenter& presenter, const uint16_t* frame);

// For an expose or a resize: the frame on the window is shown again at once,
// bars and all, in the window's current size.
void RepaintWindow(SdlPresenter& presenter);

// The frame's layout in the window as it is now.
FrameLayout CurrentLayout(const SdlPresenter& presenter);

// The frame's area of the window as presented last, as ARGB8888 rows of
// width pixels. False when nothing was presented or it cannot be read.
bool ReadPresentedArea(SdlPresenter& presenter, std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height);
