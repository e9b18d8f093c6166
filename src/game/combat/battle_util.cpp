#include "game/combat/battle_util.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/core/rng.h"
#include "game/combat/buff/buff_hold.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/buff/record_pool.h"
#include "game/combat/buff_selection.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// The trigger and target kinds the resolution asks for, found once.
struct Codes {
  using Kind = C_Buff::Kind;
  static Kind of(std::string_view type, std::string_view target) { return C_Buff::kind(type_code(type), type_code(target)); }
  Kind hit_t = of("hit", "t"), hit_f = of("hit", "f"), hit_f_attr = of("hit", "f-attr"), hit_p = of("hit", "p");
  Kind crit_t = of("crit", "t"), crit_f = of("crit", "f"), crit_p = of("crit", "p");
  Kind be_hit_t = of("be_hit", "t"), be_hit_f = of("be_hit", "f"), dodge_t = of("dodge", "t");
  Kind hit_kill_f = of("hit_kill", "f"), change_t = of("change_buff_attr", "t");
};
const Codes& codes() {
  static const Codes c;
  return c;
}

using Selection = BuffSelection;

// The buffs of a store that one dispatch runs: a trigger and target kind, through the
// weapon filter.
struct Pick {
  const C_Buff* store;
  C_Buff::Kind kind;
  const C_Weapon* weapon = nullptr;
  // False when the store holds no buff of the kind, which most stores tell of most kinds a
  // hit asks for by one bit: tested inline, so that those cost no call.
  [[gnu::always_inline]] bool may_run() const { return store && store->may_hold(kind); }
};

// A component found before handlers ran, while its entity still exists: components never
// leave a living entity and ids are never reused, so it is what a new look-up would give.
template <class T>
[[gnu::always_inline]] inline T* still(const eng::EntityRegistry& reg, eng::EntityId id, T* found) {
  const eng::Entity* e = reg.find(id);
  return e && e->alive() ? found : nullptr;
}

// An entity's attribute set as the caller found it (null: none yet).
struct Receiver {
  eng::EntityId id;
  C_RoleAttr* attr;
};

// Runs the fire handlers of a selection on the receiver's attribute set, making sure before
// each one that the receiver still exists (a handler may end it). False when no buff was
// selected; true when one was (a handler may have run and changed the world).
[[gnu::noinline]] bool run_fire_on(const Pick& pick, const eng::EntityRegistry& reg, Receiver receiver,
                                   eng::EntityId attacker, eng::EntityId victim, DamageAttr* bonus) {
  const std::vector<BuffPtr>& bucket = pick.store->bucket(pick.kind);
  if (bucket.empty()) return false;
  const Selection list(bucket, pick.weapon);
  for (BuffData* b : list) {
    if (b->fire_func.empty()) continue;
    C_RoleAttr* r = receiver.attr ? still(reg, receiver.id, receiver.attr) : reg.get<C_RoleAttr>(receiver.id);
    if (!r) break;
    HandlerResult res = buff_handlers().call_role(b->fire_func, b->fire_handler, *r, b->fire_func_args(), *b, 4, attacker, victim);
    if (bonus) {
      if (auto* ab = std::get_if<AttrBonus>(&res)) bonus->add(ab->attr_name, ab->attr_v);
    }
  }
  return true;
}

[[gnu::noinline]] bool run_fire_on_projectile(const Pick& pick, const eng::NodeRef<eng::Node>& projectile,
                                              eng::EntityId attacker, eng::EntityId victim) {
  const std::vector<BuffPtr>& bucket = pick.store->bucket(pick.kind);
  if (bucket.empty()) return false;
  const Selection list(bucket, pick.weapon);
  for (BuffData* b : list) {
    if (b->fire_func.empty()) continue;
    eng::Node* n = projectile.get();
    if (!n) break;
    buff_handlers().call_projectile(b->fire_func, b->fire_handler, *n, b->fire_func_args(), *b, 4, attacker, victim);
  }
  return true;
}

[[gnu::always_inline]] inline bool fire_on(const Pick& pick, const eng::EntityRegistry& reg, Receiver receiver,
                                           eng::EntityId attacker, eng::EntityId victim, DamageAttr* bonus = nullptr) {
  return pick.may_run() && run_fire_on(pick, reg, receiver, attacker, victim, bonus);
}

