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
#include <vector>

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
  // The behaviour-tree children (other child nodes are not part of the tree), found once
  // after the children change, not on every tick. While a loop holds them (KidsLoop)
  // they stay as they were when it began, as a copy would.
  const std::vector<BtNode*>& bt_children() const {
    if (kids_stale_ && kids_loops_ == 0) find_bt_children();
    return kids_;
  }
  // The children as they are now, even during a loop.
  bool bt_children_stale() const { return kids_stale_; }
  void collect_bt_children(std::vector<BtNode*>& out) const;
  BtNode* first_bt_child() const {
    const std::vector<BtNode*>& k = bt_children();
    return k.empty() ? nullptr : k.front();
  }
  struct KidsLoop {
    const BtNode& node;
    explicit KidsLoop(const BtNode& n) : node(n) { ++node.kids_loops_; }
    ~KidsLoop() { --node.kids_loops_; }
    KidsLoop(const KidsLoop&) = delete;
    KidsLoop& operator=(const KidsLoop&) = delete;
  };

  void children_changed() override { kids_stale_ = true; }

 private:
  void find_bt_children() const;

  mutable std::vector<BtNode*> kids_;
  mutable int kids_loops_ = 0;
  mutable bool kids_stale_ = true;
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
