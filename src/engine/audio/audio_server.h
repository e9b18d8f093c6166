// Audio: the server (device, buses, streams, voices) and the players that are nodes
// of the tree. The server opens the sound device through SDL_mixer; without one
// (no sound card, or the device not asked for) everything works the same and plays
// nothing: voices then end by the engine clock after their stream's length, so the
// players' `finished` comes when it would have. Buses ("Master", "Music", "Effect")
// carry a volume in dB and a mute; a player's loudness is its own volume, its bus's and
// Master's, and a positional player's distance from the listener. A fixed number of
// voices play at once; a new one past that takes over the oldest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/clock.h"
#include "engine/core/math.h"

struct Mix_Chunk;

namespace eng {

struct AudioOptions {
  // Relative stream paths are read from here.
  std::string asset_root;
  // False keeps the device closed: deterministic headless runs, tests.
  bool open_device = true;
  int frequency = 44100;
  // Voices that can sound at once.
  int voices = 32;
  // Samples per device buffer: lower reacts sooner, higher is safer against gaps.
  int buffer_samples = 1024;
  // Tried in order for a path given without an extension.
  std::vector<std::string> extensions = {".ogg", ".wav"};
};

// A playing sound, as the server handed it out. Stale handles (the voice ended, was
// stopped or taken over) simply read as not playing.
struct Voice {
  uint64_t server = 0;
  int slot = -1;
  uint32_t serial = 0;
  bool valid() const { return server != 0 && slot >= 0; }
};

// How loud a voice is: the player's volume and bus, and a gain and pan of its own (a
// positional player's distance and side).
struct VoiceMix {
  std::string bus = "Master";
  double volume_db = 0.0;
  double gain = 1.0;  // 0 .. 1
  double pan = 0.0;   // -1 left .. 1 right
};

double db_to_linear(double db);
double linear_to_db(double linear);

class AudioServer {
 public:
  explicit AudioServer(AudioOptions options = {});
  ~AudioServer();
  AudioServer(const AudioServer&) = delete;
  AudioServer& operator=(const AudioServer&) = delete;

  // The server most recently made and still alive; players play through it.
  static AudioServer* current();

  bool has_device() const { return device_; }
  int voice_limit() const { return static_cast<int>(slots_.size()) - 1; }
  const AudioOptions& options() const { return opt_; }

  // --- buses
  // A new bus sends to `send` (Master when empty or unknown); its index, or the existing
  // one's when the name is taken.
  int add_bus(const std::string& name, const std::string& send = "Master");
  int bus_count() const { return static_cast<int>(buses_.size()); }
  // -1 for an unknown name.
  int bus_index(std::string_view name) const;
  const std::string& bus_name(int index) const;
  // False for an unknown bus.
  bool set_bus_volume_db(std::string_view bus, double db);
  double bus_volume_db(std::string_view bus) const;
  bool set_bus_mute(std::string_view bus, bool mute);
  bool is_bus_mute(std::string_view bus) const;
  // The bus's linear gain through its sends up to Master; 0 when any of them is muted.
  // An unknown bus is Master.
  double bus_gain(std::string_view bus) const;

  // --- streams, cached by path
  // A path without an extension tries `extensions` in order. A missing file gives a
  // placeholder (a tone of the name's own pitch); the first missing file is logged, the
  // others only counted. A file that does not decode gives a placeholder and a warning.
  std::shared_ptr<AudioStream> load_sound(const std::string& path);
  std::shared_ptr<AudioStream> load_music(const std::string& path);
  size_t cached_streams() const { return cache_.size(); }
  int missing_files() const { return missing_; }

  // --- the listener of positional players
  // Set, it overrides the default: the centre of the tree's view.
  void set_listener_position(Vec2 p) { listener_ = p; }
  void clear_listener_position() { listener_.reset(); }
  std::optional<Vec2> listener_position() const { return listener_; }

  // --- voices (the players use these)
  // Starts `stream` at `from` seconds, `pitch` times as fast. An invalid handle when
  // there is nothing to play.
  Voice play(const std::shared_ptr<AudioStream>& stream, const VoiceMix& mix, double pitch = 1.0, double from = 0.0);
  // Whether the voice still sounds. Polling is what notices a voice has ended.
  bool is_playing(const Voice& v);
  void stop(const Voice& v);
  void set_mix(const Voice& v, const VoiceMix& mix);
  // The loudness the mixer was given for the voice, 0 .. 1 (0 for a stale handle).
  double applied_volume(const Voice& v) const;
  double applied_pan(const Voice& v) const;
  // Seconds from the voice's start to its end at its pitch (one pass for a loop).
  double voice_duration(const Voice& v) const;
  // Voices sounding now.
  int playing_voices();

 private:
  struct Slot {
    std::shared_ptr<AudioStream> stream;
    std::shared_ptr<audio_detail::PcmBuffer> pcm;  // kept alive while the mixer reads it
    std::unique_ptr<Mix_Chunk> part;               // a chunk that starts past the beginning
    VoiceMix mix;
    int bus = 0;
    double applied = 0.0;
    double pan = 0.0;
    double duration = 0.0;
    Nanos ends_at = 0;
    uint64_t started = 0;
    uint32_t serial = 0;
    bool active = false;
    bool loops = false;
    bool rejoin_loop = false;  // begun past the start: loops from the start once it ends
  };

  std::shared_ptr<AudioStream> load(const std::string& path, StreamKind kind);
  std::string resolve(const std::string& path) const;
  void make_placeholder(AudioStream& s) const;
  std::shared_ptr<audio_detail::PcmBuffer> pcm_for(AudioStream& s, double pitch);
  Slot* slot_of(const Voice& v);
  const Slot* slot_of(const Voice& v) const;
  int free_slot();
  void release(int slot);
  bool still_sounding(int slot);
  void apply_mix(int slot);
  void apply_all();
  double bus_gain(int index) const;
  bool is_music_slot(int slot) const { return slot == static_cast<int>(slots_.size()) - 1; }

  struct Bus {
    std::string name;
    double volume_db = 0.0;
    int send = -1;
    bool mute = false;
  };

  AudioOptions opt_;
  uint64_t id_ = 0;
  bool device_ = false;
  bool inited_audio_ = false;
  int rate_ = 44100;
  std::vector<Bus> buses_;
  std::vector<Slot> slots_;  // one per voice, then the music slot
  std::unordered_map<std::string, std::shared_ptr<AudioStream>> cache_;
  int missing_ = 0;
  std::optional<Vec2> listener_;
  uint64_t started_counter_ = 0;
  uint64_t variant_clock_ = 0;
  AudioServer* previous_ = nullptr;
};

}  // namespace eng