[[gnu::always_inline]] inline bool fire_on_projectile(const Pick& pick, const eng::NodeRef<eng::Node>& projectile,
                                                      eng::EntityId attacker, eng::EntityId victim) {
  return pick.may_run() && run_fire_on_projectile(pick, projectile, attacker, victim);
}

const C_Weapon& unarmed() {
  static const C_Weapon w(WeaponAttrRecord::unarmed());
  return w;
}

// What a hit's value starts from, told once per hit from the box's text (the lengths
// differ, so an attribute name costs one comparison of sizes).
enum class DamageBase { attribute, money, hp_over_add };
[[gnu::always_inline]] inline DamageBase damage_base_of(std::string_view type) {
  if (type == "money") return DamageBase::money;
  if (type == "hp_over_add") return DamageBase::hp_over_add;
  return DamageBase::attribute;
}

eng::Vec2 node_position(eng::EntityId id) {
  if (eng::Node2D* n = combat::node2d_of(combat::node_of(id))) return n->global_position();
  return {};
}

bool excluded(const Hitbox& box, eng::EntityId id) {
  return std::find(box.desc.exclude_ids.begin(), box.desc.exclude_ids.end(), id) != box.desc.exclude_ids.end();
}

// The component of an entity behind a box (null when it has none or is gone), with the
// entity's buff store, through the box's memo. Inline: asked twice a hit, and the memo's
// test is shorter than the call.
template <class T>
[[gnu::always_inline]] inline T* found_in(Hitbox::Found<T>& f, const eng::EntityRegistry& reg, eng::EntityId id) {
  const eng::Entity* e = reg.find(id);
  if (!e || !e->alive()) return nullptr;
  if (f.id != id) f = {.id = id};
  if (!f.component) f.component = e->get<std::remove_const_t<T>>();
  if (!f.buffs) f.buffs = e->get<C_Buff>();
  return f.component;
}

// What a "change_buff_attr" row says (read once per row: nothing writes these keys).
struct ChangeArgs {
  std::string buff_id;
  BuffKey key = 0;  // of buff_id: casts that carry their id's key compare these
  bool rate = false;  // "attr_type" is "%": only those rows scale a cast
  std::string attr_name;
  double attr_v = 0.0;

  static ChangeArgs parse(const Json& a) {
    const std::string_view id = view_of(a, "buff_id");
    return {std::string(id), buff_key_of(id), view_of(a, "attr_type") == "%", std::string(view_of(a, "attr_name")),
            real_of(a, "attr_v")};
  }
  bool scales(std::string_view id, BuffKey id_key) const {
    return rate && (id_key != 0 ? key == id_key : buff_id == id);
  }
};

// One cast of one id: see cast_buffs. `changes` are the caster's "change_buff_attr" rows;
// `found_victim` is the victim's entity when nothing has run since it was found.
void cast_one(eng::EntityId caster, C_Buff& store, eng::EntityId victim, std::string_view id,
              std::span<BuffData* const> changes, int layers, BuffKey key, eng::Entity* found_victim) {
  const BuffData* proto = key != 0 ? C_Buff::prototype(key, id) : C_Buff::prototype(id);
  if (!proto) return;
  // A cast scaled by the caster's rows makes a record of its own, scaled by each of them in
  // turn. Most casters hold no change rows, and then nothing is read for them.
  BuffPtr rec;
  if (!changes.empty()) {
    for (const BuffData* ch : changes) {
      const ChangeArgs& a = ch->own_fire_args_as<ChangeArgs>();
      if (!a.scales(id, key)) continue;
      if (!rec) rec = new_record(*proto);
      rec->scale_field(a.attr_name, (100.0 + a.attr_v * ch->layer_count) / 100.0);
    }
  }
  // Most casts land on a buff the victim holds already: an unscaled one only stacks, so no
  // record of its own is needed.
  if (!rec && store.stack_onto(*proto, victim, layers, found_victim)) return;
  if (!rec) rec = new_record(*proto);
  rec->set_atker_id(caster);
  rec->set_be_atker_id(victim);
  store.add_buff(std::move(rec), layers);
}

