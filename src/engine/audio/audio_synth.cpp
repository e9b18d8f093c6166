#include "engine/audio/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/math.h"
#include "engine/core/rng.h"

namespace eng::audio_detail {
namespace {

// Goes through unsigned char because a plain char of 0x80 or more may be negative and would smear
// ones over the higher bytes. The caller guarantees four readable bytes.
uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}
uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(u[0] | (u[1] << 8));
}
uint64_t le64(const char* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

// Clamping first keeps the scaled value inside 16 bits; 1.0 becomes 32767 and -1.0 becomes -32767,
// so the two halves of a wave stay symmetric.
int16_t to_sample(double v) {
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

void push_stereo(std::vector<int16_t>& out, double v) {
  int16_t s = to_sample(v);
  out.push_back(s);
  out.push_back(s);
}

}  // namespace

// A remainder of 0 gives 300 Hz, 1200 gives 600 Hz, and 2399 lands just under 1200 Hz.
double placeholder_frequency(std::string_view name) {
  uint32_t h = hash32(name);
  // Two octaves split into 2400 cents: close names land far apart, equal names alike.
  return 300.0 * std::pow(2.0, static_cast<double>(h % 2400u) / 1200.0);
}

std::vector<int16_t> placeholder_tone(double frequency, double seconds, int rate) {
  const size_t n = seconds > 0.0 && rate > 0 ? static_cast<size_t>(std::lround(seconds * rate)) : 0;
  std::vector<int16_t> out;
  out.reserve(n * kChannels);
  const double attack = 0.008;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double x = static_cast<double>(i) / static_cast<double>(n);  // 0 .. 1 over the tone
    double rise = t < attack ? t / attack : 1.0;
    double fall = (1.0 - x) * (1.0 - x);
    // Dividing by 1.3, the sum of the two amplitudes, keeps the wave within -1 .. 1, so the 0.3
    // below is the real ceiling on loudness.
    double wave = (std::sin(kTau * frequency * t) + 0.3 * std::sin(2.0 * kTau * frequency * t)) / 1.3;
    push_stereo(out, 0.3 * rise * fall * wave);
  }
  return out;
}

std::vector<int16_t> placeholder_music(std::string_view name, int rate) {
  const uint32_t h = hash32(name);
  const double root = 110.0 * std::pow(2.0, static_cast<double>(h % 12u) / 12.0);
  const bool minor = (h >> 8) & 1u;
  const double steps[4] = {0.0, minor ? 3.0 : 4.0, 7.0, 12.0};
  const double seconds = kPlaceholderMusicSeconds;
  const size_t n = static_cast<size_t>(std::lround(seconds * rate));
  // A whole number of drone cycles in the loop, so its end meets its start.
  const double drone = std::round(root * seconds) / seconds;
  std::vector<int16_t> out;
  out.reserve(n * kChannels);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    int note = std::min(3, static_cast<int>(t));  // one note a second
    double local = t - note;
    double env = std::sin(kPi * local);
    env *= env;  // zero at both ends of each note: no clicks between them
    // The chord sits an octave above the drone: a root of 110 Hz with a step of 12 plays 440 Hz.
    double f = 2.0 * root * std::pow(2.0, steps[note] / 12.0);
    double v = 0.5 * std::sin(kTau * drone * t) + env * std::sin(kTau * f * t);
    push_stereo(out, 0.12 * v);
  }
  return out;
}

std::vector<int16_t> resample(const int16_t* frames, size_t frame_count, double pitch) {
  std::vector<int16_t> out;
  if (frame_count == 0 || !(pitch > 0.0)) return out;
  // The last output frame must not read past the input: 5 frames at pitch 2 give floor(4 / 2) + 1
  // = 3, taken at positions 0, 2 and 4; at pitch 0.5 they give 9.
  const size_t n = static_cast<size_t>(std::floor(static_cast<double>(frame_count - 1) / pitch)) + 1;
  out.resize(n * kChannels);
  for (size_t i = 0; i < n; ++i) {
    double pos = static_cast<double>(i) * pitch;
    size_t a = std::min(static_cast<size_t>(pos), frame_count - 1);
    size_t b = std::min(a + 1, frame_count - 1);
    double frac = pos - static_cast<double>(a);
    for (int c = 0; c < kChannels; ++c) {
      double va = frames[a * kChannels + c];
      double vb = frames[b * kChannels + c];
      out[i * kChannels + c] = static_cast<int16_t>(std::lround(va + (vb - va) * frac));
    }
  }
  return out;
}

std::optional<double> ogg_vorbis_length(std::string_view head, std::string_view tail) {
  // First page: "OggS", version, flags, granule, serial, sequence, crc, segment count,
  // the segment table, then the identification packet "\x01vorbis".
  if (head.size() < 28 || head.substr(0, 4) != "OggS") return std::nullopt;
  const size_t segs = static_cast<unsigned char>(head[26]);
  const size_t packet = 27 + segs;
  // 16 bytes cover the packet type, "vorbis", a 4-byte version, one channel byte and the 4-byte
  // sample rate, which therefore starts 12 bytes in.
  if (head.size() < packet + 16) return std::nullopt;
  if (head[packet] != 1 || head.substr(packet + 1, 6) != "vorbis") return std::nullopt;
  const uint32_t rate = le32(head.data() + packet + 12);
  if (rate == 0) return std::nullopt;
  // The last page that ends a packet carries the stream's final sample position.
  for (size_t pos = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; pos-- > 0;) {
    if (tail.compare(pos, 4, "OggS") != 0 || tail[pos + 4] != 0) continue;
    uint64_t granule = le64(tail.data() + pos + 6);
    // All ones marks a page on which no packet ends, so the search goes on to an earlier page.
    if (granule == ~0ull) continue;
    if (granule == 0) return std::nullopt;
    return static_cast<double>(granule) / rate;
  }
  return std::nullopt;
}

std::optional<double> wav_length(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  uint32_t byte_rate = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(pos, 4);
    uint32_t size = le32(bytes.data() + pos + 4);
    size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= bytes.size()) {
      byte_rate = le32(bytes.data() + body + 8);
      if (byte_rate == 0) {
        // Some writers leave it out: rebuild it from rate, channels and sample size.
        byte_rate = le32(bytes.data() + body + 4) * le16(bytes.data() + body + 2) * (le16(bytes.data() + body + 14) / 8);
      }
    } else if (id == "data") {
      if (byte_rate == 0) return std::nullopt;
      // Uses the size the chunk header declares, so the samples need not be in `bytes`: 352800
      // bytes at 176400 per second is 2 seconds.
      return static_cast<double>(size) / byte_rate;
    }
    pos = body + size + (size & 1u);  // chunks are padded to an even size
  }
  return std::nullopt;
}

std::optional<double> file_length(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return std::nullopt;
  // An Ogg page is at most 65307 bytes, so this much from the end of a file reaches the header of
  // a page that closes it.
  const std::streamoff window = 64 * 1024;
  std::string head(static_cast<size_t>(std::min(size, window)), '\0');
  in.seekg(0);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (head.compare(0, 4, "RIFF") == 0) return wav_length(head);
  if (head.compare(0, 4, "OggS") != 0) return std::nullopt;
  std::string tail(static_cast<size_t>(std::min(size, window)), '\0');
  in.seekg(size - static_cast<std::streamoff>(tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return ogg_vorbis_length(head, tail);
}

}  // namespace eng::audio_detail
