// The buff store of an entity: buff id -> live buff, in order of first application (the
// order every dispatcher runs them in), with the stacking rules of `add_buff` and
// `del_buff` and the store's own tick clock. Records are shared pointers, so a dispatcher
// that selected a record before a handler removed it can still run it safely.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/ecs/component.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/buff/buff_data.h"

namespace kel {

class C_Weapon;

// A buff row id with its key, kept by a caller that casts it again and again.
struct KeyedBuffId {
  std::string id;
  BuffKey key = 0;
};

class C_Buff final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Buff";
  // The tick period: 0.098 s.
  static constexpr eng::Nanos kDeltaCd = 98'000'000;

  C_Buff() = default;
  // An empty store, then one add_buff per record (callers pass none).
  explicit C_Buff(std::vector<BuffPtr> records);
  ~C_Buff() override;
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  const std::vector<BuffPtr>& buff_data_list() const { return list_; }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  // The live buff under an id, or null.
  BuffPtr find(std::string_view buff_id) const;
  bool has(std::string_view buff_id) const { return find(buff_id) != nullptr; }
  // Whether this very record is still held (compares addresses only: no record is read).
  bool holds(const BuffData* record) const {
    for (const BuffPtr& b : list_) {
      if (b.get() == record) return true;
    }
    return false;
  }
  // The same by the id's key (buff_key_of): the store's own pointer, valid until the store
  // changes.
  const BuffPtr* find_key(BuffKey key) const;

  // One application of n layers (stacking rules in c_buff.cpp).
  void add_buff(BuffPtr record, int layer_count = 1);
  // The same application when a live buff of the record's id is held already: it stacks
  // onto that one (the record itself is only read). False, and nothing done, when none is.
  // `found_owner` is the owner's entity when the caller has just found it and nothing has
  // run since; else the owner is looked up.
  bool stack_onto(const BuffData& record, eng::EntityId owner, int layer_count = 1,
                  eng::Entity* found_owner = nullptr);
  // One removal of the live buff with the record's id held in this store (nothing when the
  // store holds none: the buff may have ended already).
  void del_buff(const BuffData& record);
  void del_buff(std::string_view buff_id);
  // For each id in order: a record of the row, caster and owner both `entity`, one layer.
  void set_by_cfg(const std::vector<std::string>& buff_ids, eng::EntityId entity);

  // The store of a live entity (null when it holds none or is torn down), remembering the
  // last one found: ids are never reused, not even by a later registry, and no component
  // leaves a living entity, so a live entity under the kept id holds the kept store.
  struct Memo {
    eng::EntityId id = eng::kNoEntity;
    C_Buff* store = nullptr;
    C_Buff* of(const eng::Entity& e) {
      if (e.id() == id && e.alive()) return store;
      C_Buff* const found = e.get<C_Buff>();
      if (found) {
        id = e.id();
        store = found;
      }
      return found;
    }
  };
  // The same through this thread's memo of victims: a hit runs several casting and checking
  // rows against the same victim.
  static C_Buff* of(const eng::Entity& e) {
    thread_local Memo victims;
    return victims.of(e);
  }

  // A record built from the loaded buff table's row of an id (null for an unknown id, logged).
  static BuffPtr make_buff(std::string_view row_id);
  // What make_buff copies: the record of that row with no caster or owner (null for an
  // unknown id, logged). Valid until the table is re-created.
  static const BuffData* prototype(std::string_view row_id);
  // The same for an id whose key the caller keeps (casts on every hit): found by the key
  // while the loaded buff table is unchanged.
  static const BuffData* prototype(BuffKey key, std::string_view row_id);

  // The tick clock: time accumulated towards the next tick.
  eng::Nanos delta_sum_ns = 0;
  double delta_sum() const { return eng::to_seconds(delta_sum_ns); }
  static constexpr double delta_cd = 0.098;

  // --- check point
  // buff id -> every field of the live buff.
  nlohmann::ordered_json buff_to_dic() const;
  // Replaces the store by records rebuilt from each saved id's row with the saved run state
  // written over them (BuffData::restore), `owner` as owner and no caster; no handler runs.
  // An id with no row is left out with a log line.
  void dic_to_buff(const nlohmann::ordered_json& saved, eng::EntityId owner);

  // Removes a record outright (no handler), used when a down handler must not run.
  void erase(const BuffData& record);

  // A trigger and target kind as a dispatch asks for it again and again: its key and its bit
  // in the stores' masks, found once.
  struct Kind {
    std::uint32_t key = 0;
    unsigned index = 0;  // of the bit
    std::uint64_t bit = 0;
  };
  static Kind kind(TypeCode buff_type, TypeCode target_type) {
    const unsigned index = bit_index(buff_type, target_type);
    return {bucket_key(buff_type, target_type), index, std::uint64_t{1} << index};
  }

