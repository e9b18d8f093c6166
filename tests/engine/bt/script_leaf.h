// A leaf that answers from a plan ("SRF": one letter per tick, the last one repeating)
// and writes its hooks into a shared log: "+A" before_run, "A=R" tick, "-A" after_run,
// "!A" interrupt.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/bt/behavior_tree.h"

namespace bt_test {

using Log = std::vector<std::string>;

inline std::string joined(const Log& log) {
  std::string out;
  for (const auto& t : log) out += (out.empty() ? "" : " ") + t;
  return out;
}

inline eng::BtStatus status_of(char c) {
  switch (c) {
    case 'S':
      return eng::BtStatus::SUCCESS;
    case 'F':
      return eng::BtStatus::FAILURE;
    default:
      return eng::BtStatus::RUNNING;
  }
}

inline char letter(eng::BtStatus s) {
  return s == eng::BtStatus::SUCCESS ? 'S' : s == eng::BtStatus::FAILURE ? 'F' : 'R';
}

class ScriptLeaf : public eng::ActionLeaf {
 public:
  ScriptLeaf(std::string name, std::string plan, Log* log)
      : ActionLeaf(std::move(name)), plan_(std::move(plan)), log_(log) {}

  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override {
    const char c = plan_.empty() ? 'S' : plan_[std::min(ticks_, plan_.size() - 1)];
    const size_t i = ticks_++;
    last_actor = actor;
    if (on_tick) on_tick(i);
    log_->push_back(name() + "=" + c);
    return status_of(c);
  }
  void before_run(eng::Node*, eng::Blackboard&) override { log_->push_back("+" + name()); }
  void after_run(eng::Node*, eng::Blackboard&) override { log_->push_back("-" + name()); }
  void interrupt(eng::Node*, eng::Blackboard&) override { log_->push_back("!" + name()); }

  std::function<void(size_t)> on_tick;  // runs inside tick, with the tick's index
  eng::Node* last_actor = nullptr;

 private:
  std::string plan_;
  Log* log_;
  size_t ticks_ = 0;
};

}  // namespace bt_test
