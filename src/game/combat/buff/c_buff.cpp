#include "game/combat/buff/c_buff.h"

#include <algorithm>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/buff/buff_hold.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/buff/record_pool.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The receiver of up and down handlers: the owner's attribute set, else its weapon component.
struct Receiver {
  C_RoleAttr* role = nullptr;
  C_Weapon* weapon = nullptr;
  explicit operator bool() const { return role || weapon; }
};

Receiver receiver_in(eng::Entity* e) {
  Receiver r;
  if (!e) return r;
  r.role = e->get<C_RoleAttr>();
  if (!r.role) r.weapon = e->get<C_Weapon>();
  return r;
}

Receiver receiver_of(eng::EntityId owner) { return receiver_in(combat::find_entity(owner)); }

void run_handler(const Receiver& r, const std::string& name, HandlerCache& cache, Json& args, BuffData& record,
                 int values) {
  if (name.empty()) return;
  if (r.role) {
    buff_handlers().call_role(name, cache, *r.role, args, record, values);
  } else if (r.weapon) {
    buff_handlers().call_weapon(name, cache, *r.weapon, args, record, values);
  } else {
    eng::log_warning(eng::cat("buff ", record.buff_id, ": its owner ", record.be_attacker,
                              " has neither attributes nor a weapon; '", name, "' does not run"));
  }
}

// A live buff copies the prototype of its row instead of reading the row's columns by name
// each time (casts make buffs on every hit). A row object's copied columns never change
// while its table lives (run-time writes go into the shared argument maps, which a copy
// shares too), so one prototype per row object serves; a table re-created for a new run
// brings new row objects, and prototypes of dead rows are swept as they pile up.
const BuffData& prototype_of(const RowPtr& row) {
  struct Entry {
    std::weak_ptr<const Json> row;
    std::unique_ptr<BuffData> proto;
  };
  static std::unordered_map<const Json*, Entry> cache;
  static size_t sweep_at = 1024;
  auto it = cache.find(row.get());
  if (it != cache.end()) {
    if (it->second.row.lock() == row) return *it->second.proto;
    cache.erase(it);  // a freed row's address taken by a new one
  }
  if (cache.size() >= sweep_at) {
    std::erase_if(cache, [](const auto& kv) { return kv.second.row.expired(); });
    sweep_at = std::max<size_t>(1024, cache.size() * 2);
  }
  Entry& e = cache[row.get()];
  e.row = row;
  e.proto = std::make_unique<BuffData>(row);
  // Resolved once here, every record cast from the row starts with its handlers found and
  // its argument maps placed, instead of looking names up on its first calls.
  BuffData& p = *e.proto;
  const HandlerRegistry& reg = buff_handlers();
  reg.resolve(p.up_func, p.up_handler);
  reg.resolve(p.fire_func, p.fire_handler);
  reg.resolve(p.down_func, p.down_handler);
  p.up_func_args();
  p.fire_func_args();
  p.down_func_args();
  p.param();
  return p;
}

std::vector<BuffPtr>& held_records() {
  static std::vector<BuffPtr> held;
  return held;
}

void cap_layers(BuffData& b, int n) {
  b.layer_count += n;
  if (b.max_layer != 0 && b.layer_count > b.max_layer) b.layer_count = b.max_layer;
}

}  // namespace

C_Buff::C_Buff(std::vector<BuffPtr> records) {
  for (BuffPtr& r : records) add_buff(std::move(r));
}

C_Buff::~C_Buff() { forget_buckets(); }

void C_Buff::forget_buckets() {
  for (const Bucket& b : buckets_) {
    if (!b.buffs.empty()) count_held(b.bit, -1);
  }
  buckets_.clear();
  bucket_bits_ = 0;
}

BuffPtr C_Buff::find(std::string_view buff_id) const {
  for (const BuffPtr& b : list_) {
    if (b->buff_id == buff_id) return b;
  }
  return nullptr;
}

