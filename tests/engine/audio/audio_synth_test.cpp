/*
 * Checks the placeholder sounds, the resampler and the header parsing that gives a sound file's
 * length. Samples are interleaved stereo int16, so frame i sits at 2 * i and 2 * i + 1, and sizes
 * are halved to count frames. The length tests build Ogg pages and WAVE bytes in memory, feed them
 * to the parsers, then write the same bytes to a scratch folder for file_length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "audio_test_util.h"
#include "engine/audio/audio_synth.h"

using namespace eng::audio_detail;

namespace {

TEST(Placeholder, EachNameHasItsOwnSteadyPitch) {
  const char* names[] = {"click", "hover", "lv_up", "shop", "box", "pick1", "pick2", "sound_bomb", "battle_hurt"};
  std::set<double> seen;
  for (const char* n : names) {
    double f = placeholder_frequency(n);
    EXPECT_GE(f, 300.0);
    EXPECT_LT(f, 1200.0);
    // Asking twice must give exactly the same double; the set below also compares exactly, so two
    // names with equal pitch would shrink it.
    EXPECT_EQ(f, placeholder_frequency(n));
    seen.insert(f);
  }
  EXPECT_EQ(seen.size(), std::size(names));
}

TEST(Placeholder, ToneIsShortSoftAndStereo) {
  const int rate = 44100;
  std::vector<int16_t> t = placeholder_tone(440.0, kPlaceholderSoundSeconds, rate);
  const size_t frames = t.size() / 2;
  // 0.15 s at 44100 Hz is 6615 frames, so this fails if kPlaceholderSoundSeconds changes without
  // it.
  EXPECT_EQ(frames, static_cast<size_t>(std::lround(0.15 * rate)));
  int peak = 0;
  for (size_t i = 0; i < frames; ++i) {
    EXPECT_EQ(t[2 * i], t[2 * i + 1]);
    peak = std::max(peak, std::abs(static_cast<int>(t[2 * i])));
  }
  EXPECT_GT(peak, 4000);   // audible
  EXPECT_LT(peak, 16000);  // not harsh
  // Soft edges: it rises from and falls back to silence.
  auto level = [&](size_t from, size_t to) {
    // Peak over the half-open frame range, left channel only, since both channels were just found
    // equal.
    int m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(static_cast<int>(t[2 * i])));
    return m;
  };
  EXPECT_LT(level(0, 20), peak / 4);
  EXPECT_LT(level(frames - 100, frames), peak / 50);

  std::vector<int16_t> m = placeholder_music("bgm_main", rate);
  EXPECT_EQ(m.size() / 2, static_cast<size_t>(kPlaceholderMusicSeconds * rate));
  // The loop joins without a jump.
  EXPECT_LT(std::abs(m[m.size() - 2] - m[0]), 400);
}

TEST(Resample, PitchChangesTheLengthAndInterpolates) {
  std::vector<int16_t> in;
  for (int i = 0; i < 100; ++i) {
    in.push_back(static_cast<int16_t>(i * 10));
    in.push_back(static_cast<int16_t>(-i * 10));
  }
  // Pitch is the step through the input: at 2.0, output frame 10 reads input frame 20, whose left
  // sample is 200.
  std::vector<int16_t> up = resample(in.data(), 100, 2.0);
  ASSERT_EQ(up.size() / 2, 50u);
  EXPECT_EQ(up[2 * 10], 200);
  EXPECT_EQ(up[2 * 10 + 1], -200);
  std::vector<int16_t> down = resample(in.data(), 100, 0.5);
  // Steps of 0.5 from frame 0 to the last frame, 99, make 199 positions; a 200th would have no
  // later frame to blend with.
  ASSERT_EQ(down.size() / 2, 199u);
  EXPECT_EQ(down[2 * 3], 15);  // half way between frames 1 and 2
  EXPECT_EQ(resample(in.data(), 100, 1.0), in);
  EXPECT_TRUE(resample(in.data(), 0, 1.0).empty());
}

// Builds a page with a single segment, whose length must fit one lacing byte below 255. The
// checksum stays zero.
std::string ogg_page(uint64_t granule, const std::string& payload) {
  std::string p = "OggS";
  p.push_back(0);  // version
  p.push_back(0);  // flags
  for (int i = 0; i < 8; ++i) p.push_back(static_cast<char>((granule >> (8 * i)) & 0xFF));
  p.append(12, '\0');  // serial, sequence, crc
  p.push_back(1);
  p.push_back(static_cast<char>(payload.size()));
  return p + payload;
}

TEST(FileLength, ReadsOggAndWaveHeaders) {
  std::string id = "\x01vorbis";
  audio_test::put32(id, 0);  // version
  id.push_back(2);           // channels
  audio_test::put32(id, 48000);
  id.append(15, '\0');
  // The length comes from the last page with a real granule: 120000 / 48000 = 2.5 s. An all-ones
  // granule means no position, so the closing page must be passed over.
  const std::string ogg = ogg_page(0, id) + ogg_page(~0ull, "middle") + ogg_page(96000 + 24000, "end") +
                          ogg_page(~0ull, "no granule");
  ASSERT_TRUE(ogg_vorbis_length(ogg, ogg).has_value());
  EXPECT_DOUBLE_EQ(*ogg_vorbis_length(ogg, ogg), 2.5);
  // The first argument supplies the identification header, the second the pages searched for the
  // end position; either one failing gives no length.
  EXPECT_FALSE(ogg_vorbis_length("OggS", ogg).has_value());
  EXPECT_FALSE(ogg_vorbis_length(ogg_page(0, "\x01opus..........."), ogg).has_value());
  EXPECT_FALSE(ogg_vorbis_length(ogg, "no pages here").has_value());

  const std::string wav = audio_test::wav_bytes(8000, 2, 0.5);
  EXPECT_DOUBLE_EQ(*wav_length(wav), 0.5);
  EXPECT_FALSE(wav_length("RIFF....WAVE").has_value());
  EXPECT_FALSE(wav_length(wav.substr(0, 30)).has_value());  // cut inside "fmt "

  audio_test::TempDir dir;
  audio_test::write_file(dir.file("a.ogg"), ogg);
  audio_test::write_file(dir.file("b.wav"), wav);
  audio_test::write_file(dir.file("c.mp3"), "ID3 and whatever");
  // value_or(0) turns a missing length into a failed comparison instead of reading an empty
  // optional.
  EXPECT_DOUBLE_EQ(file_length(dir.file("a.ogg")).value_or(0), 2.5);
  EXPECT_DOUBLE_EQ(file_length(dir.file("b.wav")).value_or(0), 0.5);
  EXPECT_FALSE(file_length(dir.file("c.mp3")).has_value());
  EXPECT_FALSE(file_length(dir.file("none.ogg")).has_value());
}

}  // namespace
