// vemra-fuzz-seeds SOURCE OUT: the fuzz targets' seed inputs, made from the
// committed data and the test fixtures, one folder a target under OUT.
// Sounds are cut short and pictures chosen small, so that the fuzzers start
// from every format the game ships without spending their time on length.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/platform_services.h"
#include "engine/graphics/picture_file.h"
#include "engine/storage/seal.h"
#include "engine/storage/streams.h"
#include "fuzz/fuzz_support.h"
#include "game/rules/game_data.h"
#include "game/rules/kept_game.h"
#include "game/rules/score_file.h"
#include "tests/sound/wave_images.h"
#include "tools/common/dar_writer.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t SmallPicture = 20000;  // bytes of the data's pictures taken as seeds
constexpr uint32_t ShortSound = 512;    // bytes of samples kept of each sound

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

void PutBE(Bytes& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

Bytes QpfHeader(uint16_t w, uint16_t h, uint8_t bits, uint8_t compression, uint32_t size) {
  Bytes header = {'Q', 'P', 'F', '1', 0, 0};
  PutBE(header, w, 2);
  PutBE(header, h, 2);
  header.push_back(bits);
  header.push_back(compression);
  PutBE(header, size, 4);
  return header;
}

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void PictureSeeds(const fs::path& source, const fs::path& out) {
  std::vector<fs::path> files;
  for (const fs::path& folder : {source / "data", source / "tests/graphics/fixtures"})
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".qpf" && entry.file_size() <= SmallPicture) files.push_back(entry.path());
  for (const fs::path& path : files) {
    Bytes file = Read(path);
    Write(out / "picture_file", path.filename().string(), file);
    // A coded picture's stream, with the capacity of its whole picture.
    if (file.size() > QpfHeaderSize && file[5] == 0 && file[11] == 1) {
      uint32_t w = file[6] << 8 | file[7], h = file[8] << 8 | file[9];
      Bytes runs;
      PutBE(runs, w * h * (file[10] / 8), 4);
      runs.insert(runs.end(), file.begin() + QpfHeaderSize, file.end());
      Write(out / "run_decoding", path.filename().string(), runs);
    }
  }
  Write(out / "picture_file", "plain16.qpf", Joined(QpfHeader(2, 2, 16, 0, 8), {1, 2, 3, 4, 5, 6, 7, 8}));
  Write(out / "picture_file", "coded16.qpf", Joined(QpfHeader(4, 1, 16, 1, 7), {1, 0xF0, 0xF0, 6, 0x12, 0x34, 0x56}));
  Bytes paletted = QpfHeader(1, 1, 24, 0, 3);
  paletted[5] = 1;
  paletted.resize(QpfHeaderSize + 768, 0x55);
  Write(out / "picture_file", "paletted.qpf", Joined(paletted, {9, 9, 9}));
}

// The image with its samples cut to ShortSound bytes (whole ADPCM blocks).
Bytes Shortened(Bytes image) {
  size_t at = FindChunk(image, "data");
  if (at == 0) return image;
  uint32_t length = image[at] | image[at + 1] << 8 | image[at + 2] << 16 | uint32_t(image[at + 3]) << 24;
  uint16_t blockAlign = uint16_t(image[32] | image[33] << 8);
  uint32_t kept = ShortSound;
  if (blockAlign > 0 && image[20] == 2) kept = std::max<uint32_t>(1, ShortSound / blockAlign) * blockAlign;
  if (length <= kept || at + 4 + kept > image.size()) return image;
  image.resize(at + 4 + kept);
  SetLE32(image, at, kept);
  SetLE32(image, 4, uint32_t(image.size() - 8));
  return image;
}

