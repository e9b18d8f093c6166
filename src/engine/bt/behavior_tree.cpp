/*
 * Runs a tree of BtNode children, once per frame or at a fixed interval, on whichever of the two
 * engine callbacks the mode selects. Both callbacks go through frame, which decides whether a tick
 * is due, and then run_tick, which executes the root with the actor and the blackboard. While
 * ticking_ is set, interrupt and set_root only record their request, and apply_pending carries it
 * out after the root has returned.
 */
#include "engine/bt/behavior_tree.h"

#include "engine/core/log.h"

namespace eng {

BehaviorTree::BehaviorTree(std::string name) : Node(std::move(name)), blackboard_(std::make_shared<Blackboard>()) {
  set_tick_mode(BtTickMode::Physics);
  set_process_input(false);
}

void BehaviorTree::set_enabled(bool enabled) {
  if (enabled && !enabled_) first_frame_ = true;
  enabled_ = enabled;
}

void BehaviorTree::set_tick_mode(BtTickMode mode) {
  mode_ = mode;
  set_physics_process(mode == BtTickMode::Physics);
  set_process(mode == BtTickMode::Process);
}

void BehaviorTree::set_tick_interval(double seconds) {
  interval_ = to_nanos(seconds);
  elapsed_ = 0;
  first_frame_ = true;
}

BtNode* BehaviorTree::root() const {
  if (root_stale_) {
    root_ = nullptr;
    for (const auto& c : children()) {
      if (auto* b = dynamic_cast<BtNode*>(c.get())) {
        root_ = b;
        break;
      }
    }
    root_stale_ = false;
  }
  return root_;
}

void BehaviorTree::set_actor(Node* actor) {
  actor_ = NodeRef<Node>(actor);
  // Remembers that an actor was chosen, so that once the reference reads null run_tick does
  // nothing instead of falling back to the parent. Passing null goes back to the parent.
  actor_set_ = actor != nullptr;
}

Node* BehaviorTree::actor() const { return actor_set_ ? actor_.get() : parent(); }

void BehaviorTree::set_blackboard(std::shared_ptr<Blackboard> blackboard) {
  if (blackboard) blackboard_ = std::move(blackboard);
}

void BehaviorTree::_physics_process(double delta) {
  if (mode_ == BtTickMode::Physics) frame(delta);
}

void BehaviorTree::_process(double delta) {
  if (mode_ == BtTickMode::Process) frame(delta);
}

void BehaviorTree::frame(double delta) {
  if (!enabled_) return;
  if (interval_ == 0) {
    run_tick(delta);
    return;
  }
  if (first_frame_) {
    first_frame_ = false;
    elapsed_ = 0;
    run_tick(to_seconds(interval_));
    return;
  }
  elapsed_ += to_nanos(delta);
  if (elapsed_ < interval_) return;
  // Keeps the remainder so the average rate holds: at a 0.1 s interval and 0.016 s frames, the
  // seventh frame reaches 0.112 and 0.012 carries over.
  elapsed_ -= interval_;
  // One tick per frame at most: a long frame does not make a burst of ticks.
  if (elapsed_ >= interval_) elapsed_ = 0;
  run_tick(to_seconds(interval_));
}

std::optional<BtStatus> BehaviorTree::tick() { return run_tick(0.0); }

std::optional<BtStatus> BehaviorTree::run_tick(double delta) {
  if (!enabled_ || ticking_) return std::nullopt;
  BtNode* r = root();
  if (!r) return std::nullopt;
  Node* a = actor();
  if (actor_set_ && !a) return std::nullopt;
  // Held for the tick: a leaf may hand the tree another blackboard meanwhile.
  std::shared_ptr<Blackboard> bb = blackboard_;
  tick_delta_ = delta;
  ticking_ = true;
  const BtStatus s = r->execute(a, *bb);
  ticking_ = false;
  status_ = s;
  ++tick_count_;
  apply_pending(a, *bb);
  return s;
}

void BehaviorTree::apply_pending(Node* actor, Blackboard& bb) {
  if (interrupt_pending_) {
    interrupt_pending_ = false;
    if (BtNode* r = root()) r->abort(actor, bb);
  }
  if (pending_root_) swap_root_now(std::move(pending_root_), actor, bb);
}

void BehaviorTree::interrupt() {
  if (ticking_) {
    interrupt_pending_ = true;
    return;
  }
  if (BtNode* r = root()) r->abort(actor(), *blackboard_);
}

BtNode* BehaviorTree::set_root(std::unique_ptr<BtNode> root) {
  if (!root) return nullptr;
  BtNode* raw = root.get();
  // Replacing the root now would destroy nodes whose execute is still running, so the new one
  // waits in pending_root_, outside the tree, until the tick ends.
  if (ticking_) {
    pending_root_ = std::move(root);  // a later request during the same tick wins
    return raw;
  }
  swap_root_now(std::move(root), actor(), *blackboard_);
  return raw;
}

void BehaviorTree::swap_root_now(std::unique_ptr<BtNode> fresh, Node* actor, Blackboard& bb) {
  if (BtNode* old = root()) {
    old->abort(actor, bb);
    remove_child(old).reset();
  }
  BtNode* raw = add_child(std::move(fresh));
  // root() takes the first BtNode among the children, so the new root has to come before any
  // others.
  move_child(raw, 0);
}

}  // namespace eng
