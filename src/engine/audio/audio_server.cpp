/*
 * Loads sounds and music into cached streams and plays them on a fixed row of voice slots, through
 * SDL_mixer when this server holds the device and against the clock when it does not. load() finds
 * a file or builds a placeholder; play() claims a slot, applies the mix and returns a handle of
 * server id, slot and serial. Later calls go through slot_of(), which rejects handles whose voice
 * is gone. Ends are found by polling: is_playing() frees finished slots and restarts loops that
 * began part way. Bus changes reach sounding voices through apply_all().
 */
#include "engine/audio/audio_server.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_synth.h"
#include "engine/core/log.h"

namespace eng {

namespace audio_detail {

// Samples the mixer reads in place: the chunk points into `samples` and owns nothing.
struct PcmBuffer {
  // The chunk holds a raw pointer into this vector, so it must not be resized after construction,
  // and a copied PcmBuffer would still point at the original's samples.
  std::vector<int16_t> samples;
  Mix_Chunk chunk{};

  explicit PcmBuffer(std::vector<int16_t> s) : samples(std::move(s)) {
    // Zero tells SDL_mixer that the sample memory is not its to free.
    chunk.allocated = 0;
    chunk.abuf = reinterpret_cast<Uint8*>(samples.data());
    chunk.alen = static_cast<Uint32>(samples.size() * sizeof(int16_t));
    chunk.volume = MIX_MAX_VOLUME;
  }
  size_t frames() const { return samples.size() / kChannels; }
};

}  // namespace audio_detail

using audio_detail::PcmBuffer;

namespace {

constexpr size_t kBytesPerFrame = sizeof(int16_t) * audio_detail::kChannels;
// Pitch is bucketed to hundredths; a stream keeps this many resampled copies at most.
constexpr size_t kMaxVariants = 64;

// Ordered by construction, newest last; current() takes the last, so destroying a newer server
// brings the earlier one back.
std::vector<AudioServer*>& live_servers() {
  static std::vector<AudioServer*> v;
  return v;
}
bool g_device_taken = false;
// Ids are not reused, so a voice handle from a destroyed server cannot match a later one.
uint64_t g_next_id = 0;

// A pitch of 1.234 gives bucket 123. The limits 1 and 1600 stand for 0.01 and 16.
int pitch_bucket(double pitch) { return static_cast<int>(std::clamp<long>(std::lround(pitch * 100.0), 1, 1600)); }

}  // namespace

AudioStream::AudioStream(std::string path, std::string name, StreamKind kind)
    : path_(std::move(path)), name_(std::move(name)), kind_(kind), loop_(kind == StreamKind::Music) {}

AudioStream::~AudioStream() {
  // The server frees the music of every stream it made before it closes the device; a
  // stream that still holds one was made while the mixer is up.
  if (music_) Mix_FreeMusic(music_);
}

// -80 dB and below is full silence, not a tiny gain; -6 dB gives about 0.5. The inverse below has
// the same floor, as 1e-4 is exactly -80 dB.
double db_to_linear(double db) { return db <= -80.0 ? 0.0 : std::pow(10.0, db / 20.0); }
double linear_to_db(double linear) { return linear <= 1e-4 ? -80.0 : 20.0 * std::log10(linear); }

AudioServer::AudioServer(AudioOptions options) : opt_(std::move(options)), id_(++g_next_id) {
  // Master must stay at index 0: unknown bus names fall back to that index, and its send of -1
  // ends the walk in bus_gain().
  buses_.push_back({"Master", 0.0, -1, false});
  buses_.push_back({"Music", 0.0, 0, false});
  buses_.push_back({"Effect", 0.0, 0, false});
  const int voices = std::max(1, opt_.voices);
  // The extra slot at the end is for streamed music. The others share their index with a mixer
  // channel, which is why the same number of channels is allocated below.
  slots_.resize(static_cast<size_t>(voices) + 1);
  rate_ = opt_.frequency > 0 ? opt_.frequency : 44100;

  if (!opt_.open_device) {
    log_info("audio: no sound device asked for; playing silently");
  } else if (g_device_taken) {
    log_info("audio: the sound device is in use by another audio server; playing silently");
  } else {
    bool ok = true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
      ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      // Remembered so that only the server that started the audio subsystem shuts it down again.
      inited_audio_ = ok;
    }
    // No format changes allowed: SDL converts for the device, and every chunk we make
    // can assume signed 16-bit stereo at our rate.
    if (ok && Mix_OpenAudioDevice(rate_, AUDIO_S16SYS, audio_detail::kChannels, std::max(256, opt_.buffer_samples),
                                  nullptr, 0) == 0) {
      device_ = true;
      g_device_taken = true;
      Mix_Init(MIX_INIT_OGG);
      Mix_AllocateChannels(voices);
    } else {
      log_info(cat("audio: no sound device (", SDL_GetError(), "); playing silently"));
      if (inited_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      inited_audio_ = false;
    }
  }
  live_servers().push_back(this);
}

AudioServer::~AudioServer() {
  // Voices are halted first, while the mixer is open and their samples still exist. Music is freed
  // next, before the mixer closes, and its pointer is cleared because a stream held elsewhere can
  // outlive this server and would otherwise free it twice.
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) release(i);
  for (auto& [key, s] : cache_) {
    if (s->music_) {
      Mix_FreeMusic(s->music_);
      s->music_ = nullptr;
    }
  }
  if (device_) {
    Mix_CloseAudio();
    Mix_Quit();
    g_device_taken = false;
  }
  if (inited_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::erase(live_servers(), this);
}

AudioServer* AudioServer::current() { return live_servers().empty() ? nullptr : live_servers().back(); }

// --- buses

int AudioServer::add_bus(const std::string& name, const std::string& send) {
  int existing = bus_index(name);
  // An existing bus is returned as it is; the send asked for is ignored.
  if (existing >= 0) return existing;
  int to = bus_index(send);
  // The send is looked up before the new bus is added, so it has a lower index, even when a bus
  // names itself and falls back to Master.
  buses_.push_back({name, 0.0, to < 0 ? 0 : to, false});
  return static_cast<int>(buses_.size()) - 1;
}

int AudioServer::bus_index(std::string_view name) const {
  for (size_t i = 0; i < buses_.size(); ++i) {
    if (buses_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& AudioServer::bus_name(int index) const {
  static const std::string none;
  return index >= 0 && index < bus_count() ? buses_[index].name : none;
}

bool AudioServer::set_bus_volume_db(std::string_view bus, double db) {
  int i = bus_index(bus);
  if (i < 0) return false;
  buses_[i].volume_db = db;
  // Each voice carries its bus gain inside its applied volume, so a bus change has to be worked
  // into all active slots.
  apply_all();
  return true;
}

double AudioServer::bus_volume_db(std::string_view bus) const {
  int i = bus_index(bus);
  return i < 0 ? 0.0 : buses_[i].volume_db;
}

bool AudioServer::set_bus_mute(std::string_view bus, bool mute) {
  int i = bus_index(bus);
  if (i < 0) return false;
  buses_[i].mute = mute;
  apply_all();
  return true;
}

bool AudioServer::is_bus_mute(std::string_view bus) const {
  int i = bus_index(bus);
  return i >= 0 && buses_[i].mute;
}

double AudioServer::bus_gain(std::string_view bus) const { return bus_gain(std::max(0, bus_index(bus))); }

// Multiplies the gains from the bus up to Master: -6 dB on Effect and -6 dB on Master give about
// 0.5 x 0.5 = 0.25. One muted bus on the way silences the result.
double AudioServer::bus_gain(int index) const {
  double g = 1.0;
  // Sends only point at buses made earlier, so the walk ends at Master.
  for (int i = index; i >= 0 && i < bus_count(); i = buses_[i].send) {
    if (buses_[i].mute) return 0.0;
    g *= db_to_linear(buses_[i].volume_db);
    if (buses_[i].send >= i) break;
  }
  return g;
}

// --- streams

std::shared_ptr<AudioStream> AudioServer::load_sound(const std::string& path) { return load(path, StreamKind::Sound); }
std::shared_ptr<AudioStream> AudioServer::load_music(const std::string& path) { return load(path, StreamKind::Music); }

std::string AudioServer::resolve(const std::string& path) const {
  namespace fs = std::filesystem;
  fs::path p(path);
  fs::path full = (p.is_absolute() || opt_.asset_root.empty()) ? p : fs::path(opt_.asset_root) / p;
  std::error_code ec;
  // A name with an extension is tried only as given, and "hit.v2" counts as having one. Otherwise
  // the configured extensions are appended in order and the first existing file wins.
  if (p.has_extension()) return fs::is_regular_file(full, ec) ? full.string() : std::string();
  for (const std::string& ext : opt_.extensions) {
    fs::path candidate = full;
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

void AudioServer::make_placeholder(AudioStream& s) const {
  s.placeholder_ = true;
  // Even placeholder music is not streamed: it plays from memory on an ordinary voice slot and
  // leaves the music slot alone.
  s.streamed_ = false;
  s.file_.clear();
  const bool music = s.kind_ == StreamKind::Music;
  s.length_ = music ? audio_detail::kPlaceholderMusicSeconds : audio_detail::kPlaceholderSoundSeconds;
  if (!device_) return;  // nothing will be heard: the length is all a voice needs
  std::vector<int16_t> samples =
      music ? audio_detail::placeholder_music(s.name_, rate_)
            : audio_detail::placeholder_tone(audio_detail::placeholder_frequency(s.name_), s.length_, rate_);
  s.pcm_ = std::make_shared<PcmBuffer>(std::move(samples));
  // Taken again from the generated frames, so the length matches what is really played.
  s.length_ = static_cast<double>(s.pcm_->frames()) / rate_;
}

std::shared_ptr<AudioStream> AudioServer::load(const std::string& path, StreamKind kind) {
  // The kind is part of the key because the same path loaded as sound and as music needs two
  // streams. Placeholders are cached too, so a file that appears later is not picked up under the
  // same key.
  const std::string key = (kind == StreamKind::Music ? "music:" : "sound:") + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  auto s = std::make_shared<AudioStream>(path, std::filesystem::path(path).stem().string(), kind);
  const std::string file = resolve(path);
  if (file.empty()) {
    // A build without the sound assets misses every file: the first one is said, the rest
    // are only counted.
    if (missing_++ == 0) log_info(cat("audio: ", path, " not found; placeholders stand in for missing files"));
    make_placeholder(*s);
  } else if (!device_) {
    // Nothing is decoded without a device; the header still tells how long it lasts.
    s->file_ = file;
    s->streamed_ = kind == StreamKind::Music;
    s->length_ = audio_detail::file_length(file).value_or(0.0);
  } else if (kind == StreamKind::Music) {
    if (Mix_Music* m = Mix_LoadMUS(file.c_str())) {
      s->file_ = file;
      s->music_ = m;
      s->streamed_ = true;
      double len = Mix_MusicDuration(m);
      s->length_ = len > 0.0 ? len : audio_detail::file_length(file).value_or(0.0);
    } else {
      log_warning(cat("audio: cannot read the music ", file, " (", Mix_GetError(), "); a placeholder stands in"));
      make_placeholder(*s);
    }
  } else {
    if (Mix_Chunk* c = Mix_LoadWAV(file.c_str())) {
      // Copied into our own buffer, which resampling and partial starts work on.
      const auto* begin = reinterpret_cast<const int16_t*>(c->abuf);
      std::vector<int16_t> samples(begin, begin + c->alen / sizeof(int16_t));
      Mix_FreeChunk(c);
      s->file_ = file;
      s->pcm_ = std::make_shared<PcmBuffer>(std::move(samples));
      s->length_ = static_cast<double>(s->pcm_->frames()) / rate_;
    } else {
      log_warning(cat("audio: cannot read the sound ", file, " (", Mix_GetError(), "); a placeholder stands in"));
      make_placeholder(*s);
    }
  }
  cache_.emplace(key, s);
  return s;
}

// Gives the samples to play at a pitch: the stream's own at bucket 100, else a resampled copy
// shared by all voices in that bucket.
std::shared_ptr<PcmBuffer> AudioServer::pcm_for(AudioStream& s, double pitch) {
  if (!s.pcm_) return nullptr;
  const int bucket = pitch_bucket(pitch);
  if (bucket == 100) return s.pcm_;
  if (auto it = s.variants_.find(bucket); it != s.variants_.end()) {
    it->second.used = ++variant_clock_;
    return it->second.pcm;
  }
  if (s.variants_.size() >= kMaxVariants) {
    // Drop the copy used longest ago that no voice is playing.
    auto victim = s.variants_.end();
    for (auto it = s.variants_.begin(); it != s.variants_.end(); ++it) {
      // The map itself holds one reference; a second one means a slot is still using the copy.
      if (it->second.pcm.use_count() > 1) continue;
      if (victim == s.variants_.end() || it->second.used < victim->second.used) victim = it;
    }
    if (victim != s.variants_.end()) s.variants_.erase(victim);
  }
  auto pcm = std::make_shared<PcmBuffer>(
      audio_detail::resample(s.pcm_->samples.data(), s.pcm_->frames(), static_cast<double>(bucket) / 100.0));
  s.variants_[bucket] = {pcm, ++variant_clock_};
  return pcm;
}

// --- voices

AudioServer::Slot* AudioServer::slot_of(const Voice& v) {
  // A handle counts only while its server, slot and serial all match. Once a slot is reused its
  // serial has moved on, so the former owner can no longer stop or re-mix the newer voice.
  if (v.server != id_ || v.slot < 0 || v.slot >= static_cast<int>(slots_.size())) return nullptr;
  Slot& s = slots_[v.slot];
  return (s.active && s.serial == v.serial) ? &s : nullptr;
}

const AudioServer::Slot* AudioServer::slot_of(const Voice& v) const {
  return const_cast<AudioServer*>(this)->slot_of(v);
}

void AudioServer::release(int slot) {
  Slot& s = slots_[slot];
  // The halt comes before the buffers are dropped, because the mixer reads their samples in place.
  if (s.active && device_) {
    if (is_music_slot(slot)) {
      Mix_HaltMusic();
    } else {
      Mix_HaltChannel(slot);
    }
  }
  s.active = false;
  s.rejoin_loop = false;
  s.stream.reset();
  s.pcm.reset();
  s.part.reset();
}

bool AudioServer::still_sounding(int slot) {
  const Slot& s = slots_[slot];
  if (!s.active) return false;
  if (!device_) return s.loops || clock().now() < s.ends_at;
  // The gap between the first part of such a loop and its restart in is_playing() is not an end.
  if (s.rejoin_loop) return true;
  return is_music_slot(slot) ? Mix_PlayingMusic() != 0 : Mix_Playing(slot) != 0;
}

int AudioServer::free_slot() {
  const int n = voice_limit();
  for (int i = 0; i < n; ++i) {
    if (!slots_[i].active) return i;
  }
  // A slot stays active after its sound ends until somebody polls it, so finished ones are looked
  // for before a sounding voice is taken.
  for (int i = 0; i < n; ++i) {
    if (!still_sounding(i)) return i;
  }
  // All busy: the voice that started first gives way.
  int oldest = 0;
  for (int i = 1; i < n; ++i) {
    if (slots_[i].started < slots_[oldest].started) oldest = i;
  }
  return oldest;
}

// Combines the voice's volume, its bus chain and its positional gain. With -6 dB, a bus gain of
// 0.5 and a gain of 0.8 the result is about 0.2, or 26 of the mixer's 128 steps. The total is
// capped at 1, and the values are stored even without a device so they can still be queried.
void AudioServer::apply_mix(int slot) {
  Slot& s = slots_[slot];
  double lin = db_to_linear(s.mix.volume_db) * bus_gain(s.bus) * std::clamp(s.mix.gain, 0.0, 1.0);
  s.applied = std::clamp(lin, 0.0, 1.0);
  s.pan = std::clamp(s.mix.pan, -1.0, 1.0);
  if (!device_ || !s.active) return;
  const int vol = static_cast<int>(std::lround(s.applied * MIX_MAX_VOLUME));
  if (is_music_slot(slot)) {
    Mix_VolumeMusic(vol);
    return;
  }
  Mix_Volume(slot, vol);
  // Balance rather than equal power: a centred voice keeps its full loudness.
  auto side = [](double v) { return static_cast<Uint8>(std::lround(255.0 * std::min(1.0, v))); };
  Mix_SetPanning(slot, side(1.0 - s.pan), side(1.0 + s.pan));
}

void AudioServer::apply_all() {
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (slots_[i].active) apply_mix(i);
  }
}

Voice AudioServer::play(const std::shared_ptr<AudioStream>& stream, const VoiceMix& mix, double pitch, double from) {
  if (!stream) return {};
  // Written as a negation so that NaN also becomes 0.
  if (!(from > 0.0)) from = 0.0;
  const bool music_slot = stream->streamed_;
  const int idx = music_slot ? static_cast<int>(slots_.size()) - 1 : free_slot();
  release(idx);  // a voice taken over reads as ended to its owner: the serial moves on
  Slot& s = slots_[idx];
  ++s.serial;
  s.active = true;
  s.stream = stream;
  s.mix = mix;
  s.bus = std::max(0, bus_index(mix.bus));
  s.started = ++started_counter_;
  s.loops = stream->loop_;
  s.duration = 0.0;
  // Streamed music ignores the pitch; only resampled sounds change speed.
  const double rate_scale = music_slot ? 1.0 : static_cast<double>(pitch_bucket(pitch)) / 100.0;

  if (!device_) {
    // Stands in for the mixer's timing: a 3 second sound started 1 second in at pitch 2 lasts (3 -
    // 1) / 2 = 1 second. A looping voice ignores the end time.
    s.duration = std::max(0.0, stream->length_ - from) / rate_scale;
    s.ends_at = clock().now() + to_nanos(s.duration);
    apply_mix(idx);
    return {id_, idx, s.serial};
  }

  if (music_slot) {
    // A stream loses its music when the server that loaded it is destroyed, and one loaded without
    // a device never had any.
    if (!stream->music_) {
      release(idx);
      return {};
    }
    // The volume is set before the start, so the first samples do not sound at the level the
    // previous music left.
    apply_mix(idx);
    if (Mix_PlayMusic(stream->music_, s.loops ? -1 : 0) != 0) {
      log_warning(cat("audio: cannot play the music ", stream->file_, " (", Mix_GetError(), ")"));
      release(idx);
      return {};
    }
    // The position applies to music already playing, so it has to follow the start.
    if (from > 0.0) Mix_SetMusicPosition(from);
    s.duration = std::max(0.0, stream->length_ - from);
    return {id_, idx, s.serial};
  }

  s.pcm = pcm_for(*stream, pitch);
  if (!s.pcm || s.pcm->frames() == 0) {
    release(idx);
    return {};
  }
  const size_t frames = s.pcm->frames();
  // `from` counts seconds of the original, while the resampled copy is shorter or longer by the
  // pitch: 3 seconds at pitch 1.5 is 2 seconds into the copy, frame 88200 at 44100 Hz.
  size_t skip = static_cast<size_t>(std::floor(from / rate_scale * rate_));
  if (skip >= frames) {
    // The handle is valid but its channel is idle, so the next is_playing() releases it and the
    // owner sees a normal end.
    if (!s.loops) return {id_, idx, s.serial};  // started past its end: over at once
    // A 2 second loop asked to start at 5 seconds begins 1 second in.
    skip %= frames;
  }
  s.duration = static_cast<double>(frames - skip) / rate_;
  Mix_Chunk* chunk = &s.pcm->chunk;
  int loops = s.loops ? -1 : 0;
  if (skip > 0) {
    // This chunk only points into the samples of s.pcm, so the slot has to keep both until the
    // channel has stopped.
    s.part = std::make_unique<Mix_Chunk>();
    s.part->allocated = 0;
    s.part->abuf = s.pcm->chunk.abuf + skip * kBytesPerFrame;
    s.part->alen = static_cast<Uint32>((frames - skip) * kBytesPerFrame);
    s.part->volume = MIX_MAX_VOLUME;
    chunk = s.part.get();
    // A loop begun part way plays the rest once, then loops the whole.
    s.rejoin_loop = s.loops;
    loops = 0;
  }
  apply_mix(idx);
  if (Mix_PlayChannel(idx, chunk, loops) < 0) {
    release(idx);
    return {};
  }
  return {id_, idx, s.serial};
}

// More than a query: it releases a voice that has ended and continues a loop begun part way, so
// such a loop falls silent after its first part unless its owner keeps polling.
bool AudioServer::is_playing(const Voice& v) {
  Slot* s = slot_of(v);
  if (!s) return false;
  bool on;
  if (!device_) {
    on = s->loops || clock().now() < s->ends_at;
  } else if (is_music_slot(v.slot)) {
    on = Mix_PlayingMusic() != 0;
  } else {
    on = Mix_Playing(v.slot) != 0;
    if (!on && s->rejoin_loop && s->pcm) {
      // Cleared first so the hand-over happens once; from here on the mixer repeats the whole
      // sound by itself.
      s->rejoin_loop = false;
      s->part.reset();
      // The mixer drops a channel's panning when it ends: set it again.
      apply_mix(v.slot);
      on = Mix_PlayChannel(v.slot, &s->pcm->chunk, -1) >= 0;
    }
  }
  if (!on) release(v.slot);
  return on;
}

void AudioServer::stop(const Voice& v) {
  if (slot_of(v)) release(v.slot);
}

void AudioServer::set_mix(const Voice& v, const VoiceMix& mix) {
  Slot* s = slot_of(v);
  if (!s) return;
  s->mix = mix;
  // The bus is looked up by name again, so a voice can move to another bus while it sounds.
  s->bus = std::max(0, bus_index(mix.bus));
  apply_mix(v.slot);
}

double AudioServer::applied_volume(const Voice& v) const {
  const Slot* s = slot_of(v);
  if (!s) return 0.0;
  if (device_ && !is_music_slot(v.slot)) {
    // What the mixer holds, not what we meant to give it.
    return static_cast<double>(Mix_Volume(v.slot, -1)) / MIX_MAX_VOLUME;
  }
  return s->applied;
}

double AudioServer::applied_pan(const Voice& v) const {
  const Slot* s = slot_of(v);
  return s ? s->pan : 0.0;
}

double AudioServer::voice_duration(const Voice& v) const {
  const Slot* s = slot_of(v);
  return s ? s->duration : 0.0;
}

// Counts by polling each slot, music included, so finished voices are released along the way.
int AudioServer::playing_voices() {
  int n = 0;
  for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
    if (is_playing({id_, i, slots_[i].serial})) ++n;
  }
  return n;
}

}  // namespace eng
