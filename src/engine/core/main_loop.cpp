#include "engine/core/main_loop.h"

#include "engine/core/scene_registry.h"

namespace eng {

bool MainLoop::iteration(double delta) {
  if (delta < 0.0) delta = 0.0;
  ++frames_;
  clock().advance(to_nanos(delta));
  (loader_ ? *loader_ : resource_loader()).update();

  const double step = physics_delta();
  accumulator_ += delta;
  int steps = 0;
  // The slack absorbs rounding, so a fixed delta of 1/60 gives exactly one step a frame.
  while (accumulator_ + 1e-9 >= step && steps < max_steps_) {
    accumulator_ -= step;
    ++steps;
    physics_step_before.emit(step);
    tree_.physics_process(step);
    physics_step_after.emit(step);
    tree_.flush();
  }
  if (steps == max_steps_ && accumulator_ > step) accumulator_ = 0.0;
  if (accumulator_ < 0.0) accumulator_ = 0.0;

  tree_.process(delta);
  process_step_after.emit(delta);
  tree_.flush();
  return !tree_.quit_requested();
}

}  // namespace eng
