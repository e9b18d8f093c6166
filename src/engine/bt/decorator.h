// Decorators: one child whose answer they change. RUNNING always passes through.
#pragma once

#include "engine/bt/bt_node.h"

namespace eng {

class Decorator : public BtNode {
 public:
  using BtNode::BtNode;
  BtNode* child() const { return first_bt_child(); }
  void interrupt(Node* actor, Blackboard& blackboard) override;
};

// SUCCESS and FAILURE swapped; no child answers FAILURE.
class InverterDecorator : public Decorator {
 public:
  explicit InverterDecorator(std::string name = "Inverter") : Decorator(std::move(name)) {}
  BtStatus tick(Node* actor, Blackboard& blackboard) override;
};

// SUCCESS whatever the child decides (also without a child).
class AlwaysSucceedDecorator : public Decorator {
 public:
  explicit AlwaysSucceedDecorator(std::string name = "AlwaysSucceed") : Decorator(std::move(name)) {}
  BtStatus tick(Node* actor, Blackboard& blackboard) override;
};

// FAILURE whatever the child decides (also without a child).
class AlwaysFailDecorator : public Decorator {
 public:
  explicit AlwaysFailDecorator(std::string name = "AlwaysFail") : Decorator(std::move(name)) {}
  BtStatus tick(Node* actor, Blackboard& blackboard) override;
};

}  // namespace eng
