// Files as streams the engine tracks, the installation folder and data paths.
// Integers in the engine's files are big-endian; strings end with a 0 byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/platform_services.h"

using Stream = FileHandle;

constexpr uint32_t StreamTableSize = 1000;
constexpr size_t DataRootCapacity = 280;  // 279 characters and the terminator

struct StreamRecord {
  FileHandle handle = nullptr;
  uint32_t size = 0;
  uint32_t position = 0;
  uint8_t flags = OpenFree;
  char path[MaxPathLength + 1] = {};
};

// Records in use are always the first count entries.
struct StreamTable {
  StreamRecord* records = nullptr;  // created by the first open
  uint32_t count = 0;
};

extern StreamTable streamTable;
extern char dataRoot[DataRootCapacity];

// Paths and folders.
bool FindDataRoot();
void ClearDataRoot();
void SetDataRoot(const char* root);
// "\" becomes "/", then the platform puts the data root in front. False when
// the result would not fit (the open then fails).
bool ResolveDataPath(char* path, size_t capacity);
// The platform path a data path opens, as StreamOpen resolves it. A path
// that is too long is refused rather than cut short: a shortened name could
// be another file's.
bool PlatformPathOf(const char* dataPath, char (&path)[MaxPathLength + 1]);
bool FileExists(const char* dataPath);
// Removes the file at dataPath (where the platform keeps it); false when
// nothing was removed.
bool DeleteDataFile(const char* dataPath);

// Streams. Only regular files open (the platform refuses folders, pipes and
// devices without waiting on them), and none over 4 GB - 1 byte. A failed
// open sets *problem, where it is given, to the reason.
Stream StreamOpen(const char* dataPath, uint8_t flags, FileProblem* problem = nullptr);
void StreamClose(Stream stream);
void StreamCloseAll();
uint32_t StreamSize(Stream stream);
uint32_t StreamRead(Stream stream, void* destination, int32_t count);
// The bytes written: count, fewer when the platform failed to write them
// all, 0 when nothing was written.
uint32_t StreamWrite(Stream stream, const void* source, int32_t count);
uint8_t StreamReadU8(Stream stream);
uint16_t StreamReadU16(Stream stream);
uint32_t StreamReadU32(Stream stream);
uint32_t StreamReadU32LE(Stream stream);
void StreamWriteU8(Stream stream, uint32_t value);
void StreamWriteU16(Stream stream, uint32_t value);
void StreamWriteU32(Stream stream, uint32_t value);
bool StreamReadString(Stream stream, char* destination, uint32_t capacity);

// Whole files: a new block of exactly the file's length (BlockSize gives it
// back), or null. A file longer than largest bytes (the most its format can
// hold) gives null without being read. A failed load sets *problem, where it
// is given, to the reason (an empty file is a damaged one).
void* LoadFile(const char* dataPath, uint32_t largest = UINT32_MAX, FileProblem* problem = nullptr);
