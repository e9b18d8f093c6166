// The Timer node: counts down wait_time while it may process (so it pauses with its
// node) and emits `timeout`; repeats unless one_shot.
#pragma once

#include "engine/core/clock.h"
#include "engine/core/node.h"

namespace eng {

// It counts in frames unless told otherwise, so it starts off the physics walk; a subclass
// that overrides _physics_process for work of its own calls set_physics_process_idle(false).
class Timer : public Node {
 public:
  explicit Timer(std::string name = {}) : Node(std::move(name)) { set_physics_process_idle(true); }

  double wait_time() const { return wait_time_; }
  void set_wait_time(double s) { wait_time_ = s; }
  bool one_shot() const { return one_shot_; }
  void set_one_shot(bool b) { one_shot_ = b; }
  bool autostart() const { return autostart_; }
  void set_autostart(bool b) { autostart_ = b; }
  // Counts in physics steps instead of process frames.
  void set_physics_callback(bool physics) {
    physics_ = physics;
    set_process_idle(false);  // the hook of the other kind goes idle on its next call
    set_physics_process_idle(false);
  }

  // Starts (or restarts) with the given time, or wait_time when none is given.
  void start(double time = -1.0);
  void stop() { running_ = false; left_ = 0; }
  bool is_stopped() const { return !running_; }
  double time_left() const { return running_ ? to_seconds(left_) : 0.0; }
  void set_paused(bool p) { paused_ = p; }
  bool is_paused() const { return paused_; }

  Signal<> timeout;

  void _ready() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;

 private:
  void tick(double delta);

  double wait_time_ = 1.0;
  Nanos left_ = 0;
  bool one_shot_ = false;
  bool autostart_ = false;
  bool physics_ = false;
  bool running_ = false;
  bool paused_ = false;
};

}  // namespace eng
