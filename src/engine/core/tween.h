// Tweens: timed sequences of value changes, waits and calls, run by the tree each frame.
// Each tween_* call appends a step; steps run one after another, tweeners inside one step
// (parallel()) together. A tween bound to a node pauses with it and dies with it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace eng {

class Node;
class Node2D;
class CanvasItem;
class SceneTree;

enum class Trans { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Elastic, Back, Bounce };
enum class Ease { In, Out, InOut, OutIn };

// Maps progress t in [0, 1] through the easing curve.
double ease_value(Trans trans, Ease ease, double t);

inline double tween_lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vec2 tween_lerp(Vec2 a, Vec2 b, double t) { return a.lerp(b, t); }
inline Color tween_lerp(Color a, Color b, double t) { return a.lerp(b, static_cast<float>(t)); }

class Tweener {
 public:
  virtual ~Tweener() = default;
  // Advances by delta; returns the time left over once finished, or a negative value
  // while still running.
  virtual double step(double delta) = 0;
  virtual void start() {}
  Signal<> finished;

 protected:
  friend class Tween;
  Trans trans_ = Trans::Linear;
  Ease ease_ = Ease::InOut;
  bool trans_set_ = false;
  bool ease_set_ = false;
};

class PropertyTweener : public Tweener {
 public:
  using Apply = std::function<void(double /*eased progress*/, bool /*start*/)>;
  PropertyTweener(Apply apply, double duration, NodeRef<Node> target) : apply_(std::move(apply)), duration_(duration), target_(target) {}
  PropertyTweener& set_trans(Trans t) { trans_ = t; trans_set_ = true; return *this; }
  PropertyTweener& set_ease(Ease e) { ease_ = e; ease_set_ = true; return *this; }
  PropertyTweener& set_delay(double d) { delay_ = d; return *this; }
  double step(double delta) override;
  void start() override;
  bool target_gone() const { return has_target_ && !target_.valid(); }
  void set_has_target(bool b) { has_target_ = b; }

 private:
  Apply apply_;
  double duration_;
  double delay_ = 0.0;
  double elapsed_ = 0.0;
  NodeRef<Node> target_;
  bool has_target_ = false;
  bool started_ = false;
};

class IntervalTweener : public Tweener {
 public:
  explicit IntervalTweener(double t) : duration_(t) {}
  double step(double delta) override;
  void start() override { elapsed_ = 0.0; }

 private:
  double duration_;
  double elapsed_ = 0.0;
};

class CallbackTweener : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
  CallbackTweener& set_delay(double d) { delay_ = d; return *this; }
  double step(double delta) override;
  void start() override { elapsed_ = 0.0; done_ = false; }

 private:
  std::function<void()> fn_;
  double delay_ = 0.0;
  double elapsed_ = 0.0;
  bool done_ = false;
};

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  enum class PauseMode { Bound, Stop, Process };

  // Changes a value from its value when the step starts (or `from`) to `to`.
  template <typename T>
  PropertyTweener& tween_property(Node* target, std::function<T()> get, std::function<void(T)> set, T to, double duration) {
    auto from = std::make_shared<T>();
    auto apply = [get = std::move(get), set = std::move(set), from, to](double p, bool start) {
      if (start) *from = get();
      set(tween_lerp(*from, to, p));
    };
    return add_property(std::move(apply), duration, target);
  }
  // Calls `set` with values from `from` to `to`.
  template <typename T>
  PropertyTweener& tween_method(std::function<void(T)> set, T from, T to, double duration, Node* target = nullptr) {
    auto apply = [set = std::move(set), from, to](double p, bool) { set(tween_lerp(from, to, p)); };
    return add_property(std::move(apply), duration, target);
  }
  // The usual node properties.
  PropertyTweener& tween_position(Node2D* n, Vec2 to, double duration);
  PropertyTweener& tween_global_position(Node2D* n, Vec2 to, double duration);
  PropertyTweener& tween_scale(Node2D* n, Vec2 to, double duration);
  PropertyTweener& tween_rotation(Node2D* n, double to, double duration);
  PropertyTweener& tween_modulate(CanvasItem* n, Color to, double duration);
  PropertyTweener& tween_modulate_alpha(CanvasItem* n, double to, double duration);
  IntervalTweener& tween_interval(double seconds);
  CallbackTweener& tween_callback(std::function<void()> fn);

  // The next tweener joins the last step instead of starting a new one.
  Tween& parallel() { join_next_ = true; return *this; }
  // Every following tweener joins the current step (until chain()).
  Tween& set_parallel(bool p = true) { parallel_all_ = p; return *this; }
  // The next tweener starts a new step even in parallel mode; later ones join it.
  Tween& chain() { join_next_ = false; chain_next_ = true; return *this; }
  // 0 loops for ever.
  Tween& set_loops(int loops = 0) { loops_ = loops; return *this; }
  Tween& set_trans(Trans t) { default_trans_ = t; return *this; }
  Tween& set_ease(Ease e) { default_ease_ = e; return *this; }
  Tween& set_speed_scale(double s) { speed_ = s; return *this; }
  Tween& set_pause_mode(PauseMode m) { pause_mode_ = m; return *this; }
  Tween& set_process_physics(bool p) { physics_ = p; return *this; }
  Tween& bind_node(Node* n);

  void kill() { dead_ = true; running_ = false; }
  void pause() { running_ = false; }
  void play() { if (!dead_) running_ = true; }
  bool is_running() const { return running_ && !dead_; }
  bool is_valid() const { return !dead_; }
  int loops_done() const { return loops_done_; }

  // Advances the tween by delta; false once it has finished or was killed.
  bool custom_step(double delta);

  Signal<> finished;
  Signal<int> step_finished;
  Signal<int> loop_finished;

 private:
  friend class SceneTree;
  PropertyTweener& add_property(PropertyTweener::Apply apply, double duration, Node* target);
  void append(std::unique_ptr<Tweener> t);
  bool should_process(const SceneTree& tree) const;
  void start_step(size_t i);

  std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
  std::vector<std::vector<bool>> step_done_;
  size_t current_ = 0;
  bool step_started_ = false;
  NodeRef<Node> bound_;
  bool has_bound_ = false;
  Trans default_trans_ = Trans::Linear;
  Ease default_ease_ = Ease::InOut;
  PauseMode pause_mode_ = PauseMode::Bound;
  double speed_ = 1.0;
  int loops_ = 1;
  int loops_done_ = 0;
  bool join_next_ = false;
  bool parallel_all_ = false;
  bool chain_next_ = false;
  bool running_ = true;
  bool dead_ = false;
  bool physics_ = false;
  bool started_ = false;
};

}  // namespace eng
