// The sound archive "sound.dar": the game's 17 effects and the undo sound,
// mono at 22,050 Hz. The short effects are synthesised here; the cheers and
// the spoken lines are voiced by espeak-ng and shaped here. Each is set to
// the loudness of its role (the loudest 400 ms, K-weighted, as libebur128
// measures it), so that a cheer stands above a spoken line, the match above
// the interface's clicks, and a wrong move never shouts. The spoken lines
// are stored as 8-bit PCM, the quieter synthesised effects as 16-bit PCM (8
// bits would leave their tails grainy), the cheers as Microsoft ADPCM
// (encoded by sox), so every decoding path of the engine is exercised by the
// real game.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/common/dar_writer.h"
#include "tools/common/loudness.h"
#include "tools/generate/art_common.h"
#include "tools/generate/generator.h"

namespace {

constexpr double Rate = 22050.0;
constexpr double Pi = 3.14159265358979323846;
constexpr double PeakLevel = 0.891;  // -1 dBFS: no effect goes above it

// The loudness of each role, in dB to full scale: the cheers loudest, then
// the spoken lines, the match (the game's reward), the transitions between
// screens, and quietest the interface's own sounds and the mild negatives.
constexpr double CheerLoudness = -14, SpokenLoudness = -16, MatchLoudness = -18, TransitionLoudness = -20,
                 InterfaceLoudness = -23;

using Wave = std::vector<double>;

size_t Frames(double seconds) { return size_t(seconds * Rate + 0.5); }
double Time(size_t i) { return double(i) / Rate; }

// Rises linearly over attack seconds, then decays with time constant tau.
double Pluck(double t, double attack, double tau) {
  double rise = attack > 0 ? std::min(t / attack, 1.0) : 1.0;
  return rise * std::exp(-t / tau);
}

// RBJ biquad, used as low-pass, high-pass or band-pass.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  void Set(int kind, double freq, double q) {
    double w = 2 * Pi * freq / Rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    if (kind == 0) {  // low-pass
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    } else if (kind == 1) {  // high-pass
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    } else {  // band-pass, 0 dB peak
      b0 = alpha, b1 = 0, b2 = -alpha;
    }
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  }
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};
constexpr int LowPass = 0, HighPass = 1, BandPass = 2;

// A struck resonance: a sine at freq decaying with tau, added from start on.
void AddMode(Wave& w, double start, double freq, double tau, double gain) {
  size_t from = Frames(start);
  for (size_t i = from; i < w.size(); ++i) {
    double t = Time(i - from);
    if (t > tau * 12) break;
    w[i] += gain * std::sin(2 * Pi * freq * t) * Pluck(t, 0.0004, tau);
  }
}

// A short burst of filtered noise: the contact of a strike.
void AddClick(Wave& w, double start, double length, int kind, double freq, double gain, ArtRandom& rng) {
  Biquad f;
  f.Set(kind, freq, 0.9);
  size_t from = Frames(start), n = Frames(length);
  for (size_t i = 0; i < n && from + i < w.size(); ++i) {
    double fade = 1.0 - double(i) / double(n);
    w[from + i] += gain * f.Run(rng.Signed()) * fade * fade;
  }
}

// A band-limited sawtooth.
double Saw(double p, double f) {
  double s = 0;
  for (int k = 1; k * f < 4500; ++k) s += std::sin(k * p) / k;
  return s;
}

// Softens both ends so no effect starts or stops with a click (the synthesised
// ones rise from silence by themselves), then scales to the loudness of its
// role; never beyond the peak level, which a role's loudness leaves room for.
void Finish(Wave& w, double loudness, double fadeIn = 0.0, double fadeOut = 0.006) {
  size_t in = std::min(Frames(fadeIn), w.size()), out = std::min(Frames(fadeOut), w.size());
  for (size_t i = 0; i < in; ++i) w[i] *= double(i) / double(in);
  for (size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= double(i) / double(out);
  double peak = 0;
  for (double s : w) peak = std::max(peak, std::fabs(s));
  if (peak > 0) {
    double gain = std::pow(10.0, (loudness - MaxMomentaryLoudness(w, Rate)) / 20.0);
    gain = std::min(gain, PeakLevel / peak);
    for (double& s : w) s *= gain;
  }
  // An even frame count keeps 8-bit data chunks even, so no pad byte is needed.
  if (w.size() % 2) w.push_back(0.0);
}

// Selecting a tile: a bright, rising two-step chirp.
Wave Blip() {
  Wave w(Frames(0.11));
  double p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    double f = 740 * std::pow(1.5, std::min(t / 0.022, 1.0));
    p += 2 * Pi * f / Rate;
    w[i] = (std::sin(p) + 0.22 * std::sin(2 * p)) * Pluck(t, 0.002, 0.038);
  }
  Finish(w, InterfaceLoudness);
  return w;
}

