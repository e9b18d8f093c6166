// Shared by the audio tests: a scratch folder, WAVE files written on the spot, and a
// tree whose frames also give a real sound device time to play.
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

#include "support/temp_dir.h"

namespace audio_test {

using test_support::TempDir;

inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// A 16-bit PCM WAVE file holding a quiet sine.
inline std::string wav_bytes(int rate, int channels, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * rate));
  const uint32_t data = frames * channels * 2;
  std::string s = "RIFF";
  put32(s, 36 + data);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, 1);
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(rate));
  put32(s, static_cast<uint32_t>(rate * channels * 2));
  put16(s, static_cast<uint16_t>(channels * 2));
  put16(s, 16);
  s += "data";
  put32(s, data);
  for (uint32_t i = 0; i < frames; ++i) {
    int16_t v = static_cast<int16_t>(3000 * std::sin(i * 0.05));
    for (int c = 0; c < channels; ++c) put16(s, static_cast<uint16_t>(v));
  }
  return s;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Frames of 1/60 s until `done` holds. With a device the sound plays in real time, so
// each frame also waits a little; either way the wait is bounded.
inline bool run_until(eng::MainLoop& loop, bool real_time, const std::function<bool()>& done,
                      double max_seconds = 3.0) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100000; ++i) {
    if (done()) return true;
    loop.iteration(1.0 / 60);
    if (real_time) SDL_Delay(2);
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (real_time ? spent > max_seconds : i > max_seconds * 60) break;
  }
  return done();
}

}  // namespace audio_test
