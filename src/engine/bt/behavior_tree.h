// Behaviour trees (this module): the BehaviorTree node, its blackboard, the composites
// (sequence, selector), decorators and the leaf bases that the game's tasks extend.
//
// A BehaviorTree is a scene node, usually a child of the monster or boss it drives (its
// actor). While enabled it ticks its root, its first behaviour-tree child, on every
// physics frame (or process frame), or once per tick interval when one is set. Turning
// it off pauses it: nothing is ticked or told, and turning it on again carries on with
// the leaf that was running. Swapping the root or calling interrupt() abandons the
// running branch, whose leaves get interrupt(). A tree freed with its actor tells its
// leaves nothing: they go with it, flags and all.
#pragma once

#include <memory>
#include <optional>

#include "engine/bt/blackboard.h"
#include "engine/bt/bt_node.h"
#include "engine/bt/composite.h"
#include "engine/bt/decorator.h"
#include "engine/core/clock.h"

namespace eng {

enum class BtTickMode { Physics, Process };

class BehaviorTree : public Node {
 public:
  explicit BehaviorTree(std::string name = "BehaviorTree");

  // --- switching
  void set_enabled(bool enabled);
  bool is_enabled() const { return enabled_; }

  // --- ticking
  void set_tick_mode(BtTickMode mode);
  BtTickMode tick_mode() const { return mode_; }
  // 0 (the default) ticks on every frame; otherwise once per `seconds` of frames, the
  // first tick on the first frame after the tree is turned on.
  void set_tick_interval(double seconds);
  double tick_interval() const { return to_seconds(interval_); }
  // Ticks the root now. Nothing (nullopt) when the tree is off, has no root, its chosen
  // actor is gone, or a tick is already under way.
  std::optional<BtStatus> tick();
  // The answer of the last tick.
  std::optional<BtStatus> status() const { return status_; }
  // The frame time the current tick stands for (the interval when one is set; 0 for a
  // tick() called by hand), for leaves that move or count down.
  double tick_delta() const { return tick_delta_; }
  uint64_t tick_count() const { return tick_count_; }

  // --- the tree
  BtNode* root() const;
  // Puts a new root in place of the old one, which is abandoned (interrupt()) and freed.
  // Asked during a tick (by a leaf), the swap happens when that tick ends.
  BtNode* set_root(std::unique_ptr<BtNode> root);
  template <typename T, typename... A>
  T* make_root(A&&... args) {
    return static_cast<T*>(set_root(std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Abandons the running branch: its nodes get interrupt(), composites forget their place,
  // and the next tick starts from the top. Asked during a tick, it happens when that tick
  // ends.
  void interrupt();

  // --- actor and blackboard
  // The node handed to the leaves: the tree's parent unless one is set. A set actor that
  // has been freed stops the ticking.
  void set_actor(Node* actor);
  Node* actor() const;
  Blackboard& blackboard() const { return *blackboard_; }
  // Trees may share one blackboard.
  void set_blackboard(std::shared_ptr<Blackboard> blackboard);
  const std::shared_ptr<Blackboard>& shared_blackboard() const { return blackboard_; }

  void _physics_process(double delta) override;
  void _process(double delta) override;

 protected:
  void children_changed() override { root_stale_ = true; }

 private:
  void frame(double delta);
  std::optional<BtStatus> run_tick(double delta);
  void apply_pending(Node* actor, Blackboard& bb);
  void swap_root_now(std::unique_ptr<BtNode> fresh, Node* actor, Blackboard& bb);

  std::shared_ptr<Blackboard> blackboard_;
  mutable BtNode* root_ = nullptr;  // found again after the children change
  mutable bool root_stale_ = true;
  NodeRef<Node> actor_;
  bool actor_set_ = false;
  bool enabled_ = true;
  BtTickMode mode_ = BtTickMode::Physics;
  Nanos interval_ = 0;
  Nanos elapsed_ = 0;
  bool first_frame_ = true;
  bool ticking_ = false;
  bool interrupt_pending_ = false;
  std::unique_ptr<BtNode> pending_root_;
  std::optional<BtStatus> status_;
  double tick_delta_ = 0.0;
  uint64_t tick_count_ = 0;
};

}  // namespace eng
