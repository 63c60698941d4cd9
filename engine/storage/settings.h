// The engine settings file: window size and screen offsets kept between runs.
#pragma once

// (The module's owner completes this header: EngineSettings and the rest.)
void ResetEngineSettings();  // the record's defaults, and no file name
void SetSettingsFileName(const char* dataPath);
void LoadEngineSettings();
void SaveEngineSettings();
