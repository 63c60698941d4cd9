/*
 * Checks the engine's streams, from path to bytes and back. An open resolves the data path against
 * the data root, asks the platform for a handle and takes a record in the global streamTable;
 * later reads, writes and closes find the stream through that table, so a closed handle is simply
 * unknown. Most tests use real files in a temporary root, while the table's limits are tested on
 * platforms that invent handles and sizes. Table, root and platform are global, so tests must
 * close their streams, then release the table, then uninstall their platform.
 */
#include "engine/storage/streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "tests/support/faulty_files.h"
#include "tests/support/installation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the records back with the size of the full table and forgets them, so the next test starts
// without any. Close the streams first, as their handles are lost with the records, and call this
// while the platform that supplied the memory is still installed.
void ReleaseStreamTable() {
  if (streamTable.records) Platform().MemRelease(streamTable.records, StreamTableSize * sizeof(StreamRecord));
  streamTable = StreamTable();
}

// Puts the data root in front of data paths, as a desktop backend does, and
// remembers the platform paths it was asked to open.
struct JoiningPlatform : PlatformServices {
  std::vector<std::string> opened;
  std::vector<std::string> candidates;

  bool ResolvePath(char* path, size_t capacity, const char* root) override {
    size_t r = std::strlen(root), p = std::strlen(path);
    // Both limits must hold: the joined text may have at most MaxPathLength characters, and the
    // buffer needs one more for the terminator.
    if (r + p > MaxPathLength || r + p + 1 > capacity) return false;
    std::memmove(path + r, path, p + 1);
    std::memcpy(path, root, r);
    return true;
  }
  FileHandle FileOpen(const char* path, uint8_t flags) override {
    // The path arrives here already joined and converted, so tests can see exactly what the
    // platform was given.
    opened.push_back(path);
    return PlatformServices::FileOpen(path, flags);
  }
  // Null past the last candidate ends the search in FindDataRoot.
  const char* DataRootCandidate(uint32_t index) override {
    return index < candidates.size() ? candidates[index].c_str() : nullptr;
  }
};

class StreamsTest : public testing::Test {
 protected:
  JoiningPlatform platform;
  std::string root;  // ends with "/"

  void SetUp() override {
    InstallPlatformServices(&platform);
    // Starts with no records and a count of 0, whatever ran before.
    streamTable = StreamTable();
    root = MakeTempFolder("vemra_streams");
    ASSERT_FALSE(root.empty());
    ASSERT_EQ(std::system(("mkdir -p '" + root + "data'").c_str()), 0);
    SetDataRoot(root.c_str());
  }
  void TearDown() override {
    // Must come before StreamCloseAll, which would hide streams the test forgot.
    EXPECT_EQ(streamTable.count, 0u) << "a test left a stream open";
    StreamCloseAll();
    // Needs the platform still installed, so the uninstalling comes last.
    ReleaseStreamTable();
    std::system(("rm -rf '" + root + "'").c_str());
    ClearDataRoot();
    InstallPlatformServices(nullptr);
  }

