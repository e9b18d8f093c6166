/*
 * Moves a position through the assigned animation and turns each step into method calls, loop
 * signals and property values. An advance first works out the whole step and stores the new
 * position, then runs the calls it met, then applies the properties, and last reports the finish
 * and starts the queue. Because calls and signals may re-enter the player, gen_ tells a running
 * advance that its playback was replaced, and life_ that the player itself is gone.
 */
#include "engine/anim/animation_player.h"

#include <cmath>
#include <typeinfo>

#include "engine/core/log.h"

namespace eng {
namespace {
// More passes than this in one frame (a huge delta on a short loop) skip their keys.
constexpr int kMaxPassesPerFrame = 64;
}  // namespace

// An advance further up the stack may hold a weak pointer to this flag; false tells it to touch no
// more members.
AnimationPlayer::~AnimationPlayer() { *life_ = false; }

void AnimationPlayer::add_animation(const std::string& name, std::shared_ptr<Animation> anim) {
  if (!anim) return;
  lib_.add_animation(name, std::move(anim));
}

Animation& AnimationPlayer::create_animation(const std::string& name, double length, LoopMode loop) {
  auto a = std::make_shared<Animation>(length, loop);
  Animation& ref = *a;
  lib_.add_animation(name, std::move(a));
  return ref;
}

void AnimationPlayer::add_library(const std::string& prefix, const AnimationLibrary& lib) {
  for (auto& [name, anim] : lib.animations()) {
    lib_.add_animation(prefix.empty() ? name : prefix + "/" + name, anim);
  }
}

void AnimationPlayer::remove_animation(const std::string& name) { lib_.remove_animation(name); }

void AnimationPlayer::warn_unknown(const std::string& name) {
  if (warned_.insert(name).second) {
    log_warning(cat("AnimationPlayer '", this->name(), "': no animation named '", name, "'"));
  }
}

void AnimationPlayer::play(const std::string& name, double custom_speed, bool from_end) {
  const std::string n = name.empty() ? assigned_ : name;
  if (n.empty()) return;
  std::shared_ptr<Animation> a = lib_.get_animation(n);
  if (!a) {
    warn_unknown(n);
    return;
  }
  // The pointer is compared as well as the name, so an animation replaced in the library under the
  // same name starts afresh.
  if (n == assigned_ && a == anim_) {
    if (playing_) {
      custom_speed_ = custom_speed;
      return;
    }
    // Resuming keeps the position, so from_end has no effect here.
    if (paused_) {
      custom_speed_ = custom_speed;
      paused_ = false;
      playing_ = true;
      return;
    }
  }
  start(n, std::move(a), custom_speed, from_end);
}

void AnimationPlayer::start(const std::string& name, std::shared_ptr<Animation> anim, double speed, bool from_end) {
  // Bumped before anything else changes, so an advance that is running a method key drops the rest
  // of its work.
  ++gen_;
  anim_ = std::move(anim);
  assigned_ = name;
  custom_speed_ = speed;
  // Starting at the end with a positive speed makes a non-looping animation finish on its next
  // advance.
  pos_ = from_end ? anim_->length_nanos() : 0;
  pingpong_dir_ = 1;
  playing_ = true;
  paused_ = false;
  fresh_ = true;
  // Emitted last, so a listener that calls back finds the new playback fully set up.
  animation_started.emit(name);
}

void AnimationPlayer::stop(bool keep_state) {
  ++gen_;
  playing_ = false;
  paused_ = false;
  fresh_ = false;
  queue_.clear();
  // Even a kept position is not resumed from: with paused_ false, play() goes through start(),
  // which sets the position again.
  if (!keep_state) pos_ = 0;
}

void AnimationPlayer::pause() {
  if (!playing_) return;
  // fresh_ is left as it is, so a pause before the first frame still lets the start keys run after
  // resuming.
  ++gen_;
  playing_ = false;
  paused_ = true;
}

void AnimationPlayer::queue(const std::string& name) {
  if (!lib_.has_animation(name)) {
    warn_unknown(name);
    return;
  }
  if (!playing_) {
    play(name);
  } else {
    queue_.push_back(name);
  }
}

void AnimationPlayer::seek(double seconds, bool update) {
  if (!anim_) return;
  pos_ = clamp(to_nanos(seconds), Nanos{0}, anim_->length_nanos());
  // A method key exactly at the new position will not run on the next advance, which excludes its
  // starting point.
  fresh_ = false;
  if (update) anim_->apply_properties(pos_);
}

bool AnimationPlayer::run_calls(std::vector<Animation::DueCall>& calls, const std::vector<size_t>& loop_at,
                                uint64_t gen) {
  const std::weak_ptr<bool> life = life_;
  // Copied because a callback may assign another animation while this one's loops are still being
  // reported.
  const std::string name = assigned_;
  size_t next_loop = 0;
  auto still_ours = [&] {
    auto alive = life.lock();
    // The order matters: gen_ is a member and may be read only once the player is known to be
    // alive.
    return alive && *alive && gen_ == gen;
  };
  // Runs one step past the last call so that a loop recorded at the very end is emitted too. With
  // three calls and loop_at holding 2, two calls run, then the loop signal, then the third call.
  for (size_t i = 0; i <= calls.size(); ++i) {
    for (; next_loop < loop_at.size() && loop_at[next_loop] == i; ++next_loop) {
      animation_looped.emit(name);
      if (!still_ours()) return false;
    }
    if (i == calls.size()) break;
    if (calls[i].fn) calls[i].fn();
    if (!still_ours()) return false;
  }
  return true;
}

void AnimationPlayer::advance(double delta) {
  if (!playing_ || !anim_) return;
  // Holds the animation through the whole step, as a callback may make the player let go of it.
  std::shared_ptr<Animation> anim = anim_;
  const uint64_t gen = gen_;
  const Nanos len = anim->length_nanos();
  const double scaled = delta * speed_scale_ * custom_speed_;
  const int dir = scaled < 0 ? -1 : 1;
  Nanos left = to_nanos(std::abs(scaled));
  bool include = fresh_;
  fresh_ = false;

  std::vector<Animation::DueCall> calls;
  std::vector<size_t> loop_at;
  bool finished = false;
  // A looping pass of zero length would use up no time, so it takes the single-stretch branch
  // instead.
  const LoopMode mode = len == 0 ? LoopMode::None : anim->loop_mode();

  if (mode == LoopMode::None) {
    Nanos to = dir > 0 ? std::min(pos_ + left, len) : std::max(pos_ - left, Nanos{0});
    anim->collect_calls(pos_, to, include, calls);
    pos_ = to;
    // A zero-length looping animation just sits at 0.
    finished = anim->loop_mode() == LoopMode::None && (dir > 0 ? pos_ >= len : pos_ <= 0);
  } else {
    // For ping-pong the sign of the speed and the current leg multiply: playing backwards on a
    // returning leg moves forward.
    int d = mode == LoopMode::PingPong ? dir * pingpong_dir_ : dir;
    for (int pass = 0;; ++pass) {
      if (pass >= kMaxPassesPerFrame) {
        // Give up on keys; land where the time says.
        if (mode == LoopMode::Linear) {
          // The remainder of a negative number is negative in C++, hence the second one: length
          // 10, position 10 and 23 left going backwards give -13, then -3, then 7.
          pos_ = d > 0 ? (pos_ + left) % len : ((pos_ - left) % len + len) % len;
        }
        break;
      }
      Nanos room = d > 0 ? len - pos_ : pos_;
      // Reaching the edge exactly counts as completing the pass. With length 1.0, position 0.9 and
      // 0.3 left going forward, 0.1 closes the pass and a linear loop ends at 0.2.
      if (left < room) {
        Nanos to = pos_ + d * left;
        anim->collect_calls(pos_, to, include, calls);
        pos_ = to;
        break;
      }
      Nanos edge = d > 0 ? len : 0;
      anim->collect_calls(pos_, edge, include, calls);
      left -= room;
      // The number of calls gathered so far marks where this loop falls among them.
      loop_at.push_back(calls.size());
      if (mode == LoopMode::Linear) {
        pos_ = d > 0 ? 0 : len;
        include = true;  // the new pass starts with its first key
      } else {
        pos_ = edge;
        d = -d;
        pingpong_dir_ = -pingpong_dir_;
        include = false;  // the turning point was just met
      }
      if (left == 0) {
        // Landing exactly on the edge ends the frame here, and the next frame excludes its
        // starting point, so the new pass's first key has to be taken now.
        if (include) anim->collect_calls(pos_, pos_, true, calls);
        break;
      }
    }
  }

  // Most frames meet no key and no loop: no listener can run, so nothing needs watching.
  if ((!calls.empty() || !loop_at.empty()) && !run_calls(calls, loop_at, gen)) return;
  // Uses the stored position rather than the computed one, so a seek made by a method key is
  // respected.
  anim->apply_properties(pos_);
  if (!finished) return;
  const std::string name = assigned_;
  const std::weak_ptr<bool> life = life_;
  // Cleared before the signal, so a listener that plays the same animation restarts it instead of
  // just changing its speed.
  playing_ = false;
  animation_finished.emit(name);
  auto alive = life.lock();
  // A listener that started or stopped something has taken over, and the queue must not override
  // it.
  if (!alive || !*alive || gen_ != gen || playing_) return;
  while (!queue_.empty()) {
    std::string next = queue_.front();
    queue_.pop_front();
    // Names removed from the library since they were queued are passed over; the first one still
    // there starts at custom speed 1.
    if (std::shared_ptr<Animation> a = lib_.get_animation(next)) {
      start(next, std::move(a), 1.0, false);
      return;
    }
  }
}

// A hook of a kind the player does not advance in has nothing to do until the setting
// changes, unless a subclass runs it for its own work as well.
void AnimationPlayer::_process(double delta) {
  if (callback_ == AnimationProcess::Idle) {
    advance(delta);
  } else if (typeid(*this) == typeid(AnimationPlayer)) {
    // Compared by exact type, so a subclass keeps receiving the call; set_process_callback wakes
    // the hook again.
    set_process_idle(true);
  }
}

void AnimationPlayer::_physics_process(double delta) {
  if (callback_ == AnimationProcess::Physics) {
    advance(delta);
  } else if (typeid(*this) == typeid(AnimationPlayer)) {
    set_physics_process_idle(true);
  }
}

}  // namespace eng