// Casts every id that `id_of(entry, id, key)` reads from the entries (false: skipped). The
// caster's change rows are taken as they stand before the first cast: a cast may change the
// caster's own store (a buff cast on oneself).
// `found` gives both sides when the caller has just found them (and checked the caster):
// used for the first id, the victim looked up afresh for the next ones (a cast may end it).
// Inline: a hit's casts come here several times a hit, and the walk is small.
template <class Entries, class IdOf>
[[gnu::always_inline]] inline void cast_each(eng::EntityId caster, eng::EntityId victim, const Entries& entries,
                                             int layers, IdOf id_of, const BattleUtil::FoundSides* found = nullptr) {
  eng::Entity* const caster_entity = found ? found->caster_entity : combat::find_entity(caster);
  if (!caster_entity) caster = eng::kNoEntity;
  auto cast_all = [&](std::span<BuffData* const> changes) {
    C_Buff* store = found ? found->victim_store : nullptr;
    eng::Entity* victim_entity = found ? found->victim_entity : nullptr;
    for (const auto& entry : entries) {
      std::string_view id;
      BuffKey key = 0;
      if (!id_of(entry, id, key)) continue;
      if (!store) store = combat::find<C_Buff>(victim);
      if (!store) return;
      cast_one(caster, *store, victim, id, changes, layers, key, victim_entity);
      store = nullptr;
      victim_entity = nullptr;
    }
  };
  // Most casters hold no change rows: then no selection (nor its hold) is made, and while no
  // store holds any the caster's is not even looked up.
  const Codes& K = codes();
  // Hits cast again and again by the same caster: its store is remembered apart from the
  // victims'.
  thread_local C_Buff::Memo casters;
  const C_Buff* caster_store =
      caster_entity && C_Buff::held_anywhere(K.change_t) ? casters.of(*caster_entity) : nullptr;
  if (caster_store && caster_store->may_hold(K.change_t)) {
    if (const std::vector<BuffPtr>& rows = caster_store->bucket(K.change_t); !rows.empty()) {
      const Selection changes(rows, nullptr);
      cast_all({changes.begin(), changes.end()});
      return;
    }
  }
  cast_all({});
}

// A lambda rather than a function, so that the walk over the ids can inline it.
constexpr auto keyed_id = [](const KeyedBuffId& e, std::string_view& id, BuffKey& key) {
  id = e.id;
  key = e.key;
  return true;
};

}  // namespace

// Ids given as texts are keyed on the way, so that their prototypes are found by the key.
void BattleUtil::cast_buffs(eng::EntityId caster, eng::EntityId victim, const std::vector<std::string>& ids,
                            int layers) {
  cast_each(caster, victim, ids, layers, [](const std::string& e, std::string_view& id, BuffKey& key) {
    id = e;
    key = buff_key_of(e);
    return true;
  });
}

void BattleUtil::cast_buff_list(eng::EntityId caster, eng::EntityId victim, const Json& ids, int layers) {
  if (!ids.is_array()) return;
  cast_each(caster, victim, ids, layers, [](const Json& e, std::string_view& id, BuffKey& key) {
    if (!e.is_string()) return false;
    id = e.get_ref<const std::string&>();
    key = buff_key_of(id);
    return true;
  });
}

void BattleUtil::cast_keyed_buffs(eng::EntityId caster, eng::EntityId victim, const std::vector<KeyedBuffId>& ids,
                                  int layers) {
  cast_each(caster, victim, ids, layers, keyed_id);
}

void BattleUtil::cast_keyed_buffs(const FoundSides& sides, const std::vector<KeyedBuffId>& ids, int layers) {
  cast_each(sides.caster, sides.victim, ids, layers, keyed_id, &sides);
}

void BattleUtil::host_cast_buff(eng::EntityId attacker, eng::EntityId victim, const std::vector<std::string>& ids,
                                int chance) {
  if (draw_int_0_100() >= chance) return;
  cast_buffs(attacker, victim, ids);
}