// A bubble popping: a fast upward sweep with a tiny snap at its start.
Wave Pop() {
  ArtRandom rng(0x90901);
  Wave w(Frames(0.09));
  double p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    double f = 260 * std::pow(5.8, std::min(t / 0.032, 1.0));
    p += 2 * Pi * f / Rate;
    w[i] = std::sin(p) * Pluck(t, 0.0015, 0.019);
  }
  AddClick(w, 0.0, 0.003, HighPass, 2500, 0.3, rng);
  Finish(w, InterfaceLoudness);
  return w;
}

// A page of boards sliding away: a wet splash with a falling gulp and droplets.
Wave Splosh() {
  ArtRandom rng(0x5105);
  Wave w(Frames(0.55));
  Biquad f;
  double p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    if (i % 16 == 0) f.Set(LowPass, 650 + 4200 * std::exp(-t / 0.07), 0.9);
    double noise = f.Run(rng.Signed()) * Pluck(t, 0.004, 0.12);
    double fg = 170 + 430 * std::exp(-t / 0.1);
    p += 2 * Pi * fg / Rate;
    double gulp = 0.55 * std::sin(p) * Pluck(t, 0.003, 0.075);
    w[i] = noise + gulp;
  }
  for (int d = 0; d < 7; ++d) {
    double start = 0.07 + 0.055 * d + 0.02 * rng.Unit();
    double f0 = 900 + 1300 * rng.Unit(), gain = 0.3 - 0.03 * d;
    size_t from = Frames(start);
    double q = 0;
    for (size_t i = from; i < w.size() && i < from + Frames(0.03); ++i) {
      double t = Time(i - from);
      q += 2 * Pi * f0 * (1 + 0.8 * t / 0.03) / Rate;
      w[i] += gain * std::sin(q) * Pluck(t, 0.001, 0.007);
    }
  }
  Finish(w, TransitionLoudness, 0.0, 0.03);
  return w;
}

// The idle clock's knock: a small wooden block.
Wave Tock() {
  ArtRandom rng(0x70c);
  Wave w(Frames(0.13));
  AddMode(w, 0.0, 760, 0.028, 1.0);
  AddMode(w, 0.0, 1810, 0.011, 0.45);
  AddMode(w, 0.0, 2960, 0.006, 0.25);
  AddClick(w, 0.0, 0.003, BandPass, 2600, 0.9, rng);
  Finish(w, InterfaceLoudness);
  return w;
}

// Help being worked out: a clock ticking five times, tick and tock alternating.
Wave Ticks() {
  ArtRandom rng(0x71c5);
  Wave w(Frames(0.72));
  for (int k = 0; k < 5; ++k) {
    double at = 0.14 * k, gain = 1.0 - 0.08 * k;
    double f = (k % 2) ? 2650 : 3150;
    AddMode(w, at, f, 0.0045, gain);
    AddMode(w, at, f * 1.73, 0.0025, 0.5 * gain);
    AddClick(w, at, 0.0015, HighPass, 3000, 0.6 * gain, rng);
  }
  Finish(w, InterfaceLoudness);
  return w;
}

// A tone that sounds for [start, start + length) with soft edges.
double Gate(double t, double start, double length, double edge) {
  if (t < start || t >= start + length) return 0;
  double a = std::min((t - start) / edge, 1.0), r = std::min((start + length - t) / edge, 1.0);
  return std::min(a, r);
}

// A note of sine partials (the fundamental, then each further harmonic at
// its gain) sounding in [start, start + length) with soft edges.
void AddNote(Wave& w, double start, double length, double freq, const std::vector<double>& partials, double gain) {
  size_t from = Frames(start), to = std::min(w.size(), Frames(start + length));
  for (size_t i = from; i < to; ++i) {
    double t = Time(i - from), s = 0;
    for (size_t k = 0; k < partials.size(); ++k) s += partials[k] * std::sin(2 * Pi * freq * double(k + 1) * t);
    w[i] += gain * s * Gate(t, 0.0, length, 0.02) * (1.0 - 0.35 * t / length);
  }
}

// Two faces that do not match: a soft, low "uh-uh", two round notes falling
// a fourth. A mild no, not an alarm.
Wave BadMove() {
  Wave w(Frames(0.29));
  AddNote(w, 0.0, 0.12, 294, {1.0, 0.3, 0.1}, 1.0);
  AddNote(w, 0.15, 0.14, 220, {1.0, 0.3, 0.1}, 1.0);
  Finish(w, InterfaceLoudness);
  return w;
}

