// Playing one sound at a time through the platform's wave output.
#pragma once

#include <cstdint>

// (The module's owner completes this header.)
void ResetSoundDefaults();  // construction: not configured, output closed
void SetSoundFormat(uint8_t channels, uint8_t bitsPerSample, uint32_t samplesPerSecond);
bool SoundWanted();
void OpenSound();
void CloseSound();
// The window procedure's answer to the wave-done message.
void WaveOutputDone();
