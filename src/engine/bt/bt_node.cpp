#include "engine/bt/bt_node.h"

#include "engine/bt/behavior_tree.h"

namespace eng {

const char* to_string(BtStatus s) {
  switch (s) {
    case BtStatus::SUCCESS:
      return "SUCCESS";
    case BtStatus::FAILURE:
      return "FAILURE";
    case BtStatus::RUNNING:
      return "RUNNING";
  }
  return "?";
}

BtNode::BtNode(std::string name) : Node(std::move(name)) {
  // The tree drives its nodes; they need no frame callbacks of their own.
  set_process(false);
  set_physics_process(false);
  set_process_input(false);
}

BtStatus BtNode::execute(Node* actor, Blackboard& blackboard) {
  if (!running_) before_run(actor, blackboard);
  running_ = true;
  const BtStatus s = tick(actor, blackboard);
  if (s == BtStatus::RUNNING) {
    running_ = true;  // the parent now counts this node as running, whatever happened inside
    return s;
  }
  if (running_) {  // not when the run was already abandoned from inside the tick
    running_ = false;
    after_run(actor, blackboard);
  }
  return s;
}

void BtNode::abort(Node* actor, Blackboard& blackboard) {
  if (!running_) return;
  running_ = false;
  interrupt(actor, blackboard);
}

BehaviorTree* BtNode::behavior_tree() const {
  for (Node* n = parent(); n; n = n->parent()) {
    if (auto* t = dynamic_cast<BehaviorTree*>(n)) return t;
  }
  return nullptr;
}

void BtNode::collect_bt_children(std::vector<BtNode*>& out) const {
  out.clear();
  for (const auto& c : children()) {
    if (auto* b = dynamic_cast<BtNode*>(c.get())) out.push_back(b);
  }
}

void BtNode::find_bt_children() const {
  collect_bt_children(kids_);
  kids_stale_ = false;
}

}  // namespace eng
