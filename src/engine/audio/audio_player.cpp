/*
 * Ties a node to at most one voice on the current audio server. play() drops the old voice and
 * asks for a new one with the mix from current_mix(), which the positional player extends with
 * distance gain and pan. Setters push a changed mix to the sounding voice through remix(), while
 * _process() polls the server, notices the end and re-mixes players whose mixes_live() is true.
 * The voice handle and playing_ change together.
 */
#include "engine/audio/audio_player.h"

#include <cmath>

#include "engine/core/scene_tree.h"

namespace eng {

template <typename Base>
StreamPlayer<Base>::StreamPlayer(std::string name) : Base(std::move(name)) {
  // autoplay_ is read on entering, so switching it on inside the tree starts nothing until the
  // next entry.
  this->tree_entered.connect([this] {
    if (autoplay_) play();
  });
  this->tree_exiting.connect([this] { stop(); });
}

template <typename Base>
StreamPlayer<Base>::~StreamPlayer() {
  stop();
}

template <typename Base>
void StreamPlayer<Base>::set_stream(std::shared_ptr<AudioStream> s) {
  // A new stream ends what the old one was playing, as a fresh start would.
  if (s != stream_) stop();
  stream_ = std::move(s);
}

template <typename Base>
void StreamPlayer<Base>::set_bus(std::string bus) {
  bus_ = std::move(bus);
  remix();
}

template <typename Base>
void StreamPlayer<Base>::set_volume_db(double db) {
  volume_db_ = db;
  remix();
}

template <typename Base>
void StreamPlayer<Base>::set_pitch_scale(double p) {
  // NaN and infinities become 1.0. A sounding voice keeps its rate, since only play() passes the
  // pitch on.
  pitch_ = clamp(std::isfinite(p) ? p : 1.0, 0.01, 16.0);
}

template <typename Base>
VoiceMix StreamPlayer<Base>::current_mix() const {
  VoiceMix m;
  m.bus = bus_;
  m.volume_db = volume_db_;
  return m;
}

template <typename Base>
void StreamPlayer<Base>::remix() {
  if (!playing_) return;
  if (AudioServer* s = AudioServer::current()) s->set_mix(voice_, current_mix());
}

template <typename Base>
void StreamPlayer<Base>::play(double from) {
  AudioServer* s = AudioServer::current();
  // The old voice goes before the checks below, so a play() that cannot start still leaves the
  // player silent and not playing.
  if (s) s->stop(voice_);
  voice_ = {};
  playing_ = false;
  if (!s || !stream_ || !this->is_inside_tree()) return;
  voice_ = s->play(stream_, current_mix(), pitch_, from);
  playing_ = voice_.valid();
}

template <typename Base>
void StreamPlayer<Base>::stop() {
  if (AudioServer* s = AudioServer::current()) s->stop(voice_);
  voice_ = {};
  playing_ = false;
}

template <typename Base>
double StreamPlayer<Base>::applied_volume() const {
  AudioServer* s = AudioServer::current();
  return (playing_ && s) ? s->applied_volume(voice_) : 0.0;
}

template <typename Base>
void StreamPlayer<Base>::_process(double delta) {
  if (!playing_) return;
  AudioServer* s = AudioServer::current();
  // A server that went away (or was replaced) took the voice with it.
  if (!s || !s->is_playing(voice_)) {
    voice_ = {};
    playing_ = false;
    finished.emit();  // last: a listener may free this player
    return;
  }
  if (mixes_live()) s->set_mix(voice_, current_mix());
}

template class StreamPlayer<Node>;
template class StreamPlayer<Node2D>;

Vec2 AudioStreamPlayer2D::listener() const {
  if (AudioServer* s = AudioServer::current()) {
    if (auto p = s->listener_position()) return *p;
  }
  SceneTree* t = tree();
  if (!t) return {};
  return t->canvas_transform.affine_inverse().xform(t->visible_size * 0.5);
}

double AudioStreamPlayer2D::distance_gain() const {
  double d = global_position().distance_to(listener());
  if (d >= max_distance_) return 0.0;
  // At distance 500 of 2000 with attenuation 2 the gain is 0.75 ^ 2 = 0.5625. max_distance_ is at
  // least 1, so the division holds.
  return std::pow(1.0 - d / max_distance_, attenuation_);
}

double AudioStreamPlayer2D::pan() const {
  if (panning_strength_ <= 0.0) return 0.0;
  Vec2 at = listener();
  // Full pan at the edge of the view: half its width, in world units.
  double half_width = 540.0;
  if (SceneTree* t = tree()) {
    Transform2D inv = t->canvas_transform.affine_inverse();
    Vec2 mid = t->visible_size * 0.5;
    // Mapping both points back to the world takes zoom into account: a view 1080 wide shown at
    // scale 2 spans 540 units, so half_width is 270.
    half_width = inv.xform(mid).distance_to(inv.xform({t->visible_size.x, mid.y}));
  }
  if (half_width <= 0.0) return 0.0;
  return clamp((global_position().x - at.x) / half_width, -1.0, 1.0) * panning_strength_;
}

VoiceMix AudioStreamPlayer2D::current_mix() const {
  VoiceMix m = StreamPlayer<Node2D>::current_mix();
  m.gain = distance_gain();
  m.pan = pan();
  return m;
}

}  // namespace eng
