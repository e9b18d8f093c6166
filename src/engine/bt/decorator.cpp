/*
 * Runs the first behaviour-tree child and maps its final answer to another. Going through
 * execute() and abort(), not tick(), keeps the child's running flag and its hooks in step.
 */
#include "engine/bt/decorator.h"

namespace eng {

void Decorator::interrupt(Node* actor, Blackboard& blackboard) {
  // The child may already have finished; abort() then does nothing.
  if (BtNode* c = child()) c->abort(actor, blackboard);
}

BtStatus InverterDecorator::tick(Node* actor, Blackboard& blackboard) {
  BtNode* c = child();
  if (!c) return BtStatus::FAILURE;
  switch (c->execute(actor, blackboard)) {
    case BtStatus::SUCCESS:
      return BtStatus::FAILURE;
    case BtStatus::FAILURE:
      return BtStatus::SUCCESS;
    case BtStatus::RUNNING:
      break;
  }
  return BtStatus::RUNNING;
}

BtStatus AlwaysSucceedDecorator::tick(Node* actor, Blackboard& blackboard) {
  BtNode* c = child();
  // A running child must be reported as RUNNING, or the parent would end this run with the child
  // still in progress.
  if (c && c->execute(actor, blackboard) == BtStatus::RUNNING) return BtStatus::RUNNING;
  return BtStatus::SUCCESS;
}

BtStatus AlwaysFailDecorator::tick(Node* actor, Blackboard& blackboard) {
  BtNode* c = child();
  if (c && c->execute(actor, blackboard) == BtStatus::RUNNING) return BtStatus::RUNNING;
  return BtStatus::FAILURE;
}

}  // namespace eng
