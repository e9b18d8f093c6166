// Composites: a sequence runs its children in order until one fails, a selector until
// one succeeds. Both remember the child that answered RUNNING and carry on from it on the
// next tick, without asking the children before it again. A reactive composite instead
// starts from its first child on every tick and abandons the running child when an
// earlier one decides or starts running.
//
// restart() abandons the running child so that the next tick starts from the first
// child. A leaf may ask it of any composite above it during its own tick: the restart
// takes effect as soon as the leaf's answer reaches that composite, which then answers
// RUNNING.
#pragma once

#include <vector>

#include "engine/bt/bt_node.h"

namespace eng {

class Composite : public BtNode {
 public:
  using BtNode::BtNode;

  void restart();
  bool restart_pending() const { return restart_requested_; }
  void set_reactive(bool reactive) { reactive_ = reactive; }
  bool is_reactive() const { return reactive_; }
  // Index among the tree children of the child the next tick starts from.
  int current_child() const { return current_; }

  void interrupt(Node* actor, Blackboard& blackboard) override;

 protected:
  // The common loop: `stop_on` ends the composite with that answer; children answering
  // the other one let it go on, and it answers that one after the last child.
  BtStatus run_children(Node* actor, Blackboard& blackboard, BtStatus stop_on);

 private:
  void abort_running_children(Node* actor, Blackboard& blackboard, const BtNode* except);

  int current_ = 0;
  bool reactive_ = false;
  bool ticking_ = false;
  bool restart_requested_ = false;
};

class SequenceComposite : public Composite {
 public:
  explicit SequenceComposite(std::string name = "Sequence", bool reactive = false) : Composite(std::move(name)) {
    set_reactive(reactive);
  }
  BtStatus tick(Node* actor, Blackboard& blackboard) override {
    return run_children(actor, blackboard, BtStatus::FAILURE);
  }
};

class SelectorComposite : public Composite {
 public:
  explicit SelectorComposite(std::string name = "Selector", bool reactive = false) : Composite(std::move(name)) {
    set_reactive(reactive);
  }
  BtStatus tick(Node* actor, Blackboard& blackboard) override {
    return run_children(actor, blackboard, BtStatus::SUCCESS);
  }
};

}  // namespace eng
