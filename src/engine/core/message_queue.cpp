#include "engine/core/message_queue.h"

namespace eng {

void MessageQueue::flush() {
  // Bounded so that a call that re-posts itself every time can not hang the frame.
  for (int round = 0; round < 1000 && !calls_.empty(); ++round) {
    running_.swap(calls_);
    for (auto& fn : running_) {
      if (fn) fn();
    }
    running_.clear();
  }
}

MessageQueue& message_queue() {
  static MessageQueue q;
  return q;
}

}  // namespace eng
