#include "engine/storage/streams.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/storage/byte_order.h"

StreamTable streamTable;
char dataRoot[DataRootCapacity] = {};

namespace {
constexpr const char* DataMarkerFile = "data/data.bin";

StreamRecord* FindStream(Stream stream) {
  if (!stream || !streamTable.records) return nullptr;
  for (uint32_t i = 0; i < streamTable.count; ++i) {
    if (streamTable.records[i].handle == stream) return &streamTable.records[i];
  }
  return nullptr;
}

bool CreateStreamTable() {
  if (streamTable.records) return true;
  void* memory = Platform().MemAllocate(StreamTableSize * sizeof(StreamRecord), 0);
  if (!memory) return false;
  StreamRecord* records = static_cast<StreamRecord*>(memory);
  for (uint32_t i = 0; i < StreamTableSize; ++i) new (&records[i]) StreamRecord();
  streamTable.records = records;
  streamTable.count = 0;
  return true;
}

// The length of a text, or capacity when it holds no terminator.
size_t BoundedLength(const char* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != '\0') ++length;
  return length;
}

// Writes are refused on a stream whose open mode is read only.
bool Writable(uint8_t flags) { return (flags & (OpenWrite | OpenReadWrite | OpenAppend | OpenKeep)) != 0; }
}  // namespace

void ClearDataRoot() { dataRoot[0] = '\0'; }

void SetDataRoot(const char* root) {
  if (!root) {
    ClearDataRoot();
    return;
  }
  size_t length = std::strlen(root);
  if (length >= DataRootCapacity) return;  // never a shortened folder name
  std::memcpy(dataRoot, root, length + 1);
}

bool FindDataRoot() {
  for (uint32_t i = 0;; ++i) {
    const char* candidate = Platform().DataRootCandidate(i);
    if (!candidate) return false;
    if (std::strlen(candidate) >= DataRootCapacity) continue;
    SetDataRoot(candidate);
    if (FileExists(DataMarkerFile)) return true;
  }
}

bool ResolveDataPath(char* path, size_t capacity) {
  if (!path || capacity == 0) return false;
  size_t length = BoundedLength(path, capacity);
  if (length == capacity) return false;  // not terminated within the buffer
  for (size_t i = 0; i < length; ++i) {
    if (path[i] == '\\') path[i] = '/';
  }
  const char* root = (dataRoot[0] != '\0' && path[0] != '\0') ? dataRoot : "";
  if (!Platform().ResolvePath(path, capacity, root)) return false;
  // Whatever the platform did, the engine opens nothing longer than this.
  length = BoundedLength(path, capacity);
  return length < capacity && length <= MaxPathLength;
}

bool PlatformPathOf(const char* dataPath, char (&path)[MaxPathLength + 1]) {
  if (!dataPath) return false;
  size_t length = std::strlen(dataPath);
  if (length > MaxPathLength) return false;
  std::memcpy(path, dataPath, length + 1);
  return ResolveDataPath(path, sizeof path);
}

bool FileExists(const char* dataPath) {
  char path[MaxPathLength + 1];
  if (!PlatformPathOf(dataPath, path)) return false;
  FileHandle file = Platform().FileOpen(path, 0);
  if (!file) return false;
  Platform().FileClose(file);
  return true;
}

bool DeleteDataFile(const char* dataPath) {
  char path[MaxPathLength + 1];
  return PlatformPathOf(dataPath, path) && Platform().FileDelete(path);
}

namespace {
// Notes why an open or a load failed, where the caller asked; null as ever.
std::nullptr_t Refused(FileProblem* problem, FileProblem why) {
  if (problem) *problem = why;
  return nullptr;
}
}  // namespace

Stream StreamOpen(const char* dataPath, uint8_t flags, FileProblem* problem) {
  char path[MaxPathLength + 1];
  if (!PlatformPathOf(dataPath, path)) return Refused(problem, FileProblemUnreadable);
  if (!CreateStreamTable()) return Refused(problem, FileProblemNoMemory);
  if (streamTable.count >= StreamTableSize) return Refused(problem, FileProblemUnreadable);
  FileHandle file = Platform().FileOpen(path, flags);
  if (!file) return Refused(problem, Platform().LastOpenProblem());
  // A stream counts in 32 bits: a larger file is refused, never read as the
  // wrapped remainder of its size.
  const uint64_t size = Platform().FileSize(file);
  if (size > UINT32_MAX) {
    Platform().FileClose(file);
    return Refused(problem, FileProblemTooLarge);
  }
  StreamRecord& record = streamTable.records[streamTable.count++];
  record.handle = file;
  std::memcpy(record.path, path, sizeof path);
  record.size = static_cast<uint32_t>(size);
  record.position = 0;
  record.flags = flags;
  return file;
}

