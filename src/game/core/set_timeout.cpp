/*
 * Waiting callbacks sit in a heap ordered by due time, so tick looks at its front alone. Adding
 * pushes a shared item and cancelling removes it by id. The overload with a receiver adds through
 * the plain one, then binds the item.
 */
#include "game/core/set_timeout.h"

#include "engine/core/clock.h"

namespace kel {

SetTimeout::SetTimeout()
    : heap_([](const ItemPtr& a, const ItemPtr& b) {
        int64_t d = a->next_time - b->next_time;
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
      }) {}

int64_t SetTimeout::set_timeout(double time_ms, Callback method) {
  auto item = std::make_shared<TimeItem>();
  item->id = ++index_;
  item->next_time = eng::clock().ticks_msec() + static_cast<int64_t>(time_ms > 0 ? time_ms : 0);
  item->method = std::move(method);
  item->has_receiver = false;
  heap_.push(item);
  return item->id;
}

int64_t SetTimeout::set_timeout(double time_ms, eng::Node* receiver, Callback method) {
  int64_t id = set_timeout(time_ms, std::move(method));
  // Only the receiver fields change here, not next_time, so the heap order still holds.
  for (auto& it : heap_.impl()) {
    if (it->id == id) {
      it->receiver = eng::NodeRef<eng::Node>(receiver);
      it->has_receiver = receiver != nullptr;
    }
  }
  return id;
}

void SetTimeout::clear_timeout(int64_t id) {
  if (id == 0) return;
  heap_.remove_if_first([id](const ItemPtr& it) { return it->id == id; });
}

void SetTimeout::tick() {
  for (;;) {
    const ItemPtr* first = heap_.peek();
    if (!first) return;
    if ((*first)->next_time > eng::clock().ticks_msec()) return;
    // This copy keeps the item alive while its callback runs: the callback may cancel it or push
    // others, and `first` points into the heap.
    ItemPtr item = *first;
    bool alive = !item->has_receiver || item->receiver.valid();
    if (alive && item->method) item->method();
    // The callback may have cancelled it already, or pushed earlier ones.
    heap_.remove_if_first([&](const ItemPtr& it) { return it == item; });
  }
}

}  // namespace kel