// A tap on nothing: a short, nasal, higher buzz.
Wave BadSelect() {
  Wave w(Frames(0.17));
  Biquad f;
  f.Set(BandPass, 1100, 0.8);
  double p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    double freq = 240;
    p += 2 * Pi * freq / Rate;
    double tremolo = 0.7 + 0.3 * std::sin(2 * Pi * 38 * t);
    double body = Saw(p, freq) * Gate(t, 0.0, 0.16, 0.006) * tremolo;
    w[i] = 0.6 * body + f.Run(body);
  }
  Finish(w, InterfaceLoudness);
  return w;
}

// Help beaming in a hint: a shimmering upward sweep.
Wave Beamer() {
  ArtRandom rng(0xbea3);
  const double length = 1.0;
  Wave w(Frames(length));
  Biquad hiss;
  hiss.Set(HighPass, 4000, 0.7);
  double p = 0, q = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    double f = 230 * std::pow(2.0, 3.2 * t / length);
    p += 2 * Pi * f / Rate;
    q += 2 * Pi * f * 1.498 / Rate;
    double shimmer = 0.55 + 0.45 * std::sin(2 * Pi * (24 + 10 * t) * t);
    double env = std::min(t / 0.09, 1.0) * std::min((length - t) / 0.3, 1.0);
    double tone = std::sin(p) + 0.45 * std::sin(q) + 0.25 * std::sin(2.01 * p);
    w[i] = (tone * shimmer + 0.1 * hiss.Run(rng.Signed())) * env;
  }
  Finish(w, TransitionLoudness);
  return w;
}

// A plucked note: each partial (harmonic k + 1 at partials[k]) rings with its
// own decay, the higher ones dying sooner, as a struck bar or string does.
void AddPluck(Wave& w, double start, double freq, double tau, const std::vector<double>& partials, double gain) {
  for (size_t k = 0; k < partials.size(); ++k)
    AddMode(w, start, freq * double(k + 1), tau / double(k + 1), gain * partials[k]);
}

// A pair taken off, the game's reward: two bright plucked notes rising a
// fifth, ringing out over a third of a second.
Wave Matte() {
  Wave w(Frames(0.36));
  AddPluck(w, 0.0, 1046.5, 0.07, {1.0, 0.35, 0.12}, 0.8);
  AddPluck(w, 0.065, 1568.0, 0.09, {1.0, 0.3, 0.08}, 1.0);
  Finish(w, MatchLoudness, 0.0, 0.03);
  return w;
}

// A move taken back: a soft falling glide, the selection's chirp undone.
Wave Undo() {
  Wave w(Frames(0.16));
  double p = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    double t = Time(i);
    double f = 880 / std::pow(1.5, std::min(t / 0.05, 1.0));
    p += 2 * Pi * f / Rate;
    w[i] = (std::sin(p) + 0.15 * std::sin(2 * p)) * Pluck(t, 0.006, 0.05);
  }
  Finish(w, InterfaceLoudness, 0.0, 0.02);
  return w;
}

// -- Spoken lines --------------------------------------------------------

struct Voice {
  const char* variant;  // espeak-ng voice, e.g. "en-us+m3"
  int pitch;            // 0..99
  int speed;            // words per minute
  double delay;         // seconds, when layered into a crowd
  double gain;
  double swell = 0;     // semitones the pitch rises to halfway and falls back from
};

// Reads the samples of a 16-bit PCM mono WAVE file as written by espeak-ng.
bool ReadWave16(const std::string& path, Wave& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
    error = "speech output " + path + " is not a WAVE file";
    return false;
  }
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    size_t len = u32(at + 4);
    if (id == "fmt " && (b[at + 8 + 2] != 1 || u32(at + 8 + 4) != uint32_t(Rate) || b[at + 8 + 14] != 16)) {
      error = "speech output is not 16-bit mono at 22,050 Hz";
      return false;
    }
    if (id == "data") {
      // espeak-ng writing to a file leaves the length open; take what is there.
      size_t end = std::min(b.size(), at + 8 + len);
      out.clear();
      for (size_t i = at + 8; i + 1 < end; i += 2) out.push_back(int16_t(b[i] | b[i + 1] << 8) / 32768.0);
      return true;
    }
    at += 8 + len;
  }
  error = "speech output has no data";
  return false;
}