void StreamClose(Stream stream) {
  StreamRecord* record = FindStream(stream);
  if (!record) return;
  Platform().FileClose(record->handle);
  StreamRecord* last = &streamTable.records[streamTable.count - 1];
  *record = *last;
  *last = StreamRecord();
  --streamTable.count;
}

void StreamCloseAll() {
  uint32_t i = 0;
  while (i < streamTable.count) {
    if (streamTable.records[i].flags & OpenKeep) {
      ++i;
    } else {
      // The last record moves into this place; look at it next.
      StreamClose(streamTable.records[i].handle);
    }
  }
}

uint32_t StreamSize(Stream stream) {
  const StreamRecord* record = FindStream(stream);
  return record ? record->size : 0;
}

uint32_t StreamRead(Stream stream, void* destination, int32_t count) {
  if (!destination || count < 1) return 0;
  StreamRecord* record = FindStream(stream);
  if (!record) return 0;
  // Reads stop at the size the file had when it was opened.
  if (record->position >= record->size) return 0;
  uint32_t left = record->size - record->position;
  uint32_t wanted = static_cast<uint32_t>(count) < left ? static_cast<uint32_t>(count) : left;
  uint32_t got = Platform().FileRead(record->handle, destination, wanted);
  if (got > wanted) got = wanted;
  record->position += got;
  return got;
}

uint32_t StreamWrite(Stream stream, const void* source, int32_t count) {
  if (!source || count < 1) return 0;
  StreamRecord* record = FindStream(stream);
  if (!record || !Writable(record->flags)) return 0;
  // What the platform could not write (a full disk, say) is not counted, so
  // a caller that checks the result sees a short write as a failure.
  uint32_t written = Platform().FileWrite(record->handle, source, static_cast<uint32_t>(count));
  if (written > static_cast<uint32_t>(count)) written = static_cast<uint32_t>(count);
  record->position += written;
  return written;
}

uint8_t StreamReadU8(Stream stream) {
  uint8_t byte = 0;
  StreamRead(stream, &byte, 1);
  return byte;
}

uint16_t StreamReadU16(Stream stream) {
  uint8_t bytes[2] = {};
  StreamRead(stream, bytes, 2);
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t StreamReadU32(Stream stream) {
  uint8_t bytes[4] = {};
  StreamRead(stream, bytes, 4);
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

uint32_t StreamReadU32LE(Stream stream) {
  uint8_t bytes[4] = {};
  StreamRead(stream, bytes, 4);
  return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
}

void StreamWriteU8(Stream stream, uint32_t value) {
  uint8_t byte = static_cast<uint8_t>(value);
  StreamWrite(stream, &byte, 1);
}

void StreamWriteU16(Stream stream, uint32_t value) {
  uint8_t bytes[2];
  PutU16BE(bytes, value);
  StreamWrite(stream, bytes, 2);
}

void StreamWriteU32(Stream stream, uint32_t value) {
  uint8_t bytes[4];
  PutU32BE(bytes, value);
  StreamWrite(stream, bytes, 4);
}

bool StreamReadString(Stream stream, char* destination, uint32_t capacity) {
  if (!destination || capacity == 0) return false;
  destination[0] = '\0';
  if (!FindStream(stream)) return false;
  uint32_t stored = 0;
  for (;;) {
    uint8_t byte = 0;
    if (StreamRead(stream, &byte, 1) != 1 || byte == 0) break;
    // The byte that finds the destination full is consumed, not stored.
    if (stored == capacity - 1) break;
    destination[stored++] = static_cast<char>(byte);
  }
  destination[stored] = '\0';
  return true;
}

void* LoadFile(const char* dataPath, uint32_t largest, FileProblem* problem) {
  Stream stream = StreamOpen(dataPath, 0, problem);
  if (!stream) return nullptr;
  uint32_t size = StreamSize(stream);
  // A file larger than its format can be is refused before any of it is
  // taken into memory.
  if (size == 0 || size > largest) {
    StreamClose(stream);
    return Refused(problem, size == 0 ? FileProblemDamaged : FileProblemTooLarge);
  }
  uint8_t* block = static_cast<uint8_t*>(AllocBlock(size, 0));
  if (!block) {
    StreamClose(stream);
    return Refused(problem, FileProblemNoMemory);
  }
  // Read in pieces that fit the stream's signed count.
  constexpr uint32_t Piece = 1u << 30;
  uint32_t done = 0;
  while (done < size) {
    uint32_t want = size - done < Piece ? size - done : Piece;
    uint32_t got = StreamRead(stream, block + done, static_cast<int32_t>(want));
    if (got == 0) break;
    done += got;
  }
  StreamClose(stream);
  // A file that came up short (it shrank, or the read failed) is not handed
  // out with a tail of stale memory.
  if (done != size) {
    FreeBlock(block);
    return Refused(problem, FileProblemUnreadable);
  }
  return block;
}
