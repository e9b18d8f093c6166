// The main loop: each frame advances the clock, runs as many fixed physics steps as the
// elapsed time calls for (60 per second), then one process step, then the end-of-frame
// work. Headless runs feed a fixed delta; a window feeds the measured frame time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"

namespace eng {

class ResourceLoader;

class MainLoop {
 public:
  explicit MainLoop(SceneTree& tree) : tree_(tree) {}

  void set_physics_ticks_per_second(int tps) { tps_ = tps > 0 ? tps : 60; }
  int physics_ticks_per_second() const { return tps_; }
  double physics_delta() const { return 1.0 / tps_; }
  // Slow frames run at most this many physics steps, so the game slows down instead of
  // spiralling.
  void set_max_physics_steps(int n) { max_steps_ = n > 0 ? n : 1; }

  // One frame of `delta` seconds. Returns false once the tree asked to quit.
  bool iteration(double delta);

  uint64_t frames() const { return frames_; }
  // The background loader advanced every frame (the process-wide one by default).
  void set_resource_loader(ResourceLoader* loader) { loader_ = loader; }
  SceneTree& tree() { return tree_; }

  // Engine systems (physics world, ECS systems) hook into the fixed step: `before` runs
  // ahead of the nodes' physics step, `after` right behind it.
  Signal<double> physics_step_before;
  Signal<double> physics_step_after;
  // Runs every frame after the process step and before the end-of-frame work.
  Signal<double> process_step_after;

 private:
  SceneTree& tree_;
  ResourceLoader* loader_ = nullptr;
  int tps_ = 60;
  int max_steps_ = 8;
  double accumulator_ = 0.0;
  uint64_t frames_ = 0;
};

}  // namespace eng