void SoundSeeds(const fs::path& source, const fs::path& out) {
  Bytes archive = Read(source / "data/sound.dar");
  // The archive's index as the format gives it: count, then size, offset and name.
  std::vector<DarEntry> entries;
  if (archive.size() >= 4) {
    uint32_t count = uint32_t(archive[0]) << 24 | archive[1] << 16 | archive[2] << 8 | archive[3];
    size_t p = 4;
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (uint32_t i = 0; i < count && p + 8 < archive.size(); ++i) {
      uint32_t size = uint32_t(archive[p]) << 24 | archive[p + 1] << 16 | archive[p + 2] << 8 | archive[p + 3];
      uint32_t offset = uint32_t(archive[p + 4]) << 24 | archive[p + 5] << 16 | archive[p + 6] << 8 | archive[p + 7];
      p += 8;
      std::string name(reinterpret_cast<const char*>(&archive[p]));
      p += name.size() + 1;
      entries.push_back({name, {}});
      places.push_back({size, offset});
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      size_t start = p + places[i].second;
      if (start + places[i].first > archive.size()) continue;
      entries[i].data = Shortened(Bytes(archive.begin() + long(start), archive.begin() + long(start + places[i].first)));
    }
  }
  // One image of each kind the archive holds, and PCM of other layouts.
  bool tookAdpcm = false, tookPcm = false;
  std::vector<DarEntry> small;
  for (const DarEntry& e : entries) {
    if (e.data.size() < 36) continue;
    bool adpcm = e.data[20] == 2;
    if ((adpcm && tookAdpcm) || (!adpcm && tookPcm)) continue;
    (adpcm ? tookAdpcm : tookPcm) = true;
    Write(out / "wave_image", e.name, e.data);
    small.push_back(e);
  }
  WaveSpec stereo = PcmSpec(2, 16, 44100, Bytes(400, 0x40));
  WaveSpec listed = PcmSpec(1, 8, 11025, Silence(300));
  listed.chunksBefore = {{"LIST", Bytes(9, 'x')}, {"fact", {1, 0, 0, 0}}};
  listed.formatExtra = {0, 0};
  Write(out / "wave_image", "stereo16.wav", MakeWave(stereo));
  Write(out / "wave_image", "listed8.wav", MakeWave(listed));
  small.push_back({"s-other.wav", MakeWave(stereo)});
  Bytes dar;
  std::string error;
  if (EncodeDar(small, dar, error)) Write(out / "sound_archive", "short.dar", dar);
  if (EncodeDar({}, dar, error)) Write(out / "sound_archive", "empty.dar", dar);

  // Sample conversion: source and target format, then samples.
  struct Pair {
    const char* name;
    uint8_t fromChannels, fromBits;
    uint32_t fromRate;
    uint8_t toChannels, toBits;
    uint32_t toRate;
  };
  for (const Pair& c : {Pair{"same", 1, 8, 22050, 1, 8, 22050}, Pair{"down", 2, 16, 44100, 1, 8, 22050},
                        Pair{"up", 1, 16, 11025, 2, 16, 22050}, Pair{"wide", 1, 8, 8000, 2, 32, 48000}}) {
    Bytes in = {c.fromChannels, c.fromBits};
    PutBE(in, c.fromRate, 4);
    in.insert(in.end(), {c.toChannels, c.toBits});
    PutBE(in, c.toRate, 4);
    for (int i = 0; i < 64; ++i) in.push_back(uint8_t(i * 37));
    Write(out / "sample_conversion", c.name, in);
  }
}

// The score file just written, less its trailer: the target seals its
// inputs itself.
Bytes Unsealed(FuzzPlatform& platform, const char* name = ScoreFileName) {
  Bytes file = platform.files.files[name];
  file.resize(file.size() > SealTrailerSize ? file.size() - SealTrailerSize : 0);
  return file;
}

