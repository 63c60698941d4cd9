/*
 * Turns stylus releases into taps for the screens, but keeps those on the speaker icon, which flip
 * the switch PlayEffect obeys.
 */
#include "game/core/taps.h"

#include "engine/core/input.h"
#include "engine/core/touch.h"
#include "engine/sound/playback.h"

TapState tapState;

void ResetTaps() { tapState = TapState(); }

Tap PollTap() {
  const InputEvent event = PopStylusEvent();
  // Any other event is used up too and gives an empty Tap.
  if (event.type != InputReleased || event.code != 0) return Tap();
  const Tap tap{true, event.x, event.y};
  if (RegionOfTap(tap) == SpeakerRegion) {
    tapState.soundOn = !tapState.soundOn;
    return Tap();
  }
  return tap;
}

int32_t RegionOfTap(const Tap& tap, bool lastMatch) {
  return HitTest(static_cast<uint16_t>(tap.x), static_cast<uint16_t>(tap.y), lastMatch);
}

void ClearScreenRegions() {
  // Copied before the clear, which would otherwise lose the icon's region.
  const TouchRegion speaker = touchTable.regions[SpeakerRegion];
  ClearTouchRegions();
  touchTable.regions[SpeakerRegion] = speaker;
}

void PlayEffect(uint32_t sound) {
  if (tapState.soundOn) PlaySample(sound, 100);
}