bool Speak(const std::string& work, const std::string& text, const Voice& v, Wave& out, std::string& error) {
  std::string file = work + "/speech.wav";
  std::string cmd = "espeak-ng -v " + std::string(v.variant) + " -p " + std::to_string(v.pitch) + " -s " +
                    std::to_string(v.speed) + " -a 180 -w " + ShellQuote(file) + " " + ShellQuote(text) +
                    " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    error = "espeak-ng failed (is it installed?)";
    return false;
  }
  return ReadWave16(file, out, error);
}

// Drops the quiet lead-in and tail, keeping a few milliseconds of each.
void TrimSilence(Wave& w) {
  double peak = 0;
  for (double s : w) peak = std::max(peak, std::fabs(s));
  double floor = peak * 0.02;
  size_t first = 0, last = w.size();
  while (first < w.size() && std::fabs(w[first]) < floor) ++first;
  while (last > first && std::fabs(w[last - 1]) < floor) --last;
  size_t pad = Frames(0.008);
  first = first > pad ? first - pad : 0;
  last = std::min(w.size(), last + pad);
  w = Wave(w.begin() + long(first), w.begin() + long(last));
}

// Bends the pitch of a line up by swell semitones at its middle and back down,
// by reading it at a varying rate: a cheer that swells instead of a flat tone.
Wave Swell(const Wave& w, double swell) {
  if (swell == 0 || w.size() < 2) return w;
  Wave out;
  double pos = 0, n = double(w.size());
  while (pos < n - 1) {
    size_t i = size_t(pos);
    double frac = pos - double(i);
    out.push_back(w[i] * (1 - frac) + w[i + 1] * frac);
    double shape = std::sin(Pi * pos / n);
    pos += std::pow(2.0, swell * shape / 12.0);
  }
  return out;
}

// One line spoken by each voice, the voices layered (a crowd when there are
// several), with a light room echo.
bool Spoken(const std::string& work, const std::string& text, const std::vector<Voice>& voices, double echo,
            double loudness, Wave& out, std::string& error) {
  out.clear();
  for (const Voice& v : voices) {
    Wave one;
    if (!Speak(work, text, v, one, error)) return false;
    TrimSilence(one);
    one = Swell(one, v.swell);
    size_t at = Frames(v.delay);
    if (out.size() < at + one.size()) out.resize(at + one.size(), 0.0);
    for (size_t i = 0; i < one.size(); ++i) out[at + i] += v.gain * one[i];
  }
  if (echo > 0) {
    size_t d1 = Frames(0.043), d2 = Frames(0.071);
    out.resize(out.size() + d2 + Frames(0.08), 0.0);
    for (size_t i = out.size(); i-- > 0;) {
      double s = out[i];
      if (i >= d1) s += echo * out[i - d1];
      if (i >= d2) s += 0.6 * echo * out[i - d2];
      out[i] = s;
    }
  }
  Finish(out, loudness, 0.004, 0.04);
  return true;
}

// -- WAVE images ---------------------------------------------------------

void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> WaveImage(const Wave& w, int bits) {
  uint32_t align = uint32_t(bits / 8), dataSize = uint32_t(w.size()) * align;
  std::vector<uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  PutLe(b, 36 + dataSize, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);  // PCM
  PutLe(b, 1, 2);  // mono
  PutLe(b, uint32_t(Rate), 4);
  PutLe(b, uint32_t(Rate) * align, 4);
  PutLe(b, align, 2);
  PutLe(b, uint32_t(bits), 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe(b, dataSize, 4);
  for (double s : w) {
    double c = std::max(-1.0, std::min(1.0, s));
    if (bits == 8) {
      b.push_back(uint8_t(std::lround(128.0 + c * 127.0)));
    } else {
      PutLe(b, uint32_t(uint16_t(int16_t(std::lround(c * 32767.0)))), 2);
    }
  }
  return b;
}

// Microsoft ADPCM through sox, from a 16-bit image written to the work folder.
bool AdpcmImage(const std::string& work, const Wave& w, std::vector<uint8_t>& image, std::string& error) {
  std::string in = work + "/adpcm-in.wav", out = work + "/adpcm-out.wav";
  std::vector<uint8_t> pcm = WaveImage(w, 16);
  {
    std::ofstream f(in, std::ios::binary);
    f.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size()));
    if (!f) {
      error = "cannot write " + in;
      return false;
    }
  }
  // -R: repeatable output; -D: no dither, so the same input gives the same bytes.
  std::string cmd = "sox -R -D -V1 " + ShellQuote(in) + " -e ms-adpcm " + ShellQuote(out) + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    error = "sox failed to encode ADPCM (is it installed?)";
    return false;
  }
  std::ifstream f(out, std::ios::binary);
  image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (image.size() < 60) {
    error = "sox wrote no ADPCM file";
    return false;
  }
  return true;
}

