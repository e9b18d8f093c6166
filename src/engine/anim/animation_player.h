// The AnimationPlayer node: plays one named animation at a time, advancing it in the
// process frame (or the physics step, or only when told), so it pauses with its node.
//
// Playback rules, which the game's scenes count on:
// - The first frame after play() includes the start point: method keys at the start run
//   then, together with the keys up to where that frame ends. A key runs once per pass.
// - play() of the animation that is already playing only changes the speed; after it has
//   finished, or after stop(), it starts again from the beginning; after pause() it resumes.
// - A non-looping animation stops at its end, emits animation_finished(name) and then
//   starts the next queued one. Looping ones never finish; they emit animation_looped.
// - Method keys and signals may call back into the player (play, stop, queue, free the
//   node at the end of the frame): the frame's remaining work for the old playback is dropped.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/node.h"

namespace eng {

enum class AnimationProcess { Idle, Physics, Manual };

class AnimationPlayer : public Node {
 public:
  // It advances in frames unless told otherwise, so it starts off the physics walk; a
  // subclass that overrides _physics_process for work of its own calls
  // set_physics_process_idle(false).
  explicit AnimationPlayer(std::string name = {}) : Node(std::move(name)) { set_physics_process_idle(true); }
  ~AnimationPlayer() override;

  // --- library
  void add_animation(const std::string& name, std::shared_ptr<Animation> anim);
  // Makes, adds and returns a new animation.
  Animation& create_animation(const std::string& name, double length, LoopMode loop = LoopMode::None);
  // Adds every animation of the library; names become "prefix/name" unless prefix is empty.
  void add_library(const std::string& prefix, const AnimationLibrary& lib);
  void remove_animation(const std::string& name);
  bool has_animation(const std::string& name) const { return lib_.has_animation(name); }
  std::shared_ptr<Animation> get_animation(const std::string& name) const { return lib_.get_animation(name); }
  std::vector<std::string> get_animation_list() const { return lib_.animation_names(); }

  // --- playback
  // An empty name plays (or resumes) the assigned animation. A negative custom speed plays
  // backwards; from_end starts at the end. An unknown name warns once and changes nothing.
  void play(const std::string& name = "", double custom_speed = 1.0, bool from_end = false);
  void play_backwards(const std::string& name = "") { play(name, -1.0, true); }
  // Stops; the position goes back to the start unless keep_state. The queue is cleared.
  void stop(bool keep_state = false);
  // Stops where it is; play() resumes.
  void pause();
  // Plays after the current animation finishes; at once when nothing is playing.
  void queue(const std::string& name);
  void clear_queue() { queue_.clear(); }
  std::vector<std::string> get_queue() const { return {queue_.begin(), queue_.end()}; }
  // Moves the position. With update, property tracks take the values there; no method
  // keys run.
  void seek(double seconds, bool update = false);
  // Advances the playback by delta seconds (scaled by the speeds), as a frame would.
  void advance(double delta);

  // The playing animation's name; empty when stopped or finished.
  const std::string& current_animation() const { return playing_ ? assigned_ : empty_; }
  // The last animation played, even when finished or stopped.
  const std::string& assigned_animation() const { return assigned_; }
  double current_animation_position() const { return to_seconds(pos_); }
  double current_animation_length() const { return anim_ ? anim_->length() : 0.0; }
  bool is_playing() const { return playing_; }

  double speed_scale() const { return speed_scale_; }
  void set_speed_scale(double s) { speed_scale_ = s; }
  // speed_scale times the custom speed of the current play().
  double get_playing_speed() const { return speed_scale_ * custom_speed_; }

  AnimationProcess process_callback() const { return callback_; }
  void set_process_callback(AnimationProcess c) {
    callback_ = c;
    set_process_idle(false);  // a hook that has nothing to do goes idle on its next call
    set_physics_process_idle(false);
  }

  Signal<std::string> animation_started;
  Signal<std::string> animation_finished;
  Signal<std::string> animation_looped;

  void _process(double delta) override;
  void _physics_process(double delta) override;

 private:
  void start(const std::string& name, std::shared_ptr<Animation> anim, double speed, bool from_end);
  // Runs due method keys; false when the playback changed or the node went away meanwhile.
  // A pass ending at loop_at[k] (an index into calls) emits animation_looped there.
  bool run_calls(std::vector<Animation::DueCall>& calls, const std::vector<size_t>& loop_at, uint64_t gen);
  void warn_unknown(const std::string& name);

  AnimationLibrary lib_;
  std::shared_ptr<Animation> anim_;  // kept alive while playing even if removed from the library
  std::string assigned_;
  std::string empty_;
  std::deque<std::string> queue_;
  std::set<std::string> warned_;
  std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
  Nanos pos_ = 0;
  double speed_scale_ = 1.0;
  double custom_speed_ = 1.0;
  uint64_t gen_ = 0;  // bumped whenever the playback is replaced or stopped
  int pingpong_dir_ = 1;
  AnimationProcess callback_ = AnimationProcess::Idle;
  bool playing_ = false;
  bool paused_ = false;
  bool fresh_ = false;  // the next advance includes the start point
};

}  // namespace eng
