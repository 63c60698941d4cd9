/*
 * Holds the one pointer each to the backend's window and wave output; installing stores the
 * pointer without taking ownership, and null uninstalls.
 */
#include "engine/core/platform_seam.h"

namespace {
PlatformWindow* installedWindow = nullptr;
WaveOutput* installedWaveOutput = nullptr;
}  // namespace

PlatformWindow* InstalledWindow() { return installedWindow; }
WaveOutput* InstalledWaveOutput() { return installedWaveOutput; }
void InstallPlatformWindow(PlatformWindow* window) { installedWindow = window; }
void InstallWaveOutput(WaveOutput* output) { installedWaveOutput = output; }