  // The live buffs of one trigger and target kind, in list order: what a dispatcher asks
  // for on every hit, kept up to date as buffs come and go instead of filtered each time.
  // False when no buff of the kind is held (true may still find the bucket empty).
  bool may_hold(Kind k) const { return (bucket_bits_ & k.bit) != 0; }
  bool may_hold(TypeCode buff_type, TypeCode target_type) const { return may_hold(kind(buff_type, target_type)); }
  // False when no store of the process holds a buff of the kind (true may still find none):
  // a caster's store need not be looked up for a kind that nobody holds.
  static bool held_anywhere(Kind k) {
    return held_by_bit_[k.index].load(std::memory_order_relaxed) != 0;
  }
  static bool held_anywhere(TypeCode buff_type, TypeCode target_type) {
    return held_anywhere(kind(buff_type, target_type));
  }
  const std::vector<BuffPtr>& bucket(Kind k) const {
    // Most kinds a hit asks for are held by no buff of the store: one bit tells.
    if (!(bucket_bits_ & k.bit)) return no_buffs();
    // A bit of one kind leads straight to its bucket; the shared one is scanned.
    if (k.index != kSharedBit) return buckets_[bucket_at_[k.index]].buffs;
    for (const Bucket& b : buckets_) {
      if (b.key == k.key) return b.buffs;
    }
    return no_buffs();
  }
  const std::vector<BuffPtr>& bucket(TypeCode buff_type, TypeCode target_type) const {
    return bucket(kind(buff_type, target_type));
  }

 private:
  struct Bucket {
    std::uint32_t key;
    unsigned bit;  // its kind's bit index
    std::vector<BuffPtr> buffs;
  };
  static std::uint32_t bucket_key(TypeCode buff_type, TypeCode target_type) {
    return (static_cast<std::uint32_t>(buff_type) << 16) | target_type;
  }
  // Kinds take bits in order of first use, one each for the first 63 (the buff table has
  // some forty kinds), so that a clear bit and a set one both tell the truth: a hashed bit
  // shared by kinds sent hits into empty look-ups. Later kinds, and texts past the first
  // 63 codes, share the last bit (then a set bit only says "maybe").
  static constexpr unsigned kSharedBit = 63;
  static constexpr TypeCode kCodesWithBits = 64;
  static unsigned bit_index(TypeCode buff_type, TypeCode target_type) {
    if (buff_type >= kCodesWithBits || target_type >= kCodesWithBits) return kSharedBit;
    const unsigned n = kind_bits_[buff_type][target_type].load(std::memory_order_relaxed);
    return n != 0 ? n - 1 : assign_bit(buff_type, target_type);
  }
  static unsigned assign_bit(TypeCode buff_type, TypeCode target_type);
  // A bucket turning non-empty or empty, counted by its bit for held_anywhere.
  static void count_held(unsigned bit, int change) { held_by_bit_[bit].fetch_add(change, std::memory_order_relaxed); }
  void forget_buckets();
  static const std::vector<BuffPtr>& no_buffs();
  void bucket_add(const BuffPtr& record);
  void bucket_erase(const BuffData& record);

  std::vector<BuffPtr> list_;
  // The key of each record of list_, at the same place: a look-up by key (every cast onto a
  // held buff) scans these few numbers instead of reaching into every record.
  std::vector<BuffKey> keys_;
  std::vector<Bucket> buckets_;
  std::uint64_t bucket_bits_ = 0;  // a bit for each bucket's kind (the shared bit is scanned)
  std::array<std::uint8_t, 64> bucket_at_{};  // for each set bit of one kind, its bucket's place
  // For each bit, the non-empty buckets of that bit in all stores (atomic: stores of worlds
  // on other threads count in the same numbers).
  static inline std::atomic<int> held_by_bit_[64] = {};
  // Each kind's bit index plus one, 0 while it has none.
  static inline std::atomic<std::uint8_t> kind_bits_[kCodesWithBits][kCodesWithBits] = {};
};

// The live buffs of a list whose buff type and target type are these (exact texts) and that
// pass the weapon filter, in list order. With `weapon` null the filter passes.
std::vector<BuffPtr> find_type_buff(const std::vector<BuffPtr>& list, std::string_view buff_type,
                                    std::string_view target_type, const C_Weapon* weapon = nullptr);
std::vector<BuffPtr> find_type_buff(const std::vector<BuffPtr>& list, TypeCode buff_type, TypeCode target_type,
                                    const C_Weapon* weapon = nullptr);
// The same selection into a list the caller keeps (its capacity is reused).
void select_type_buff(const std::vector<BuffPtr>& list, TypeCode buff_type, TypeCode target_type,
                      const C_Weapon* weapon, std::vector<BuffPtr>& out);
// True when the category is empty or no weapon is given; false for the unarmed record;
// else whether the weapon's row lists the category.
bool filter_damage_buff_weapon_type(const C_Weapon* weapon, std::string_view buff_weapon_type);

}  // namespace kel
