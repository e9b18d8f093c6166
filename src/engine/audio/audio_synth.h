// Sample work that needs no sound device: the placeholder tones that stand in for
// missing files, pitch resampling, and reading a file's length from its header (so
// that, without a device, a sound still lasts as long as it would have).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::audio_detail {

// Everything the mixer gets is interleaved signed 16-bit stereo.
constexpr int kChannels = 2;
constexpr double kPlaceholderSoundSeconds = 0.15;
constexpr double kPlaceholderMusicSeconds = 4.0;

// A pitch of its own for each name: 300 Hz to 1200 Hz, spread by a hash of the name.
double placeholder_frequency(std::string_view name);

// A soft blip: a sine with a little of its octave, a short rise and a smooth fall, so it
// neither clicks nor grates when it repeats.
std::vector<int16_t> placeholder_tone(double frequency, double seconds, int rate);
// A quiet looping pad for music: four notes of a chord picked by the name, each fading
// in and out, ending where it starts so the loop has no seam.
std::vector<int16_t> placeholder_music(std::string_view name, int rate);

// Plays `frame_count` stereo frames `pitch` times as fast (fewer frames for a higher
// pitch), by linear interpolation.
std::vector<int16_t> resample(const int16_t* frames, size_t frame_count, double pitch);

// Length in seconds from an Ogg Vorbis file's first and last bytes (`head` holding the
// identification header, `tail` the last page); nothing if they do not read as one.
std::optional<double> ogg_vorbis_length(std::string_view head, std::string_view tail);
// Length in seconds of a RIFF WAVE file from its header; nothing if it is not one.
std::optional<double> wav_length(std::string_view bytes);
// Length of a file on disk by its contents (Ogg Vorbis or WAVE); nothing otherwise.
std::optional<double> file_length(const std::string& path);

}  // namespace eng::audio_detail
