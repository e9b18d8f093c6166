// The steps of a frame, written once in their order. A pipeline hooks into a main loop's
// three points (ahead of the nodes' physics step, right behind it, and behind the process
// step) and runs its steps there in the order they were added, so what runs when is read
// from one list rather than from the order in which systems happened to connect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace eng {

class MainLoop;

class FramePipeline {
 public:
  enum class Phase {
    before_physics,  // every fixed step, before the nodes' _physics_process
    after_physics,   // every fixed step, after the nodes' _physics_process
    after_process,   // every frame, after the nodes' _process
  };
  struct Step {
    std::string name;
    Phase phase;
    std::function<void(double)> run;
  };

  explicit FramePipeline(MainLoop& loop);
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  void add(std::string name, Phase phase, std::function<void(double)> run);
  const std::vector<Step>& steps() const { return steps_; }
  // The step names in running order, one phase after the other (for logs and tests).
  std::vector<std::string> order() const;

 private:
  void run(Phase phase, double delta);

  std::vector<Step> steps_;
  ScopedConnection before_;
  ScopedConnection after_;
  ScopedConnection process_;
};

}  // namespace eng