const BuffPtr* C_Buff::find_key(BuffKey key) const {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return &list_[i];
  }
  return nullptr;
}

namespace {

// The renewal kinds that stacking treats apart, as codes once.
const TypeCode kNewTime = type_code("new_time");
const TypeCode kNewTimeAdd = type_code("new_time_add");

// The variant's own up handler run on the kept record (most casts stack onto a held buff
// and never get here: kept out of the stacking itself, which stays a small leaf). A handler
// may end the held buff: the hold keeps it alive through its own call.
// A handler that can tell its rerun would change nothing (the grant stands in full at the
// held layers, as on every hit that recasts a capped timed status) is not called.
[[gnu::noinline]] void renew(const BuffData& record, BuffData& stored, eng::EntityId owner, eng::Entity* found_owner) {
  const Receiver recv = found_owner ? receiver_in(found_owner) : receiver_of(owner);
  if (recv.role && buff_handlers().renewal_is_idle(record.up_handler, stored, record)) return;
  const BuffHold hold;
  run_handler(recv, record.up_func, record.up_handler, record.up_func_args(), stored, 4);
}

}  // namespace

bool C_Buff::stack_onto(const BuffData& record, eng::EntityId owner, int n, eng::Entity* found_owner) {
  const BuffPtr* held = find_key(record.buff_key());
  if (!held) return false;
  const TypeCode kind = record.buff_type_code();
  BuffData& stored = **held;
  stored.r_layer_count += n;
  if (stored.max_layer == 0 || stored.layer_count < stored.max_layer) {
    cap_layers(stored, n);
    stored.no_need_fire = 0;
    if (kind == kNewTime) {
      stored.alive_time = record.alive_time;
      return true;
    }
    if (kind == kNewTimeAdd) stored.alive_time = record.alive_time;
  } else if (kind == kNewTimeAdd) {
    stored.alive_time = record.alive_time;
  } else {
    return true;
  }
  if (!record.up_func.empty()) renew(record, stored, owner, found_owner);
  return true;
}

void C_Buff::add_buff(BuffPtr record, int n) {
  if (!record) return;
  if (stack_onto(*record, record->be_attacker, n)) return;
  const Receiver recv = receiver_of(record->be_attacker);
  list_.push_back(record);
  keys_.push_back(record->buff_key());
  bucket_add(record);
  if (record->max_layer == 0 || record->layer_count < record->max_layer) cap_layers(*record, n);
  record->r_layer_count += n;
  run_handler(recv, record->up_func, record->up_handler, record->up_func_args(), *record, 4);
}

void C_Buff::del_buff(const BuffData& record) { del_buff(record.buff_id); }

void C_Buff::del_buff(std::string_view buff_id) {
  BuffPtr stored = find(buff_id);
  if (!stored) return;
  eng::Entity* const owner = combat::find_entity(stored->be_attacker);
  if (!owner) {
    eng::log_info(" no be attacker buff");
    return;
  }
  const Receiver recv = receiver_in(owner);
  stored->r_layer_count -= 1;
  if (!stored->down_func.empty()) {
    run_handler(recv, stored->down_func, stored->down_handler, stored->down_func_args(), *stored, 2);
  } else if (stored->layer_count > 0) {
    // Never below 0: the applications beyond the cap granted no layer to take away.
    stored->layer_count -= 1;
  }
  if (stored->r_layer_count <= 0) erase(*stored);
}

void C_Buff::erase(const BuffData& record) {
  auto it = std::find_if(list_.begin(), list_.end(), [&](const BuffPtr& b) { return b.get() == &record; });
  if (it == list_.end()) return;
  bucket_erase(record);
  keys_.erase(keys_.begin() + (it - list_.begin()));
  // Moved out: the store's own count needs no copy (the record may end here).
  BuffHold::keep(std::move(*it));
  list_.erase(it);
}