void StorageSeeds(const fs::path& source, const fs::path& out) {
  Bytes settings = Text("QUOR");
  PutBE(settings, 32, 2);
  PutBE(settings, 2, 2);
  for (uint32_t v : {240u, 320u, 0u, 100u, 0xFFFFFF9Cu, 0xFFFFFFFFu, 0xFFFFFFFFu, 22050u}) PutBE(settings, v, 4);
  Write(out / "settings_file", "vemra.prefs", settings);
  Write(out / "settings_file", "short.prefs", Bytes(settings.begin(), settings.begin() + 20));
  Bytes lower = settings;
  lower[0] = 'q';
  Write(out / "settings_file", "lowercase.prefs", lower);

  for (const std::string& body : {std::string("a"), std::string("Vemra's scores, sealed"), std::string(40, '\0')}) {
    char text[SealTrailerSize + 1];
    uint8_t trailer[SealTrailerSize];
    SealDigestText(body.data(), uint32_t(body.size()), text);
    ScrambleSealText(text, trailer);
    Bytes sealed = Joined(Text(body), Bytes(trailer, trailer + SealTrailerSize));
    Write(out / "sealed_file", "sealed" + std::to_string(body.size()), sealed);
  }
  Write(out / "sealed_file", "unsealed", Text("no trailer at all, just text"));

  Bytes data = Read(source / "data/data.bin");
  if (data.size() >= GameDataBodyBytes) {
    // Each board's block with the rest of the file as the loader hands it
    // over, cut after the block; the last board's rest is the trailer.
    for (uint32_t b = 0; b < BoardCount; ++b) {
      const auto start = data.begin() + long(b * BoardBlockBytes);
      const auto end = b + 1 < BoardCount ? start + long(BoardBlockBytes) : data.end();
      Write(out / "game_data_board", "board" + std::to_string(b) + ".block", Bytes(start, end));
    }
    data.resize(GameDataBodyBytes);
    Write(out / "game_data", "data.body", data);
    Write(out / "game_data", "board0.body", Bytes(data.begin(), data.begin() + BoardBlockBytes));
  }

  // The score file as the game first writes it, and with a player's entry.
  FuzzPlatform platform;
  static ScoreTables tables;
  FillDefaultScores(tables);
  if (WriteScoreFile(ScoreFileName, tables)) Write(out / "score_file", "defaults.dat", Unsealed(platform));
  std::strcpy(tables.boardTimes[7][0].name, "Ann");
  tables.boardTimes[7][0].isPlayerEntry = 1;
  tables.boardTimes[7][0].helpsUsed = 3;
  if (WriteScoreFile(ScoreFileName, tables)) Write(out / "score_file", "player.dat", Unsealed(platform));

  // A kept game of a small deal of its own: two pairs of one row taken,
  // the second put back, and the dead-end check's walk one pair on.
  static KeptGame kept;
  const int row[] = {1, 2, 2, 1, 0, 0, 3, 3};
  for (int x = 0; x < 8; ++x) kept.cells.cells[0][2][x] = static_cast<uint8_t>(row[x]);
  for (uint16_t v = 1; v < KeptFaceMapSize; ++v) kept.faceMap[v] = v;
  kept.history.pairs[0] = {{1, 3, 1}, {4, 3, 1}, 1};
  kept.history.pairs[1] = {{2, 3, 1}, {3, 3, 1}, 2};
  kept.history.removed = 1;
  kept.history.recorded = 2;
  SeedRandom(1);
  kept.random = randomGenerator;
  kept.deadEnd.walkFor = 1;
  kept.deadEnd.walkPairs = {{{1, 2, 0}, {2, 2, 0}}};
  kept.deadEnd.plan = {{{1, 2, 0}, {2, 2, 0}}, {{6, 2, 0}, {7, 2, 0}}};
  kept.deadEnd.planFor = 1;
  if (WriteKeptGame(KeptGameFileName, kept)) Write(out / "kept_game", "small.dat", Unsealed(platform, KeptGameFileName));

  Write(out / "headless_script", "every_command.txt",
        Text("# every command once\nwait 1000\nmove 120 160\ndown\nup\ntap 30 300\nkey 13\nkey Ctrl+Z\nkey Shift+A\n"
             "char a\nchar 65\nblur\nhide\nshow\nshot home.png\nstate state.json\nclose\n"));
  Write(out / "headless_script", "bad_line.txt", Text("wait 10\ntap 1\n"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vemra-fuzz-seeds SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path source = argv[1], out = argv[2];
  std::error_code error;
  if (!fs::is_regular_file(source / "data/data.bin", error)) {
    std::fprintf(stderr, "vemra-fuzz-seeds: %s holds no data/data.bin\n", source.c_str());
    return 1;
  }
  PictureSeeds(source, out);
  SoundSeeds(source, out);
  StorageSeeds(source, out);
  return 0;
}