bool MakeSounds(const std::string& outDir, std::string& error) {
  namespace fs = std::filesystem;
  const std::string work = OutPath(outDir, ".sound-work");
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) {
    error = "cannot create " + work;
    return false;
  }

  enum Storage { Pcm8, Pcm16, Adpcm };
  struct Entry {
    const char* name;
    Wave wave;
    Storage storage;
  };
  std::vector<Entry> entries;
  auto add = [&](const char* name, Wave w, Storage storage) { entries.push_back({name, std::move(w), storage}); };

  Wave w;
  bool ok = true;
  // Cheers: small crowds of voices a few milliseconds apart.
  ok = ok && Spoken(work, "yee haaa!",
                    {{"en-us+m3", 75, 150, 0.0, 1.0, 3}, {"en-us+m7", 60, 140, 0.025, 0.7, 2.5},
                     {"en-us+f2", 80, 155, 0.045, 0.6, 3.5}},
                    0.18, CheerLoudness, w, error);
  if (ok) add("s-yeehaa.wav", w, Adpcm);
  ok = ok && Spoken(work, "hoo ray!",
                    {{"en-us+m3", 65, 150, 0.0, 1.0}, {"en-us+f3", 78, 145, 0.03, 0.7},
                     {"en-us+m1", 48, 155, 0.05, 0.75}, {"en-us+f1", 70, 140, 0.075, 0.55}},
                    0.2, CheerLoudness, w, error);
  if (ok) add("s-hooray.wav", w, Adpcm);
  ok = ok && Spoken(work, "ooooooh",
                    {{"en-us+m3", 50, 85, 0.0, 1.0, 4}, {"en-us+f2", 68, 80, 0.04, 0.7, 5},
                     {"en-us+m1", 38, 90, 0.07, 0.7, 3.5}, {"en-us+f4", 60, 82, 0.1, 0.5, 4.5}},
                    0.22, SpokenLoudness, w, error);
  if (ok) add("s-oooooo.wav", w, Adpcm);
  ok = ok && Spoken(work, "Game over.", {{"en-us+m1", 30, 120, 0.0, 1.0}}, 0.15, SpokenLoudness, w, error);
  if (ok) add("s-gameover.wav", w, Pcm8);
  ok = ok && Spoken(work, "Bye bye!", {{"en-us+f3", 62, 150, 0.0, 1.0}}, 0.12, SpokenLoudness, w, error);
  if (ok) add("s-bye.wav", w, Pcm8);
  ok = ok && Spoken(work, "Help is available.", {{"en-us+m3", 50, 155, 0.0, 1.0}}, 0.1, SpokenLoudness, w, error);
  if (ok) add("s-helpavailable.wav", w, Pcm8);
  ok = ok && Spoken(work, "Nothing left to match!", {{"en-us+m3", 46, 150, 0.0, 1.0}}, 0.1, SpokenLoudness, w, error);
  if (ok) add("s-nothingleft.wav", w, Pcm8);
  ok = ok && Spoken(work, "Score saved!", {{"en-us+m3", 55, 150, 0.0, 1.0}}, 0.1, SpokenLoudness, w, error);
  if (ok) add("s-savescore.wav", w, Pcm8);
  if (ok) {
    add("s-blip.wav", Blip(), Pcm16);
    add("s-pop.wav", Pop(), Pcm16);
    add("s-splosh.wav", Splosh(), Pcm16);
    add("s-tock.wav", Tock(), Pcm16);
    add("s-ticks.wav", Ticks(), Pcm16);
    add("s-badmove.wav", BadMove(), Pcm16);
    add("s-badselect.wav", BadSelect(), Pcm16);
    add("s-beamer.wav", Beamer(), Pcm16);
    add("s-matte.wav", Matte(), Pcm16);
    add("s-undo.wav", Undo(), Pcm16);
  }

  std::vector<DarEntry> dar;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    DarEntry e{entries[i].name, {}};
    if (entries[i].storage == Adpcm)
      ok = AdpcmImage(work, entries[i].wave, e.data, error);
    else
      e.data = WaveImage(entries[i].wave, entries[i].storage == Pcm8 ? 8 : 16);
    dar.push_back(std::move(e));
  }
  fs::remove_all(work, ec);
  if (!ok) return false;
  return WriteDar(OutPath(outDir, "sound.dar"), dar, error);
}

Generator soundGenerator{"sound", "sound.dar  the sound effects (needs sox and espeak-ng)", MakeSounds};

}  // namespace