void BuffHold::keep(BuffPtr record) {
  if (depth_ == 0) return;
  held_records().push_back(std::move(record));
  kept_ = true;
}

void BuffHold::release() {
  kept_ = false;
  // Swapped out first: nothing a record's end runs may find the list half cleared.
  std::vector<BuffPtr> done;
  done.swap(held_records());
  done.clear();
  // The emptied buffer serves the next hold, which then keeps records without allocating.
  if (held_records().empty()) held_records().swap(done);
}

const std::vector<BuffPtr>& C_Buff::no_buffs() {
  static const std::vector<BuffPtr> none;
  return none;
}

void C_Buff::bucket_add(const BuffPtr& record) {
  const TypeCode type = record->buff_type_code(), target = record->target_type_code();
  const std::uint32_t key = bucket_key(type, target);
  for (Bucket& b : buckets_) {
    if (b.key == key) {
      if (b.buffs.empty()) count_held(b.bit, 1);
      b.buffs.push_back(record);
      return;
    }
  }
  const unsigned bit = bit_index(type, target);
  // Kinds of their own bit are at most 63, so a place fits the byte.
  if (bit != kSharedBit) bucket_at_[bit] = static_cast<std::uint8_t>(buckets_.size());
  buckets_.push_back(Bucket{key, bit, {record}});
  bucket_bits_ |= std::uint64_t{1} << bit;
  count_held(bit, 1);
}

void C_Buff::bucket_erase(const BuffData& record) {
  const std::uint32_t key = bucket_key(record.buff_type_code(), record.target_type_code());
  for (Bucket& b : buckets_) {
    if (b.key != key) continue;
    if (std::erase_if(b.buffs, [&](const BuffPtr& p) { return p.get() == &record; }) && b.buffs.empty()) {
      count_held(b.bit, -1);
    }
    return;
  }
}

unsigned C_Buff::assign_bit(TypeCode buff_type, TypeCode target_type) {
  // Codes are handed out on one thread at a time, as the texts' own codes are.
  static unsigned next = 0;
  const unsigned bit = next < kSharedBit ? next++ : kSharedBit;
  kind_bits_[buff_type][target_type].store(static_cast<std::uint8_t>(bit + 1), std::memory_order_relaxed);
  return bit;
}

const BuffData* C_Buff::prototype(std::string_view row_id) {
  Services* s = services_if_any();
  const RowPtr* row = s ? s->setting().buff.data.find(row_id) : nullptr;
  if (!row) {
    eng::log_error(eng::cat("no buff row '", row_id, "'"));
    return nullptr;
  }
  return &prototype_of(*row);
}

namespace {

// The prototype last found under each key, with the table it was found in.
struct KnownPrototype {
  std::uint64_t version = 0;
  const TableData* table = nullptr;
  const BuffData* proto = nullptr;
};

std::vector<KnownPrototype>& known_prototypes() {
  static std::vector<KnownPrototype> by_key;
  return by_key;
}

// A key not yet known, or a table changed since: found by the id and kept. Out of line, so
// that the found case (nearly every cast) is a short leaf.
[[gnu::noinline]] const BuffData* find_prototype(BuffKey key, std::string_view row_id, const TableData* table) {
  const BuffData* proto = C_Buff::prototype(row_id);
  if (proto && table && key != 0) {
    std::vector<KnownPrototype>& by_key = known_prototypes();
    if (key >= by_key.size()) by_key.resize(key + 1);
    by_key[key] = KnownPrototype{table->version(), table, proto};
  }
  return proto;
}

}  // namespace

const BuffData* C_Buff::prototype(BuffKey key, std::string_view row_id) {
  Services* s = services_if_any();
  const TableData* table = s ? &s->setting().buff.data : nullptr;
  const std::vector<KnownPrototype>& by_key = known_prototypes();
  if (table && key < by_key.size()) {
    const KnownPrototype& k = by_key[key];
    // The same table, unchanged since: the row and its prototype are the ones found then.
    if (k.proto && k.table == table && k.version == table->version()) return k.proto;
  }
  return find_prototype(key, row_id, table);
}

