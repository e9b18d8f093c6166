/*
 * Connects one handler to each of the main loop's three signals. When one fires, it walks the
 * single step list and calls the steps tagged with that phase, in the order they were added.
 */
#include "engine/core/frame_pipeline.h"

#include "engine/core/main_loop.h"

namespace eng {

FramePipeline::FramePipeline(MainLoop& loop) {
  // The handlers keep this pointer, so the pipeline must stay at one address while connected.
  before_ = loop.physics_step_before.connect([this](double d) { run(Phase::before_physics, d); });
  after_ = loop.physics_step_after.connect([this](double d) { run(Phase::after_physics, d); });
  process_ = loop.process_step_after.connect([this](double d) { run(Phase::after_process, d); });
}

void FramePipeline::add(std::string name, Phase phase, std::function<void(double)> run) {
  steps_.push_back(Step{std::move(name), phase, std::move(run)});
}

std::vector<std::string> FramePipeline::order() const {
  std::vector<std::string> out;
  for (Phase p : {Phase::before_physics, Phase::after_physics, Phase::after_process}) {
    for (const Step& s : steps_) {
      if (s.phase == p) out.push_back(s.name);
    }
  }
  return out;
}

void FramePipeline::run(Phase phase, double delta) {
  // The loop holds iterators into steps_, so a step must not call add().
  for (const Step& s : steps_) {
    if (s.phase == phase) s.run(delta);
  }
}

}  // namespace eng
