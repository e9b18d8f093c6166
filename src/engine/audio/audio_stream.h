// A sound or a piece of music, loaded once by the audio server and shared by every
// player that plays it. A stream whose file is missing is a placeholder: a generated
// tone for a sound, a quiet looping pad for music.
#pragma once

#include <map>
#include <memory>
#include <string>

struct _Mix_Music;

namespace eng {

enum class StreamKind { Sound, Music };

namespace audio_detail {
struct PcmBuffer;
}

class AudioStream {
 public:
  AudioStream(std::string path, std::string name, StreamKind kind);
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // As the game asked for it, and the bare name (file name without folder or extension).
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  // The file it was read from; empty for a placeholder.
  const std::string& file() const { return file_; }
  StreamKind kind() const { return kind_; }
  bool is_placeholder() const { return placeholder_; }
  // Seconds at normal pitch; 0 when it could not be told.
  double length() const { return length_; }
  // Music loops by default, sounds do not.
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  // Music read from a file is streamed from disk: it plays in the single music slot,
  // one at a time, and ignores pitch.
  bool is_streamed() const { return streamed_; }

 private:
  friend class AudioServer;

  std::string path_;
  std::string name_;
  std::string file_;
  StreamKind kind_;
  double length_ = 0.0;
  bool loop_ = false;
  bool placeholder_ = false;
  bool streamed_ = false;
  // Decoded samples in the mixer's format (only while a device is open).
  std::shared_ptr<audio_detail::PcmBuffer> pcm_;
  // Resampled copies by pitch bucket, with the use stamp that decides which goes first.
  struct Variant {
    std::shared_ptr<audio_detail::PcmBuffer> pcm;
    uint64_t used = 0;
  };
  std::map<int, Variant> variants_;
  _Mix_Music* music_ = nullptr;
};

}  // namespace eng
