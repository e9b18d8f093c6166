// Calls deferred to the end of the current frame, run in the order they were posted.
// Calls posted while the queue is being flushed run in the same flush.
#pragma once

#include <functional>
#include <vector>

namespace eng {

class MessageQueue {
 public:
  void post(std::function<void()> fn) { calls_.push_back(std::move(fn)); }
  // Runs every pending call, including those posted by the calls themselves.
  void flush();
  size_t pending() const { return calls_.size(); }
  void clear() { calls_.clear(); }

 private:
  std::vector<std::function<void()>> calls_;
  std::vector<std::function<void()>> running_;
};

MessageQueue& message_queue();

}  // namespace eng