  void Put(const std::string& dataPath, const Bytes& bytes) {
    std::ofstream out(root + dataPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get(const std::string& dataPath) {
    std::ifstream in(root + dataPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(StreamsTest, IntegersAreReadBigEndianAndShortReadsFillWithZeros) {
  struct Case {
    Bytes file;
    // Lambdas without captures convert to this plain pointer, and the narrower reads are widened
    // so that all cases share one type.
    uint32_t (*read)(Stream);
    uint32_t expected;
  };
  // Missing bytes count as zeros at the end of the file, not at the top of the number. AB CD
  // therefore reads as 0xABCD0000 big-endian but as 0x0000CDAB little-endian.
  Case cases[] = {
      {{0x12, 0x34, 0x56, 0x78}, [](Stream s) { return StreamReadU32(s); }, 0x12345678},
      {{0x12, 0x34, 0x56, 0x78}, [](Stream s) { return StreamReadU32LE(s); }, 0x78563412},
      {{0x12, 0x34}, [](Stream s) { return uint32_t{StreamReadU16(s)}; }, 0x1234},
      {{0xAB, 0xCD}, [](Stream s) { return StreamReadU32(s); }, 0xABCD0000},
      {{0xAB, 0xCD}, [](Stream s) { return StreamReadU32LE(s); }, 0x0000CDAB},
      {{0xAB}, [](Stream s) { return uint32_t{StreamReadU16(s)}; }, 0xAB00},
      {{}, [](Stream s) { return uint32_t{StreamReadU8(s)}; }, 0},
      {{0xFE}, [](Stream s) { return uint32_t{StreamReadU8(s)}; }, 0xFE},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Put("data/n.bin", cases[i].file);
    Stream s = StreamOpen("data/n.bin", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cases[i].read(s), cases[i].expected) << "case " << i;
    StreamClose(s);
  }
}

TEST_F(StreamsTest, ReadsStopAtTheEndAndNeverPassTheSizeAtOpen) {
  Put("data/r.bin", {1, 2, 3});
  Stream s = StreamOpen("data/r.bin", 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(StreamSize(s), 3u);
  // The file grows behind the stream's back; the stream still ends at 3.
  Put("data/r.bin", {1, 2, 3, 4, 5, 6});
  uint8_t buffer[8] = {};
  // Asking for 8 yields the 3 bytes present at open; the next read returns 0, which is how a
  // caller sees the end.
  EXPECT_EQ(StreamRead(s, buffer, 8), 3u);
  EXPECT_EQ(buffer[2], 3);
  EXPECT_EQ(StreamRead(s, buffer, 8), 0u);
  EXPECT_EQ(StreamRead(s, nullptr, 8), 0u);
  EXPECT_EQ(StreamRead(s, buffer, 0), 0u);
  EXPECT_EQ(StreamRead(s, buffer, -1), 0u);
  StreamClose(s);
  EXPECT_EQ(StreamRead(s, buffer, 8), 0u);  // no longer in the table
  EXPECT_EQ(StreamSize(s), 0u);
}

TEST_F(StreamsTest, WritesLayIntegersOutBigEndian) {
  // OpenWrite is what permits writing; OpenSettings alone gives a read-only stream.
  Stream s = StreamOpen("data/w.bin", OpenSettings | OpenWrite);
  ASSERT_NE(s, nullptr);
  StreamWriteU16(s, 1);
  StreamWriteU32(s, 1);
  // Values too wide for the field keep their low bits: 0x1FF is written as FF, and 0xABCDEF as CD
  // EF in the 16-bit write below.
  StreamWriteU8(s, 0x1FF);
  StreamWriteU16(s, 0xABCDEF);
  StreamWriteU32(s, 0x89ABCDEF);
  EXPECT_EQ(StreamWrite(s, "xy", 2), 2u);
  StreamClose(s);
  EXPECT_EQ(Get("data/w.bin"), (Bytes{0, 1, 0, 0, 0, 1, 0xFF, 0xCD, 0xEF, 0x89, 0xAB, 0xCD, 0xEF, 'x', 'y'}));
}

TEST_F(StreamsTest, AWriteThePlatformCouldNotFinishIsReportedShort) {
  FaultyFiles faulty;
  faulty.failAt = 2;  // the open, then the first write
  InstallPlatformServices(&faulty);
  Stream s = StreamOpen("data/full.bin", OpenSettings | OpenWrite);
  ASSERT_NE(s, nullptr);
  // Half of the four bytes reach the file and the count says so. The stream goes on from there, so
  // the next write follows directly after "ab".
  EXPECT_EQ(StreamWrite(s, "abcd", 4), 2u);
  EXPECT_EQ(StreamWrite(s, "ef", 2), 2u);
  StreamClose(s);
  InstallPlatformServices(&platform);
  EXPECT_EQ(Get("data/full.bin"), (Bytes{'a', 'b', 'e', 'f'}));
}

TEST_F(StreamsTest, ReadOnlyStreamsRefuseWrites) {
  Put("data/ro.bin", {7});
  // Neither flag value may write, and neither may empty the file on opening, as the final
  // comparison shows.
  for (uint8_t flags : {uint8_t{0}, uint8_t{OpenSettings}}) {
    Stream s = StreamOpen("data/ro.bin", flags);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StreamWrite(s, "abc", 3), 0u);
    StreamClose(s);
  }
  EXPECT_EQ(Get("data/ro.bin"), Bytes{7});
}

TEST_F(StreamsTest, AppendWritesAtTheEnd) {
  Put("data/a.bin", {1, 2});
  // OpenAppend permits writing by itself and keeps what the file already holds.
  Stream s = StreamOpen("data/a.bin", OpenAppend);
  ASSERT_NE(s, nullptr);
  StreamWriteU8(s, 3);
  StreamClose(s);
  s = StreamOpen("data/new.bin", OpenAppend);  // created when missing
  ASSERT_NE(s, nullptr);
  StreamWriteU8(s, 9);
  StreamClose(s);
  EXPECT_EQ(Get("data/a.bin"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Get("data/new.bin"), Bytes{9});
}

TEST_F(StreamsTest, StringReaderStopsAtCapacityConsumingOneMoreByte) {
  Put("data/s.bin", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'h', 'i', 0, 'j'});
  Stream s = StreamOpen("data/s.bin", 0);
  ASSERT_NE(s, nullptr);
  char text[16];
  // A capacity of 5 stores four characters and a terminator. The fifth byte, e, is read before the
  // reader knows it has no room, and is lost.
  ASSERT_TRUE(StreamReadString(s, text, 5));
  EXPECT_STREQ(text, "abcd");
  ASSERT_TRUE(StreamReadString(s, text, sizeof text));
  EXPECT_STREQ(text, "fg");  // e was consumed, the 0 after g ends this one
  ASSERT_TRUE(StreamReadString(s, text, sizeof text));
  EXPECT_STREQ(text, "hi");
  ASSERT_TRUE(StreamReadString(s, text, sizeof text));
  EXPECT_STREQ(text, "j");  // unterminated at the end of the file
  // At the end of the file the reader still succeeds with an empty string, so true does not prove
  // that a string was there.
  ASSERT_TRUE(StreamReadString(s, text, sizeof text));
  EXPECT_STREQ(text, "");
  StreamClose(s);
  // Old text is put in place to show that a failed read also clears the buffer.
  std::strcpy(text, "old");
  EXPECT_FALSE(StreamReadString(s, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(StreamReadString(s, nullptr, 4));
}

TEST_F(StreamsTest, ClosingMovesTheLastRecordIntoTheGap) {
  Put("data/1.bin", {1});
  Put("data/2.bin", {2});
  Put("data/3.bin", {3});
  Stream a = StreamOpen("data/1.bin", 0);
  Stream b = StreamOpen("data/2.bin", 0);
  Stream c = StreamOpen("data/3.bin", 0);
  ASSERT_TRUE(a && b && c);
  // The records are a, b, c. Closing a moves c from slot 2 into slot 0, which leaves c, b and a
  // cleared slot 2, so a record's index is not a lasting name for its stream.
  StreamClose(a);
  ASSERT_EQ(streamTable.count, 2u);
  EXPECT_EQ(streamTable.records[0].handle, c);
  EXPECT_EQ(std::string(streamTable.records[0].path), root + "data/3.bin");
  EXPECT_EQ(streamTable.records[1].handle, b);
  EXPECT_EQ(streamTable.records[2].handle, nullptr);
  EXPECT_EQ(streamTable.records[2].flags, OpenFree);
  // Both streams still read correctly, so the move took along all that reading needs.
  EXPECT_EQ(StreamReadU8(b), 2);
  EXPECT_EQ(StreamReadU8(c), 3);
  StreamClose(a);  // a second close is ignored
  StreamClose(nullptr);
  EXPECT_EQ(streamTable.count, 2u);
  StreamClose(b);
  StreamClose(c);
}

TEST_F(StreamsTest, CloseAllLeavesKeptStreamsOpen) {
  Put("data/r.bin", {1});
  Stream r1 = StreamOpen("data/r.bin", 0);
  // No k.bin exists beforehand, so opening with OpenKeep has to create it.
  Stream kept = StreamOpen("data/k.bin", OpenKeep);
  Stream r2 = StreamOpen("data/r.bin", OpenSettings);
  Stream w = StreamOpen("data/w.bin", OpenSettings | OpenWrite);
  ASSERT_TRUE(r1 && kept && r2 && w);
  // Each close may move the last record into the slot just visited. Closing r1 brings w into slot
  // 0, and a loop that simply stepped forward would pass it by and leave it open.
  StreamCloseAll();
  ASSERT_EQ(streamTable.count, 1u);
  EXPECT_EQ(streamTable.records[0].handle, kept);
  // StreamCloseAll passes over kept streams, so whoever opened one must close it.
  StreamClose(kept);
}

TEST_F(StreamsTest, MissingFileOpensNothing) {
  Put("data/r.bin", {1});
  // One stream is held open so that the failed calls can be seen to leave the count at 1.
  Stream r = StreamOpen("data/r.bin", 0);
  EXPECT_EQ(StreamOpen("data/missing.bin", 0), nullptr);
  EXPECT_EQ(StreamOpen(nullptr, 0), nullptr);
  EXPECT_EQ(streamTable.count, 1u);
  EXPECT_FALSE(FileExists("data/missing.bin"));
  EXPECT_TRUE(FileExists("data/r.bin"));
  EXPECT_EQ(streamTable.count, 1u);  // FileExists takes no record
  EXPECT_EQ(LoadFile("data/missing.bin"), nullptr);
  StreamClose(r);
}

TEST_F(StreamsTest, BackslashesAndSlashesNameTheSameFile) {
  Put("data/x.bin", {0x42});
  Stream s = StreamOpen("data\\x.bin", 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(StreamReadU8(s), 0x42);
  StreamClose(s);
  // The separator is already converted when the platform opens the file.
  EXPECT_EQ(platform.opened.back(), root + "data/x.bin");
}

TEST_F(StreamsTest, RootGoesInFrontOnlyWhenRootAndPathAreBothSet) {
  // The root keeps its backslashes as given; only the data path's separators are changed, which
  // gives the mixed result below.
  SetDataRoot("\\Program Files\\Vemra\\");
  char path[MaxPathLength + 1] = "data/hiscores.dat";
  ASSERT_TRUE(ResolveDataPath(path, sizeof path));
  EXPECT_STREQ(path, "\\Program Files\\Vemra\\data/hiscores.dat");
  // An empty path must stay empty and not turn into the bare root folder.
  char empty[MaxPathLength + 1] = "";
  ASSERT_TRUE(ResolveDataPath(empty, sizeof empty));
  EXPECT_STREQ(empty, "");
  ClearDataRoot();
  char bare[MaxPathLength + 1] = "data\\hiscores.dat";
  ASSERT_TRUE(ResolveDataPath(bare, sizeof bare));
  EXPECT_STREQ(bare, "data/hiscores.dat");
}

TEST_F(StreamsTest, OverlongPathsAreRefusedNotCutShort) {
  // A file whose full path is exactly 255 characters opens; one character
  // more is refused even though its first 255 characters name that file.
  std::string name = "data/" + std::string(MaxPathLength - root.size() - 5, 'n');
  // The root, the five characters of "data/" and the filler add up to 255, whatever the length of
  // the temporary folder's name.
  ASSERT_EQ(root.size() + name.size(), MaxPathLength);
  Put(name, {5});
  Stream s = StreamOpen(name.c_str(), 0);
  ASSERT_NE(s, nullptr);
  StreamClose(s);
  std::string longer = name + "x";
  EXPECT_EQ(StreamOpen(longer.c_str(), 0), nullptr);
  EXPECT_FALSE(FileExists(longer.c_str()));
  EXPECT_EQ(LoadFile(longer.c_str()), nullptr);
  char path[MaxPathLength + 1];
  // Fits, because the name lacks the root at this point; only the joined path is one character
  // over.
  std::strcpy(path, longer.c_str());
  EXPECT_FALSE(ResolveDataPath(path, sizeof path));
  // A data path alone longer than 255 characters, with no root at all.
  ClearDataRoot();
  std::string huge(MaxPathLength + 1, 'h');
  // Opened for writing, since cutting the path short would here create a file under another name.
  EXPECT_EQ(StreamOpen(huge.c_str(), OpenWrite), nullptr);
  EXPECT_EQ(streamTable.count, 0u);
}

TEST_F(StreamsTest, FindDataRootTakesTheFirstFolderHoldingTheDataFile) {
  std::string a = root + "a/", b = root + "b/", c = root + "c/";
  for (const std::string& folder : {a, b, c}) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "data'").c_str()), 0);
  }
  // Folder a exists but holds no data file, and both b and c do. Only a search that tests for the
  // file, in candidate order, settles on b.
  Put("c/data/data.bin", {1});
  Put("b/data/data.bin", {1});
  platform.candidates = {a, b, c};
  EXPECT_TRUE(FindDataRoot());
  EXPECT_EQ(std::string(dataRoot), b);

  std::remove((b + "data/data.bin").c_str());
  std::remove((c + "data/data.bin").c_str());
  EXPECT_FALSE(FindDataRoot());
  EXPECT_EQ(std::string(dataRoot), c);  // left at the last folder tried
  EXPECT_EQ(platform.opened.back(), c + "data/data.bin");
  // The probing must leave no stream behind, whether or not it succeeds.
  EXPECT_EQ(streamTable.count, 0u);
}

TEST_F(StreamsTest, LoadFileReadsTheWholeFileIntoABlockOfItsLength) {
  Bytes content(1000);
  // Neighbouring bytes differ, so a block filled from the wrong offset would not match.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
  Put("data/whole.bin", content);
  uint8_t* block = static_cast<uint8_t*>(LoadFile("data/whole.bin"));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockSize(block), 1000u);
  EXPECT_EQ(Bytes(block, block + 1000), content);
  EXPECT_EQ(streamTable.count, 0u);
  // The block belongs to the caller, who must free it.
  FreeBlock(block);

  Put("data/empty.bin", {});
  // An empty file gives null just as a missing one does, so callers cannot tell the two apart.
  EXPECT_EQ(LoadFile("data/empty.bin"), nullptr);
  EXPECT_EQ(streamTable.count, 0u);
}

// Hands out handles without touching the file system, so a table can fill.
struct EndlessFilesPlatform : PlatformServices {
  uintptr_t next = 0x1000;
  int closed = 0;
  // Handles run 0x1010, 0x1020 and so on, distinct and never null. They point at nothing, so a
  // test may only use calls that this platform or a derived one overrides.
  FileHandle FileOpen(const char*, uint8_t) override { return reinterpret_cast<FileHandle>(next += 16); }
  void FileClose(FileHandle) override { ++closed; }
  uint64_t FileSize(FileHandle) override { return 0; }
};

// A file of a size the platform gives, counting the reads asked of it.
struct SizedFilePlatform : EndlessFilesPlatform {
  uint64_t size = 0;
  int reads = 0;
  uint64_t FileSize(FileHandle) override { return size; }
  uint32_t FileRead(FileHandle, void*, uint32_t) override {
    ++reads;
    return 0;
  }
};

TEST(StreamTable, SizesPastThirtyTwoBitsAndPastTheBoundAreRefusedUnread) {
  SizedFilePlatform platform;
  InstallPlatformServices(&platform);
  streamTable = StreamTable();
  // 4 GB and one byte would be a stream of 1 byte if the size wrapped.
  platform.size = (uint64_t{1} << 32) + 1;
  EXPECT_EQ(StreamOpen("f", 0), nullptr);
  // The size is known only once the file is open, so a refused file still has to be closed.
  EXPECT_EQ(platform.closed, 1);
  // The largest size that fits in 32 bits is still accepted.
  platform.size = UINT32_MAX;
  Stream largest = StreamOpen("f", 0);
  EXPECT_EQ(StreamSize(largest), UINT32_MAX);
  StreamClose(largest);
  // A whole-file load past its bound allocates and reads nothing.
  platform.size = 1001;
  // One byte over the bound of 1000 is enough for refusal, and the read count shows that it came
  // before any reading.
  EXPECT_EQ(LoadFile("f", 1000), nullptr);
  EXPECT_EQ(platform.reads, 0);
  EXPECT_EQ(streamTable.count, 0u);
  // Without a fixture the test cleans up for itself, and in this order, since the release goes
  // through the installed platform.
  ReleaseStreamTable();
  InstallPlatformServices(nullptr);
}

TEST(StreamTable, RefusesTheThousandAndFirstStream) {
  EndlessFilesPlatform platform;
  InstallPlatformServices(&platform);
  streamTable = StreamTable();
  std::vector<Stream> streams;
  // Fills every record; the check on the last stream proves that the final slot is usable.
  for (uint32_t i = 0; i < StreamTableSize; ++i) streams.push_back(StreamOpen("f", 0));
  EXPECT_NE(streams.back(), nullptr);
  EXPECT_EQ(StreamOpen("f", 0), nullptr);
  EXPECT_EQ(streamTable.count, StreamTableSize);
  // Frees a single slot, which the next open must be able to take.
  StreamClose(streams[0]);
  EXPECT_NE(StreamOpen("f", 0), nullptr);
  StreamCloseAll();
  EXPECT_EQ(streamTable.count, 0u);
  // One close by hand and StreamTableSize from StreamCloseAll; the refused open adds none.
  EXPECT_EQ(platform.closed, static_cast<int>(StreamTableSize) + 1);
  ReleaseStreamTable();
  InstallPlatformServices(nullptr);
}

}  // namespace
