#include "engine/core/tween.h"

#include <cmath>

#include "engine/core/canvas_item.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace eng {
namespace {

// Small slack so that a sum of frame deltas that lands a hair short of a duration still
// counts as reaching it.
constexpr double kEps = 1e-9;

double ease_in(Trans trans, double t) {
  switch (trans) {
    case Trans::Linear: return t;
    case Trans::Sine: return 1.0 - std::cos(t * kPi / 2.0);
    case Trans::Quad: return t * t;
    case Trans::Cubic: return t * t * t;
    case Trans::Quart: return t * t * t * t;
    case Trans::Quint: return t * t * t * t * t;
    case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
    case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case Trans::Elastic: {
      if (t <= 0.0) return 0.0;
      if (t >= 1.0) return 1.0;
      const double p = 0.3, s = p / 4.0;
      double post = std::pow(2.0, 10.0 * (t - 1.0));
      return -(post * std::sin(((t - 1.0) - s) * kTau / p));
    }
    case Trans::Back: {
      const double s = 1.70158;
      return t * t * ((s + 1.0) * t - s);
    }
    case Trans::Bounce: {
      double u = 1.0 - t;
      double out;
      if (u < 1 / 2.75) out = 7.5625 * u * u;
      else if (u < 2 / 2.75) { u -= 1.5 / 2.75; out = 7.5625 * u * u + 0.75; }
      else if (u < 2.5 / 2.75) { u -= 2.25 / 2.75; out = 7.5625 * u * u + 0.9375; }
      else { u -= 2.625 / 2.75; out = 7.5625 * u * u + 0.984375; }
      return 1.0 - out;
    }
  }
  return t;
}

double ease_out(Trans trans, double t) { return 1.0 - ease_in(trans, 1.0 - t); }

}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
  t = clamp(t, 0.0, 1.0);
  if (trans == Trans::Linear) return t;
  switch (ease) {
    case Ease::In: return ease_in(trans, t);
    case Ease::Out: return ease_out(trans, t);
    case Ease::InOut:
      return t < 0.5 ? ease_in(trans, t * 2.0) * 0.5 : ease_out(trans, t * 2.0 - 1.0) * 0.5 + 0.5;
    case Ease::OutIn:
      return t < 0.5 ? ease_out(trans, t * 2.0) * 0.5 : ease_in(trans, t * 2.0 - 1.0) * 0.5 + 0.5;
  }
  return t;
}

// --- tweeners

void PropertyTweener::start() {
  elapsed_ = 0.0;
  started_ = false;
}

double PropertyTweener::step(double delta) {
  elapsed_ += delta;
  double active = elapsed_ - delay_;
  if (active < -kEps) return -1.0;
  if (!started_) {
    started_ = true;
    apply_(0.0, true);  // takes the start value when the tweener begins
  }
  if (duration_ <= 0.0 || active + kEps >= duration_) {
    apply_(1.0, false);
    return std::max(0.0, active - std::max(0.0, duration_));
  }
  apply_(ease_value(trans_, ease_, active / duration_), false);
  return -1.0;
}

double IntervalTweener::step(double delta) {
  elapsed_ += delta;
  if (elapsed_ + kEps >= duration_) return std::max(0.0, elapsed_ - duration_);
  return -1.0;
}

double CallbackTweener::step(double delta) {
  if (done_) return 0.0;
  elapsed_ += delta;
  if (elapsed_ + kEps >= delay_) {
    done_ = true;
    if (fn_) fn_();
    return std::max(0.0, elapsed_ - delay_);
  }
  return -1.0;
}

// --- tween

PropertyTweener& Tween::add_property(PropertyTweener::Apply apply, double duration, Node* target) {
  auto t = std::make_unique<PropertyTweener>(std::move(apply), duration, NodeRef<Node>(target));
  t->set_has_target(target != nullptr);
  PropertyTweener& ref = *t;
  append(std::move(t));
  return ref;
}

PropertyTweener& Tween::tween_position(Node2D* n, Vec2 to, double duration) {
  return tween_property<Vec2>(
      n, [n] { return n->position(); }, [n](Vec2 v) { n->set_position(v); }, to, duration);
}

PropertyTweener& Tween::tween_global_position(Node2D* n, Vec2 to, double duration) {
  return tween_property<Vec2>(
      n, [n] { return n->global_position(); }, [n](Vec2 v) { n->set_global_position(v); }, to, duration);
}