std::optional<DamageEvent> BattleUtil::damage(Hitbox& box, const BattleFighter& victim, bool must_hit,
                                              bool must_not_crit) {
  const Codes& K = codes();
  // The battle, the attacker, the victim. The holder of the entities stays the same for the
  // whole hit: looked up once.
  eng::EntityRegistry* const reg = combat::battle_registry();
  if (!reg) return std::nullopt;
  const eng::EntityId atk_id = box.desc.fighter_entity_id;
  const eng::EntityId vic_id = victim.entity_id;
  C_RoleAttr* atk = found_in(box.found_attacker, *reg, atk_id);
  if (!atk) return std::nullopt;
  if (!victim.node || victim.node->victim_destroyed() || !victim.attr) return std::nullopt;
  if (excluded(box, vic_id)) return std::nullopt;
  // The victim's attribute set as the hurtbox found it, when it is that entity's.
  C_RoleAttr* vic = victim.attr->entity_id() == vic_id && victim.attr->registry() == reg
                        ? still(*reg, vic_id, victim.attr)
                        : reg->get<C_RoleAttr>(vic_id);
  if (!vic) return std::nullopt;
  // The aim point is the event's position and the push target.
  const eng::Vec2 aim = victim.node->victim_aim_position();

  // The weapon side.
  const DamageBase damage_type = damage_base_of(box.desc.damage_type);
  const bool has_weapon = box.desc.weapon_entity_id != eng::kNoEntity;
  const C_Weapon* weapon = has_weapon ? nullptr : &unarmed();  // found below
  double base = 0.0;
  const C_Buff* weapon_buffs = nullptr;
  if (has_weapon) {
    weapon = found_in(box.found_weapon, *reg, box.desc.weapon_entity_id);
    if (!weapon) return std::nullopt;
    base = weapon->attr.get(WeaponAttr::weapon_damage);
    for (const auto& [a, factor] : weapon->atk_type_rate()) base += atk->get_attr(a) * factor;
    weapon_buffs = box.found_weapon.buffs;
  } else {
    base = damage_type == DamageBase::hp_over_add ? 0.0 : atk->get_attr(box.desc.damage_type);
  }

  // The projectile.
  eng::NodeRef<eng::Node> projectile;
  if (box.desc.bullet_entity_id != eng::kNoEntity) {
    eng::Entity* pe = reg->find(box.desc.bullet_entity_id);
    if (!pe) return std::nullopt;
    projectile = eng::NodeRef<eng::Node>(pe->node());
  }

  // The victim must expose its buff store; the hero and the shield machine do not, so
  // player-side hits on them are not resolved. Enemy-side weapon and extension hits (the map
  // hazards') do reach the hero, through its entity's store.
  // Checked above that the victim's entity lives: a store it exposed is still its store.
  C_Buff* victim_store = victim.exposed_buffs ? victim.exposed_buffs : victim.node->c_buff();
  if (!victim_store && box.side() == HitSide::enemy && victim.as_node && victim.as_node->is_in_group("PLAYER")) {
    victim_store = reg->get<C_Buff>(vic_id);
  }
  if (!victim_store) return std::nullopt;
  // Each dispatch below selects from the live stores afresh; the selection is its own copy.
  // (Removed entities keep their components until the frame ends, so the stores stay.)
  const C_Buff* victim_buffs = victim_store;
  const C_Buff* attacker_buffs = box.found_attacker.buffs;

  // A buff area casts and resolves nothing else.
  if (box.desc.damage_event_type == DamageEventType::BUFF_HOST) {
    if (box.desc.buffs.empty() || (victim.as_node && victim.as_node->is_in_group("BOSS"))) return std::nullopt;
    if (draw_int_0_100() >= box.desc.const_prob_rate) return std::nullopt;
    cast_buffs(atk_id, vic_id, box.desc.buffs);
    return std::nullopt;
  }

  // The hit roll.
  if (atk->get_attr(Attr::must_hit) != 0) must_hit = true;
  if (!must_hit) {
    const double chance =
        atk->get_attr(Attr::hit_rate) + weapon->attr.get(WeaponAttr::hit_rate) - victim.attr->get_attr(Attr::dodge);
    if (!(draw_real_0_100() < chance)) {
      fire_on(Pick{victim_buffs, K.dodge_t}, *reg, {vic_id, vic}, atk_id, vic_id);
      return DamageEvent{};
    }
  }

  // The weapon's own hit buffs.
  DamageAttr bonus;
  const bool weapon_hit = has_weapon && box.desc.damage_event_type == DamageEventType::WEAPON_DAMAGE;
  bool ran = false;
  if (weapon_hit) {
    ran |= fire_on(Pick{attacker_buffs, K.hit_t, weapon}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on(Pick{attacker_buffs, K.hit_f, weapon}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on(Pick{attacker_buffs, K.hit_f_attr, weapon}, *reg, {atk_id, atk}, atk_id, vic_id, &bonus);
    ran |= fire_on(Pick{weapon_buffs, K.hit_f}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on(Pick{weapon_buffs, K.hit_t}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on_projectile(Pick{weapon_buffs, K.hit_p}, projectile, atk_id, vic_id);
  }
  // The victim's buffs of being hit.
  ran |= fire_on(Pick{victim_buffs, K.be_hit_f}, *reg, {atk_id, atk}, atk_id, vic_id);
  ran |= fire_on(Pick{victim_buffs, K.be_hit_t}, *reg, {vic_id, vic}, atk_id, vic_id);

  // Handlers may have ended either side (with none run, both stand as found).
  if (ran) {
    atk = still(*reg, atk_id, atk);
    vic = still(*reg, vic_id, vic);
    if (!atk || !vic) return std::nullopt;
  }

  // The crit roll, made for every hit.
  bool crit = false;
  if (!must_not_crit) {
    crit = draw_real_0_100() < atk->get_attr(Attr::crit_rate) + weapon->attr.get(WeaponAttr::crit_rate);
  }
  if (crit && has_weapon) {
    ran = fire_on(Pick{attacker_buffs, K.crit_f}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on(Pick{attacker_buffs, K.crit_t}, *reg, {atk_id, atk}, atk_id, vic_id);
    ran |= fire_on_projectile(Pick{attacker_buffs, K.crit_p}, projectile, atk_id, vic_id);
    ran |= fire_on_projectile(Pick{weapon_buffs, K.crit_p}, projectile, atk_id, vic_id);
    if (ran) {
      atk = still(*reg, atk_id, atk);
      vic = still(*reg, vic_id, vic);
      if (!atk || !vic) return std::nullopt;
    }
  }

  // The value.
  const double rate = box.desc.damage_const_rate;
  double value;
  if (damage_type == DamageBase::money) {
    C_RoundData* rd = reg->get<C_RoundData>(atk_id);
    value = rate * (rd ? rd->money() : 0.0) * (100.0 + atk->get_attr(Attr::damage_rate)) / 100.0;
  } else if (damage_type == DamageBase::hp_over_add) {
    value = rate * box.desc.damage_value * (100.0 + atk->get_attr(Attr::damage_rate)) / 100.0;
  } else {
    value = rate * base *
            (100.0 + atk->get_attr(Attr::damage_rate) + weapon->attr.get(WeaponAttr::damage_rate) + bonus.damage_rate) /
            100.0;
  }
  if (value < 0) value = 0;
  if (crit) value = value * (atk->get_attr(Attr::crit_dam_rate) + weapon->attr.get(WeaponAttr::crit_dam_rate)) / 100.0;
  value = apply_armour(value, vic->get_attr(Attr::def), vic->get_attr(Attr::damage_reduce));
  value = whole_damage(value);

  // The hero's kills by weapon type are counted before the hit point loss, whose kill
  // signal the bounties read them on.
  const double hp_before = vic->hp();
  if (has_weapon && hp_before > 0 && vic->hp_loss_kills(value)) {
    C_RoundData* rd = combat::find<C_RoundData>(atk_id);
    if (atk->is_player() && rd) {
      for (const std::string& t : weapon->weapon_types()) rd->round_type_add(t + "_kill", 1);
    }
  }

  // Shield first, then hit points.
  value = vic->hp_lose(value, atk_id, vic_id);

  // The kill (once: a victim already at 0 is not killed again).
  if (hp_before > 0 && vic->hp() <= 0) {
    fire_on(Pick{weapon_buffs, K.hit_kill_f, weapon}, *reg, {atk_id, atk}, atk_id, vic_id);
    fire_on(Pick{attacker_buffs, K.hit_kill_f, weapon}, *reg, {atk_id, atk}, atk_id, vic_id);
  }

  // Lifesteal. Most attackers steal nothing: the attacker's existence is asked only when it
  // does (a removed entity's components stay readable until the frame ends).
  if (weapon_hit && !box.desc.must_not_steal) {
    if (const double steal = atk->get_attr(Attr::hp_steal); steal > 0) {
      if (C_RoleAttr* a = still(*reg, atk_id, atk)) a->hp_add(steal * value / 100.0, atk_id);
    }
  }

  // The event, made in the optional that is returned (no move of it and its text, which is
  // copied in as it is made rather than assigned after).
  std::optional<DamageEvent> out(std::in_place, box.desc.damage_type);
  DamageEvent& ev = *out;
  ev.fighter = atk_id;
  ev.set_damage_value(value);
  ev.is_hit = true;
  ev.is_crit = crit;
  ev.pos = aim;
  ev.target = vic_id;

  // The push.
  if (box.desc.knockback_rate != 0) {
    C_RoleAttr* a = still(*reg, atk_id, atk);
    const double dist =
        ((a ? a->get_attr(Attr::knockback_distance) : 0.0) + weapon->attr.get(WeaponAttr::knockback_distance)) *
        box.desc.knockback_rate;
    ev.set_knockback_distance(dist);
    if (ev.knockback_distance() != 0) {
      ev.knockback_dir = (aim - node_position(atk_id)).normalized();
      if (VictimNode* v = combat::victim_of(vic_id)) {
        v->set_knockback(ev.knockback_dir, static_cast<double>(ev.knockback_distance()));
      }
    }
  }
  return out;
}

std::optional<DamageEvent> BattleUtil::enemy_damage(Hitbox& box, eng::EntityId vic_id) {
  const Codes& K = codes();
  eng::EntityRegistry* const reg = combat::battle_registry();
  if (!reg) return std::nullopt;
  C_RoleAttr* vic = reg->get<C_RoleAttr>(vic_id);
  if (!vic || excluded(box, vic_id)) return std::nullopt;
  const eng::EntityId atk_id = box.desc.fighter_entity_id;
  C_RoleAttr* atk = reg->get<C_RoleAttr>(atk_id);
  // An attacker that is gone still hits with the box's preset damage, when it has one.
  if (!atk && box.desc.damage_value == 0) return std::nullopt;
  const eng::EntityId atk_present = atk ? atk_id : eng::kNoEntity;

  if (!(draw_real_0_100() < 100.0 - vic->get_attr(Attr::dodge))) {
    fire_on(Pick{reg->get<C_Buff>(vic_id), K.dodge_t}, *reg, {vic_id, vic}, atk_present, vic_id);
    return DamageEvent{};
  }
  const C_Buff* victim_buffs = reg->get<C_Buff>(vic_id);
  if (atk) {
    fire_on(Pick{victim_buffs, K.be_hit_f}, *reg, {atk_id, atk}, atk_id, vic_id);
    fire_on(Pick{reg->get<C_Buff>(atk_id), K.hit_t}, *reg, {atk_id, atk}, atk_id, vic_id);
  }
  fire_on(Pick{victim_buffs, K.be_hit_t}, *reg, {vic_id, vic}, atk_present, vic_id);

  vic = still(*reg, vic_id, vic);
  if (!vic) return std::nullopt;
  atk = atk ? still(*reg, atk_id, atk) : reg->get<C_RoleAttr>(atk_id);
  const double rate = box.desc.damage_const_rate;
  double value;
  if (box.desc.damage_event_type == DamageEventType::ENEMY_SKILL_DAMAGE || !atk) {
    value = rate * box.desc.damage_value;
  } else {
    value = rate * atk->get_attr(box.desc.damage_type) * (100.0 + atk->get_attr(Attr::damage_rate)) / 100.0;
  }
  if (value < 0) value = 0;
  value = apply_armour(value, vic->get_attr(Attr::def), vic->get_attr(Attr::damage_reduce));
  value = whole_damage(value);
  vic->hp_lose(value, atk ? atk_id : eng::kNoEntity, vic_id);

  DamageEvent ev;
  ev.fighter = atk ? atk_id : eng::kNoEntity;
  ev.set_damage_value(value);
  ev.is_hit = true;
  ev.damage_type = box.desc.damage_type;
  if (VictimNode* v = combat::victim_of(vic_id)) ev.pos = v->victim_aim_position();
  ev.target = vic_id;
  return ev;
}

std::optional<DamageEvent> BattleUtil::heal_target(double rate, eng::EntityId vic_id) {
  C_RoleAttr* vic = combat::find<C_RoleAttr>(vic_id);
  if (!vic) return std::nullopt;
  const double healed = vic->hp_add(vic->get_attr(Attr::max_hp) * rate, vic_id);
  DamageEvent ev;
  ev.set_damage_value(-healed);
  ev.is_hit = true;
  ev.target = vic_id;
  if (VictimNode* v = combat::victim_of(vic_id)) ev.pos = v->victim_aim_position();
  return ev;
}

}  // namespace kel
