// The buffs that one dispatch runs, picked from a store's bucket of a trigger and target
// kind (C_Buff::bucket) without copying shared pointers or allocating.
#pragma once

#include <utility>
#include <vector>

#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/buff_hold.h"
#include "game/combat/buff/c_buff.h"

namespace kel {

// A selection of buffs: a copy of a store's bucket of one trigger and target kind, through
// the weapon filter. Handlers may change the store while the selection runs, hence the copy;
// it holds plain pointers, and its hold keeps records that leave a store alive until it ends.
// An empty bucket, the common case, costs a look-up; a single buff is held inline; longer
// lists come from a pool of lists so that the dispatch of a hit allocates nothing once the
// pool is warm. Dispatches nest (a handler may resolve another hit), so each selection holds
// its own list while it runs.
class BuffSelection {
 public:
  BuffSelection(const C_Buff* store, TypeCode type, TypeCode target, const C_Weapon* weapon = nullptr)
      : BuffSelection(store ? store->bucket(type, target) : no_buffs(), weapon) {}
  // From a bucket just found in its store. Inline for none or one buff, the usual bucket
  // of a hit's dispatch: the calls cost more than the work.
  [[gnu::always_inline]] BuffSelection(const std::vector<BuffPtr>& bucket, const C_Weapon* weapon) {
    if (bucket.empty()) return;
    if (bucket.size() == 1) {
      if (passes(weapon, *bucket.front())) {
        one_ = bucket.front().get();
        end_ = 1;
      }
      return;
    }
    fill(bucket, weapon);
  }
  [[gnu::always_inline]] ~BuffSelection() {
    if (pooled_) give_back();
  }
  BuffSelection(const BuffSelection&) = delete;
  BuffSelection& operator=(const BuffSelection&) = delete;
  BuffData* const* begin() const { return pooled_ ? v_.data() : &one_; }
  BuffData* const* end() const { return begin() + end_; }

 private:
  // Most buffs name no weapon category: those pass without a call.
  [[gnu::always_inline]] static bool passes(const C_Weapon* weapon, const BuffData& b) {
    return b.weapon_type.empty() || filter_damage_buff_weapon_type(weapon, b.weapon_type);
  }
  [[gnu::noinline]] void fill(const std::vector<BuffPtr>& bucket, const C_Weapon* weapon) {
    auto& p = pool();
    if (!p.empty()) {
      v_ = std::move(p.back());
      p.pop_back();
    }
    pooled_ = true;
    for (const BuffPtr& b : bucket) {
      if (passes(weapon, *b)) v_.push_back(b.get());
    }
    end_ = v_.size();
  }
  [[gnu::noinline]] void give_back() {
    v_.clear();
    pool().push_back(std::move(v_));
  }
  static const std::vector<BuffPtr>& no_buffs() {
    static const std::vector<BuffPtr> none;
    return none;
  }
  static std::vector<std::vector<BuffData*>>& pool() {
    static std::vector<std::vector<BuffData*>> p;
    return p;
  }
  BuffHold hold_;
  BuffData* one_ = nullptr;
  std::vector<BuffData*> v_;
  size_t end_ = 0;
  bool pooled_ = false;
};

}  // namespace kel
