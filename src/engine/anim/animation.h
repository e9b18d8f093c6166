// Animations for the AnimationPlayer: a length, a loop mode and tracks of keys. Property
// tracks drive a value through a setter (double, Vec2, Color or bool, nearest or linear);
// method tracks call functions at their key times. Scenes are built in code, so the setters
// are callbacks, usually capturing the node they animate; giving that node as the track's
// target makes the track go quiet once the node is freed.
//
// Times are kept in whole nanoseconds like every engine clock, so a key at 0.5 s is reached
// by the 30th frame of 1/60 s and not one frame late.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class Node;

enum class LoopMode { None, Linear, PingPong };
enum class Interpolation { Nearest, Linear };

namespace detail {
inline double anim_lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vec2 anim_lerp(Vec2 a, Vec2 b, double t) { return a.lerp(b, t); }
inline Color anim_lerp(Color a, Color b, double t) { return a.lerp(b, static_cast<float>(t)); }
inline bool anim_lerp(bool a, bool b, double t) { return t < 1.0 ? a : b; }
}  // namespace detail

class AnimationTrack {
 public:
  virtual ~AnimationTrack() = default;
  // Sets the animated value for the playback position `time`.
  virtual void apply(Nanos time) = 0;
  virtual bool is_method_track() const { return false; }
  virtual int key_count() const = 0;

  bool enabled() const { return enabled_; }
  void set_enabled(bool e) { enabled_ = e; }
  // A track with a target only runs while that node lives.
  void set_target(Node* n);
  bool target_alive() const;

 private:
  NodeRef<Node> target_;
  bool has_target_ = false;
  bool enabled_ = true;
};

template <typename T>
class PropertyTrack final : public AnimationTrack {
 public:
  PropertyTrack(std::function<void(T)> setter, Interpolation interp) : setter_(std::move(setter)), interp_(interp) {}

  // Keys stay sorted by time; a key at a time that already has one replaces it.
  PropertyTrack& key(double time, T value) {
    Nanos t = to_nanos(time);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), t, [](const Key& k, Nanos v) { return k.time < v; });
    if (it != keys_.end() && it->time == t) {
      it->value = value;
    } else {
      keys_.insert(it, Key{t, value});
    }
    return *this;
  }

  // Before the first key the first value holds, after the last the last one.
  T sample(Nanos t) const {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](Nanos v, const Key& k) { return v < k.time; });
    if (it == keys_.begin()) return it->value;
    const Key& prev = *(it - 1);
    if (it == keys_.end() || interp_ == Interpolation::Nearest || std::is_same_v<T, bool>) return prev.value;
    double f = static_cast<double>(t - prev.time) / static_cast<double>(it->time - prev.time);
    return detail::anim_lerp(prev.value, it->value, f);
  }

  void apply(Nanos time) override {
    if (keys_.empty() || !setter_) return;
    setter_(sample(time));
  }
  int key_count() const override { return static_cast<int>(keys_.size()); }
  Interpolation interpolation() const { return interp_; }

 private:
  struct Key {
    Nanos time;
    T value;
  };
  std::function<void(T)> setter_;
  Interpolation interp_;
  std::vector<Key> keys_;
};

class MethodTrack final : public AnimationTrack {
 public:
  struct Key {
    Nanos time;
    std::function<void()> fn;
  };
  // Keys at the same time run in the order they were added.
  MethodTrack& key(double time, std::function<void()> fn);
  void apply(Nanos) override {}
  bool is_method_track() const override { return true; }
  int key_count() const override { return static_cast<int>(keys_.size()); }
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

class Animation {
 public:
  explicit Animation(double length = 1.0, LoopMode loop = LoopMode::None);

  double length() const { return to_seconds(length_); }
  Nanos length_nanos() const { return length_; }
  void set_length(double seconds) { length_ = to_nanos(seconds); }
  LoopMode loop_mode() const { return loop_; }
  void set_loop_mode(LoopMode m) { loop_ = m; }

  template <typename T>
  PropertyTrack<T>& add_property_track(std::function<void(T)> setter, Interpolation interp = Interpolation::Linear,
                                       Node* target = nullptr) {
    auto t = std::make_unique<PropertyTrack<T>>(std::move(setter), interp);
    t->set_target(target);
    PropertyTrack<T>& ref = *t;
    tracks_.push_back(std::move(t));
    return ref;
  }
  MethodTrack& add_method_track(Node* target = nullptr);
  // Shorthand: a key on the animation's first method track (made when missing).
  Animation& method_key(double time, std::function<void()> fn);

  int track_count() const { return static_cast<int>(tracks_.size()); }
  AnimationTrack* track(int i) const { return tracks_[i].get(); }

  // Every property track set to its value at `time`.
  void apply_properties(Nanos time) const;

  // One method call due in a stretch of playback.
  struct DueCall {
    Nanos time;
    std::function<void()> fn;
  };
  // The method keys met while playing from `from` to `to` (either direction), in the
  // order they are met. `from` itself counts only when include_from is set (the first
  // stretch after a play), so a key is never met twice at a standstill.
  void collect_calls(Nanos from, Nanos to, bool include_from, std::vector<DueCall>& out) const;

 private:
  Nanos length_;
  LoopMode loop_;
  std::vector<std::unique_ptr<AnimationTrack>> tracks_;
};

// Named animations, added to a player together.
class AnimationLibrary {
 public:
  void add_animation(const std::string& name, std::shared_ptr<Animation> anim) { anims_[name] = std::move(anim); }
  std::shared_ptr<Animation> get_animation(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second;
  }
  bool has_animation(const std::string& name) const { return anims_.count(name) > 0; }
  void remove_animation(const std::string& name) { anims_.erase(name); }
  std::vector<std::string> animation_names() const;
  const std::map<std::string, std::shared_ptr<Animation>>& animations() const { return anims_; }

 private:
  std::map<std::string, std::shared_ptr<Animation>> anims_;
};

}  // namespace eng
