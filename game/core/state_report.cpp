/*
 * Writes the game's state as one JSON object into the caller's buffer, together with the texts
 * drawn in a frame. StartFrameTexts empties the text list, NoteFrameText fills it and
 * DescribeGameState reads it, so a report holds what was noted since the last start. All output
 * goes through one Writer that remembers when room ran out, so the caller gets a whole object or
 * an empty string.
 */
#include "game/core/state_report.h"

#include <cstdarg>
#include <cstdio>

#include "engine/graphics/blit.h"
#include "game/core/dead_end.h"
#include "game/core/dealing.h"
#include "game/core/game_state.h"
#include "game/core/kept_game_offer.h"
#include "game/core/play_controller.h"
#include "game/core/play_regions.h"
#include "game/core/scoring.h"
#include "game/core/screen_state.h"
#include "game/core/taps.h"

FrameTexts frameTexts;

namespace {

// A blend above this lets the whole background through, and nothing shows;
// one below BlendSolid is drawn solid.
constexpr int16_t BlendShowsNothing = 97;
constexpr int16_t BlendSolid = 3;

struct Writer {
  char* out;
  uint32_t capacity;
  uint32_t length = 0;
  bool overflow = false;

  // After one failed write the later ones do nothing, so callers check overflow once, at the end.
  void Add(const char* format, ...) {
    if (overflow) return;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(out + length, capacity - length, format, args);
    va_end(args);
    // vsnprintf returns the full length without the terminator, so a result equal to the room left
    // was already cut: 10 bytes hold 9 characters.
    if (n < 0 || static_cast<uint32_t>(n) >= capacity - length) {
      overflow = true;
      return;
    }
    length += static_cast<uint32_t>(n);
  }
  // A number, or null when there is none yet.
  void NumberOrNull(const char* key, int32_t value) {
    // Both forms end in a comma, so another member must follow.
    if (value < 0) {
      Add("\"%s\":null,", key);
    } else {
      Add("\"%s\":%d,", key, value);
    }
  }
};

// A text as a JSON string: quotes and backslashes escaped, and every byte
// outside printable ASCII written as its code.
void AddString(Writer& w, const char* text) {
  w.Add("\"");
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      w.Add("\\%c", *p);
    } else if (*p < 0x20 || *p > 0x7E) {
      w.Add("\\u%04x", *p);
    } else {
      w.Add("%c", *p);
    }
  }
  w.Add("\"");
}

void AddPlace(Writer& w, const TilePlace& place) {
  w.Add("{\"x\":%u,\"y\":%u,\"layer\":%u}", place.x, place.y, place.layer);
}

}  // namespace

uint32_t DescribeGameState(char* out, uint32_t capacity) {
  if (!out || capacity == 0) return 0;
  Writer w{out, capacity};
  const GameState& g = gameState;
  w.Add("{\"screen\":\"%s\",\"board\":%u,", ScreenStateName(frontEnd.screenState), g.currentBoard);
  w.NumberOrNull("deal", dealingState.dealPlayed);
  w.NumberOrNull("tileset", dealingState.tileSetLoaded);
  w.Add("\"score\":%d,\"pendingPoints\":%d,\"tilesLeft\":%u,\"helpsUsed\":%u,\"elapsedMs\":%u,",
        ShownScore(), g.pendingPoints, g.position.tilesLeft, g.helpsUsed, g.elapsedMs);
  w.Add("\"helpAvailable\":%s,\"soundOn\":%s,", g.helpAvailable ? "true" : "false",
        tapState.soundOn ? "true" : "false");
  w.Add("\"undoAvailable\":%s,\"redoAvailable\":%s,\"movesLeft\":%u,", UndoAvailable() ? "true" : "false",
        RedoAvailable() ? "true" : "false", playFlags.gameSetUp ? OpenPairs(g.position) : 0);
  w.Add("\"keptGame\":%s,", keptGameOffer.waiting ? "true" : "false");
  // The warning lasts while the game does.
  const bool inGame = playFlags.gameSetUp &&
                      (frontEnd.screenState == ScreenState::Playing || frontEnd.screenState == ScreenState::Paused);
  // Outside a game, -1 makes NumberOrNull write null.
  w.NumberOrNull("deadEnd", inGame ? deadEndState.deadEnd : -1);
  w.Add("\"selection\":[");
  if (g.sel1Set) AddPlace(w, g.sel1);
  if (g.sel2Set) {
    if (g.sel1Set) w.Add(",");
    AddPlace(w, g.sel2);
  }
  w.Add("],\"free\":[");
  // The list describes the grid of the game in progress only.
  const uint16_t count = playFlags.gameSetUp ? g.position.free.count : 0;
  for (uint16_t k = 0; k < count; ++k) {
    const TilePlace& tile = g.position.free.tiles[k];
    // The tap point is the middle of the tile's touch region: x 3, y 2, layer 1 starts at (54, 40)
    // and gives (65, 54).
    w.Add("%s{\"x\":%u,\"y\":%u,\"layer\":%u,\"face\":%d,\"tapX\":%d,\"tapY\":%d}", k > 0 ? "," : "",
          tile.x, tile.y, tile.layer, FaceAt(g.position, tile), TileScreenX(tile.x, tile.layer) + TileWidth / 2,
          TileScreenY(tile.y, tile.layer) + TileHeight / 2);
  }
  w.Add("],\"texts\":[");
  for (uint32_t i = 0; i < frameTexts.count; ++i) {
    const FrameText& t = frameTexts.texts[i];
    w.Add("%s{\"x\":%u,\"y\":%u,\"faint\":%s,\"text\":", i > 0 ? "," : "", t.x, t.y, t.faint ? "true" : "false");
    AddString(w, t.text);
    w.Add("}");
  }
  w.Add("]}\n");
  // A cut report would not parse, so the partial text is dropped.
  if (w.overflow) {
    out[0] = '\0';
    return 0;
  }
  return w.length;
}

void NoteFrameText(uint16_t x, uint16_t y, const char* text, uint32_t mode, int16_t alpha) {
  // Alpha counts only for blended text: above 97 it is left out, from 3 to 97 it is faint, below 3
  // it is solid. Once the list is full, further texts are dropped.
  if (mode == BlitBlend && alpha > BlendShowsNothing) return;
  if (frameTexts.count >= FrameTextCount) return;
  FrameText& t = frameTexts.texts[frameTexts.count++];
  t.x = x;
  t.y = y;
  t.faint = mode == BlitBlend && alpha >= BlendSolid ? 1 : 0;
  // Cut short as snprintf would cut it; this runs for every line of every frame.
  size_t n = 0;
  // The test on n + 1 keeps the last byte free for the terminator.
  for (; n + 1 < sizeof t.text && text[n]; ++n) t.text[n] = text[n];
  t.text[n] = '\0';
}

void StartFrameTexts() { frameTexts.count = 0; }
