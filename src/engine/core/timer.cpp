#include "engine/core/timer.h"

#include <typeinfo>

namespace eng {

void Timer::start(double time) {
  if (time > 0.0) wait_time_ = time;
  left_ = to_nanos(wait_time_);
  running_ = true;
}

void Timer::_ready() {
  if (autostart_) start();
}

// The hook of the kind it does not count in has nothing to do until the setting changes
// (unless a subclass runs it for its own work).
void Timer::_process(double delta) {
  if (!physics_) {
    tick(delta);
  } else if (typeid(*this) == typeid(Timer)) {
    set_process_idle(true);
  }
}

void Timer::_physics_process(double delta) {
  if (physics_) {
    tick(delta);
  } else if (typeid(*this) == typeid(Timer)) {
    set_physics_process_idle(true);
  }
}

void Timer::tick(double delta) {
  if (!running_ || paused_) return;
  left_ -= to_nanos(delta);
  if (left_ > 0) return;
  if (one_shot_) {
    running_ = false;
    left_ = 0;
  } else {
    // Keep the overshoot so a repeating timer does not drift.
    Nanos period = to_nanos(wait_time_);
    left_ += period > 0 ? period : 1;
    if (left_ <= 0) left_ = period;
  }
  timeout.emit();
}

}  // namespace eng
