// Players: nodes that play a stream through the current audio server. A plain player
// is heard the same everywhere; a positional one fades with its distance from the
// listener and leans to its side. Each player has one voice: playing again restarts
// it. Leaving the tree stops it; `finished` is emitted when the stream ends by itself
// (or its voice was taken over by a newer sound), never on stop().
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/core/canvas_item.h"
#include "engine/core/signal.h"

namespace eng {

// What both kinds of player share, over a Node or a Node2D.
template <typename Base>
class StreamPlayer : public Base {
 public:
  explicit StreamPlayer(std::string name);
  ~StreamPlayer() override;

  void set_stream(std::shared_ptr<AudioStream> s);
  const std::shared_ptr<AudioStream>& stream() const { return stream_; }
  // An unknown bus plays on Master.
  void set_bus(std::string bus);
  const std::string& bus() const { return bus_; }
  void set_volume_db(double db);
  double volume_db() const { return volume_db_; }
  // Playback rate (and pitch) for the next start, 0.01 to 16.
  void set_pitch_scale(double p);
  double pitch_scale() const { return pitch_; }
  // Starts playing when the player enters the tree.
  void set_autoplay(bool on) { autoplay_ = on; }
  bool autoplay() const { return autoplay_; }

  // From the start (or `from` seconds in). Nothing happens outside the tree, without a
  // stream or without an audio server.
  void play(double from = 0.0);
  void stop();
  bool is_playing() const { return playing_; }
  void set_playing(bool on) {
    if (on) {
      play();
    } else {
      stop();
    }
  }
  // How loud the mixer plays it now, 0 .. 1 (0 when not playing).
  double applied_volume() const;
  // The voice it plays on (invalid when not playing).
  const Voice& voice() const { return voice_; }

  Signal<> finished;

  // Notices the end of the stream; subclasses that override it call it.
  void _process(double delta) override;

 protected:
  virtual VoiceMix current_mix() const;
  // Positional players re-mix every frame as they and the listener move.
  virtual bool mixes_live() const { return false; }
  void remix();

 private:
  std::shared_ptr<AudioStream> stream_;
  std::string bus_ = "Master";
  double volume_db_ = 0.0;
  double pitch_ = 1.0;
  Voice voice_;
  bool autoplay_ = false;
  bool playing_ = false;
};

class AudioStreamPlayer : public StreamPlayer<Node> {
 public:
  explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer") : StreamPlayer<Node>(std::move(name)) {}
};

class AudioStreamPlayer2D : public StreamPlayer<Node2D> {
 public:
  explicit AudioStreamPlayer2D(std::string name = "AudioStreamPlayer2D") : StreamPlayer<Node2D>(std::move(name)) {}

  // Silent from this far from the listener on (world units).
  void set_max_distance(double d) { max_distance_ = d > 1.0 ? d : 1.0; }
  double max_distance() const { return max_distance_; }
  // Shape of the fade: gain = (1 - distance / max_distance) ^ attenuation.
  void set_attenuation(double a) { attenuation_ = a > 0.0 ? a : 0.0; }
  double attenuation() const { return attenuation_; }
  // 0 keeps it centred; 1 pans fully at the edge of the view.
  void set_panning_strength(double s) { panning_strength_ = clamp(s, 0.0, 1.0); }
  double panning_strength() const { return panning_strength_; }

  // Where it is heard from: the server's listener when one is set, else the centre of
  // the tree's view.
  Vec2 listener() const;
  double distance_gain() const;
  double pan() const;

 protected:
  VoiceMix current_mix() const override;
  bool mixes_live() const override { return true; }

 private:
  double max_distance_ = 2000.0;
  double attenuation_ = 1.0;
  double panning_strength_ = 1.0;
};

extern template class StreamPlayer<Node>;
extern template class StreamPlayer<Node2D>;

}  // namespace eng
