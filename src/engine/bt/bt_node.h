// Behaviour-tree nodes. A tree is made of scene nodes (so leaves can be found by path,
// own timeouts and connections that die with them, and draw settings when they enter
// the scene); only the BehaviorTree node at its top processes. Every node is ticked
// with (actor, blackboard) and answers SUCCESS, FAILURE or RUNNING.
//
// One run of a node: before_run() ahead of its first tick, then tick() until it answers
// SUCCESS or FAILURE, then after_run(). A run abandoned while RUNNING (a restart, a
// reactive composite switching child, a swapped or interrupted tree) gets interrupt()
// instead of after_run(). The parent drives this through execute() and abort().
#pragma once

#include <functional>
#include <string>

#include "engine/bt/blackboard.h"
#include "engine/core/node.h"

namespace eng {

class BehaviorTree;

enum class BtStatus { SUCCESS, FAILURE, RUNNING };
const char* to_string(BtStatus s);

class BtNode : public Node {
 public:
  explicit BtNode(std::string name = {});

  // --- hooks
  virtual BtStatus tick(Node* actor, Blackboard& blackboard) = 0;
  virtual void before_run(Node* actor, Blackboard& blackboard) {}
  virtual void after_run(Node* actor, Blackboard& blackboard) {}
  virtual void interrupt(Node* actor, Blackboard& blackboard) {}

  // --- driven by the parent
  BtStatus execute(Node* actor, Blackboard& blackboard);
  // Abandons the run in progress (interrupt(), no after_run()); nothing when not running.
  void abort(Node* actor, Blackboard& blackboard);
  // Between a tick that answered RUNNING and the end or abandonment of that run.
  bool is_running() const { return running_; }

  // The tree this node belongs to (the nearest BehaviorTree above it), or null.
  BehaviorTree* behavior_tree() const;

 protected:
  // The behaviour-tree children (other child nodes are not part of the tree).
  void collect_bt_children(std::vector<BtNode*>& out) const;
  BtNode* first_bt_child() const;

 private:
  bool running_ = false;
};

class ActionLeaf : public BtNode {
 public:
  using BtNode::BtNode;
};

// Conditions usually answer SUCCESS or FAILURE, but may answer RUNNING to hold the
// sequence they gate.
class ConditionLeaf : public BtNode {
 public:
  using BtNode::BtNode;
};

// Leaves from a function, for small trees put together in code.
class ActionFn final : public ActionLeaf {
 public:
  using Fn = std::function<BtStatus(Node*, Blackboard&)>;
  explicit ActionFn(std::string name, Fn fn) : ActionLeaf(std::move(name)), fn_(std::move(fn)) {}
  BtStatus tick(Node* actor, Blackboard& blackboard) override {
    return fn_ ? fn_(actor, blackboard) : BtStatus::FAILURE;
  }

 private:
  Fn fn_;
};

class ConditionFn final : public ConditionLeaf {
 public:
  using Fn = std::function<bool(Node*, Blackboard&)>;
  explicit ConditionFn(std::string name, Fn fn) : ConditionLeaf(std::move(name)), fn_(std::move(fn)) {}
  BtStatus tick(Node* actor, Blackboard& blackboard) override {
    return fn_ && fn_(actor, blackboard) ? BtStatus::SUCCESS : BtStatus::FAILURE;
  }

 private:
  Fn fn_;
};

}  // namespace eng
