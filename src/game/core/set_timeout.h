// The game's millisecond timeouts: set_timeout returns a rising id, clear_timeout cancels
// it, and tick (once per unpaused frame, by the global hub) runs every timeout that is due,
// in order of due time, each at most once. Callbacks bound to a node die with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/node.h"
#include "game/core/binary_heap.h"

namespace kel {

class SetTimeout {
 public:
  using Callback = std::function<void()>;

  SetTimeout();

  // Due `time_ms` milliseconds from now (fractions are cut). Never runs inside this call.
  int64_t set_timeout(double time_ms, Callback method);
  // The callback is dropped silently if `receiver` is freed before it is due.
  int64_t set_timeout(double time_ms, eng::Node* receiver, Callback method);
  // Unknown, finished or cancelled ids (and 0) do nothing.
  void clear_timeout(int64_t id);
  void tick();

  int pending() const { return static_cast<int>(heap_.size()); }
  int64_t last_id() const { return index_; }

 private:
  struct TimeItem {
    int64_t id;
    int64_t next_time;
    Callback method;
    eng::NodeRef<eng::Node> receiver;
    bool has_receiver;
  };
  using ItemPtr = std::shared_ptr<TimeItem>;

  BinaryHeap<ItemPtr> heap_;
  int64_t index_ = 0;
};

}  // namespace kel
