#include "game/core/taps.h"

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/sound/playback.h"

TapState tapState;

void ResetTaps() { tapState = TapState(); }

bool PollTap() {
  InputEvent event = PopStylusEvent();
  if (event.type != InputReleased || event.code != 0) return false;
  tapState.lastTapX = event.x;
  tapState.lastTapY = event.y;
  if (HitTest(static_cast<uint16_t>(event.x), static_cast<uint16_t>(event.y), false) == SpeakerRegion) {
    tapState.soundOn = !tapState.soundOn;
    return false;
  }
  return true;
}

void ClearScreenRegions() {
  const TouchRegion speaker = touchTable.regions[SpeakerRegion];
  ClearTouchRegions();
  touchTable.regions[SpeakerRegion] = speaker;
}

void PlayEffect(uint32_t sound) {
  if (tapState.soundOn) PlaySample(sound, 100);
}