PropertyTweener& Tween::tween_scale(Node2D* n, Vec2 to, double duration) {
  return tween_property<Vec2>(
      n, [n] { return n->scale(); }, [n](Vec2 v) { n->set_scale(v); }, to, duration);
}

PropertyTweener& Tween::tween_rotation(Node2D* n, double to, double duration) {
  return tween_property<double>(
      n, [n] { return n->rotation(); }, [n](double v) { n->set_rotation(v); }, to, duration);
}

PropertyTweener& Tween::tween_modulate(CanvasItem* n, Color to, double duration) {
  return tween_property<Color>(
      n, [n] { return n->modulate(); }, [n](Color v) { n->set_modulate(v); }, to, duration);
}

PropertyTweener& Tween::tween_modulate_alpha(CanvasItem* n, double to, double duration) {
  return tween_property<double>(
      n, [n] { return static_cast<double>(n->modulate().a); },
      [n](double v) { n->set_modulate(n->modulate().with_alpha(static_cast<float>(v))); }, to, duration);
}

IntervalTweener& Tween::tween_interval(double seconds) {
  auto t = std::make_unique<IntervalTweener>(seconds);
  IntervalTweener& ref = *t;
  append(std::move(t));
  return ref;
}

CallbackTweener& Tween::tween_callback(std::function<void()> fn) {
  auto t = std::make_unique<CallbackTweener>(std::move(fn));
  CallbackTweener& ref = *t;
  append(std::move(t));
  return ref;
}

Tween& Tween::bind_node(Node* n) {
  bound_ = NodeRef<Node>(n);
  has_bound_ = n != nullptr;
  return *this;
}

void Tween::append(std::unique_ptr<Tweener> t) {
  bool join = !steps_.empty() && !chain_next_ && (join_next_ || parallel_all_);
  if (!join) {
    steps_.emplace_back();
    step_done_.emplace_back();
  }
  steps_.back().push_back(std::move(t));
  step_done_.back().push_back(false);
  join_next_ = false;
  chain_next_ = false;
}

bool Tween::should_process(const SceneTree& tree) const {
  switch (pause_mode_) {
    case PauseMode::Process: return true;
    case PauseMode::Stop: return !tree.is_paused();
    case PauseMode::Bound:
      if (has_bound_) {
        Node* n = bound_.get();
        return n && n->can_process();
      }
      return !tree.is_paused();
  }
  return true;
}

void Tween::start_step(size_t i) {
  step_started_ = true;
  for (size_t j = 0; j < steps_[i].size(); ++j) {
    Tweener& tw = *steps_[i][j];
    if (!tw.trans_set_) tw.trans_ = default_trans_;
    if (!tw.ease_set_) tw.ease_ = default_ease_;
    tw.start();
    step_done_[i][j] = false;
  }
}

bool Tween::custom_step(double delta) {
  if (dead_) return false;
  if (has_bound_ && !bound_.valid()) {
    kill();
    return false;
  }
  if (steps_.empty()) {
    log_warning("tween started with no tweeners");
    kill();
    return false;
  }
  auto keep = shared_from_this();  // a callback may drop the last outside reference
  double d = delta * speed_;
  int guard = 0;
  while (!dead_) {
    if (current_ >= steps_.size()) {
      ++loops_done_;
      loop_finished.emit(loops_done_);
      if (loops_ == 0 || loops_done_ < loops_) {
        current_ = 0;
        step_started_ = false;
        // A loop of zero-length steps would spin for ever inside one frame.
        if (++guard > 64) return true;
        continue;
      }
      dead_ = true;
      running_ = false;
      finished.emit();
      return false;
    }
    if (!step_started_) start_step(current_);
    bool all_done = true;
    double leftover = d;
    auto& step = steps_[current_];
    for (size_t j = 0; j < step.size(); ++j) {
      if (step_done_[current_][j]) continue;
      Tweener& tw = *step[j];
      if (auto* pt = dynamic_cast<PropertyTweener*>(&tw); pt && pt->target_gone()) {
        kill();
        return false;
      }
      double r = tw.step(d);
      if (dead_) return false;  // the tween was killed from a callback
      if (r < 0.0) {
        all_done = false;
      } else {
        step_done_[current_][j] = true;
        leftover = std::min(leftover, r);
        tw.finished.emit();
      }
    }
    if (!all_done) return true;
    step_finished.emit(static_cast<int>(current_));
    ++current_;
    step_started_ = false;
    d = std::max(0.0, leftover);
  }
  return false;
}

}  // namespace eng
