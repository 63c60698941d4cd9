// The browser page's geometry and keys, as plain functions a native test can
// check: how large the 240 x 320 frame is drawn in the page, which frame
// pixel a page position falls on, and the device's key codes for the
// browser's keys.
#pragma once

#include <cstdint>

// The canvas's size on the page, in CSS pixels.
struct CanvasSize {
  double width = 0;
  double height = 0;
};

// The largest size at which the frame fits a page of pageWidth x pageHeight
// CSS pixels on a screen of devicePixelRatio device pixels per CSS pixel:
// the whole width of a portrait page, the whole height of a landscape one.
// Where a whole number of device pixels per frame pixel leaves at most 8 %
// of that side unused, the frame takes that whole number, so every frame
// pixel is the same square; otherwise it fills the side, drawn with the
// nearest pixels. Never smaller than a quarter scale.
CanvasSize FitCanvas(uint16_t frameWidth, uint16_t frameHeight, double pageWidth, double pageHeight,
                     double devicePixelRatio);

// The canvas's box on the page, in CSS pixels (as getBoundingClientRect).
struct CanvasBox {
  double left = 0, top = 0, width = 0, height = 0;
};

// The frame pixel under a page position. Outside the canvas the result runs
// past the frame's edges (the engine clamps stylus positions).
void PagePointToFrame(double pageX, double pageY, const CanvasBox& box, uint16_t frameWidth,
                      uint16_t frameHeight, int32_t& x, int32_t& y);

// The device's virtual-key code for a browser key code (KeyboardEvent
// keyCode), 0 for a key the device has no code for. Enter and Space are the
// device's hardware button.
uint32_t VirtualKeyForBrowserKey(uint32_t keyCode);

// The character message a key sends from its key-down (the keys that type no
// text: enter, backspace, tab and escape), 0 for none. Enter's 13 is what
// tells it from Space where both are the button.
uint32_t CharacterForBrowserKey(uint32_t keyCode);

// Whether the browser keeps a key from the game: in fullscreen Escape only
// leaves fullscreen, as browsers require.
bool BrowserKeepsKey(uint32_t keyCode, bool fullscreen);

// The character message for typed text (KeyboardEvent charCode), 0 when it
// has none: control characters, Enter and anything beyond 8 bits.
uint32_t CharacterForTypedCode(uint32_t charCode);
