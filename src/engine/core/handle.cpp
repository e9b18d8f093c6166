/*
 * Gives each node a table slot and takes it back when the node goes, reusing the slot released
 * last.
 */
#include "engine/core/handle.h"

namespace eng::detail {

constinit SlotTable g_slot_table;

uint32_t SlotTable::acquire(Node* n, uint32_t* generation) {
  if (slots_.empty()) slots_.push_back(Slot{nullptr, 0});
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].node = n;
  *generation = slots_[index].generation;
  return index;
}

void SlotTable::release(uint32_t index) {
  if (index == 0 || index >= slots_.size()) return;
  slots_[index].node = nullptr;
  // This is what makes old handles read null: a handle to slot 5, generation 1, fails lookup()
  // once the slot holds 2.
  ++slots_[index].generation;
  free_.push_back(index);
  ++releases_;
}


}  // namespace eng::detail