BuffPtr C_Buff::make_buff(std::string_view row_id) {
  const BuffData* proto = prototype(row_id);
  return proto ? new_record(*proto) : nullptr;
}

void C_Buff::set_by_cfg(const std::vector<std::string>& buff_ids, eng::EntityId entity) {
  for (const std::string& id : buff_ids) {
    BuffPtr b = make_buff(id);
    if (!b) continue;
    b->set_atker_id(entity);
    b->set_be_atker_id(entity);
    add_buff(std::move(b), 1);
  }
}

Json C_Buff::buff_to_dic() const {
  Json out = Json::object();
  for (const BuffPtr& b : list_) out[b->buff_id] = b->to_dic();
  return out;
}

void C_Buff::dic_to_buff(const Json& saved, eng::EntityId owner) {
  std::vector<BuffPtr> fresh;
  Services* s = services_if_any();
  if (saved.is_object()) {
    for (auto it = saved.begin(); it != saved.end(); ++it) {
      const RowPtr* row = s ? s->setting().buff.data.find(it.key()) : nullptr;
      if (!row) {
        // A table changed since the save, or an edited file: the buff has nothing to run.
        eng::log_warning(eng::cat("saved buff '", it.key(), "' has no row in the buff table; it is left out"));
        continue;
      }
      if (std::any_of(fresh.begin(), fresh.end(), [&](const BuffPtr& b) { return b->buff_id == it.key(); })) continue;
      BuffPtr b = new_record(prototype_of(*row));
      b->restore(it.value());
      // The saved key is the live id (a row may live under its own key, not its row's id).
      b->buff_id = it.key();
      b->refresh_kind();
      b->attacker = eng::kNoEntity;
      b->be_attacker = owner;
      fresh.push_back(std::move(b));
    }
  }
  for (BuffPtr& b : list_) BuffHold::keep(std::move(b));
  list_ = std::move(fresh);
  keys_.clear();
  for (const BuffPtr& b : list_) keys_.push_back(b->buff_key());
  forget_buckets();
  for (const BuffPtr& b : list_) bucket_add(b);
}

bool filter_damage_buff_weapon_type(const C_Weapon* weapon, std::string_view buff_weapon_type) {
  if (buff_weapon_type.empty() || !weapon) return true;
  if (weapon->attr.weapon_id().empty()) return false;
  // The weapon's few categories walked here, inline: the filter runs on every hit, and the
  // out-of-line search cost more than the comparisons themselves.
  for (const std::string& t : weapon->weapon_types()) {
    if (t == buff_weapon_type) return true;
  }
  return false;
}

void select_type_buff(const std::vector<BuffPtr>& list, TypeCode buff_type, TypeCode target_type,
                      const C_Weapon* weapon, std::vector<BuffPtr>& out) {
  out.clear();
  for (const BuffPtr& b : list) {
    if (b->buff_type_code() == buff_type && b->target_type_code() == target_type &&
        filter_damage_buff_weapon_type(weapon, b->weapon_type)) {
      out.push_back(b);
    }
  }
}

std::vector<BuffPtr> find_type_buff(const std::vector<BuffPtr>& list, TypeCode buff_type, TypeCode target_type,
                                    const C_Weapon* weapon) {
  std::vector<BuffPtr> out;
  select_type_buff(list, buff_type, target_type, weapon, out);
  return out;
}

std::vector<BuffPtr> find_type_buff(const std::vector<BuffPtr>& list, std::string_view buff_type,
                                    std::string_view target_type, const C_Weapon* weapon) {
  return find_type_buff(list, type_code(buff_type), type_code(target_type), weapon);
}

}  // namespace kel
