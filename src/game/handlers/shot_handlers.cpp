// Casts, extra bullets, run counters and random strikes: the handlers by which buffs cast
// other buffs on whom they hit, fire extra bullets at the main weapon's target, hand out
// gold and experience, add to the run's counters, and strike random enemies.
//
// The extra bullets are plain player bullets of no weapon, so their hits take the owner's
// attribute as the base and run no weapon hit buffs and no lifesteal.
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/combat/battle_util.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/services.h"
#include "game/handlers/handler_families.h"
#include "game/handlers/ring.h"
#include "game/handlers/skill_support.h"
#include "game/projectiles/bullet.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/weapons/weapon_base.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;

// --- casting

// Read once per record: the handler runs on every hit of the buff's holder.
struct TargetBuffArgs {
  double const_prob_rate = 0.0;
  double const_rate = 0.0;
  AttrName base_attr;
  bool extend_layers = false;
  bool has_buffs = false;  // a "buffs" list is given
  std::vector<KeyedBuffId> buffs;
  // Ids of one-shot charges (rows whose fire spends them: `destroy` set): cast only onto a
  // target that does not hold one. A charge cast onto a held one would bank an application
  // without a layer, and every banked one would go off as a wave of no strength.
  std::vector<KeyedBuffId> charges;

  static TargetBuffArgs parse(const Json& args) {
    TargetBuffArgs a;
    a.const_prob_rate = real_of(args, "const_prob_rate");
    a.const_rate = real_of(args, "const_rate");
    a.base_attr = AttrName(view_of(args, "base_attr"));
    a.extend_layers = int_of(args, "extend_layer_count") != 0;
    if (const Json* ids = cell_of(args, "buffs"); ids && ids->is_array()) {
      a.has_buffs = true;
      for (const Json& id : *ids) {
        if (!id.is_string()) continue;
        KeyedBuffId k{id.get<std::string>(), buff_key_of(id.get_ref<const std::string&>())};
        const BuffData* proto = C_Buff::prototype(k.key, k.id);
        if (proto && flag_of(proto->fire_func_args(), "destroy")) a.charges.push_back(k);
        a.buffs.push_back(std::move(k));
      }
    }
    return a;
  }
};

HandlerResult target_buff(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  const eng::EntityId target = c.victim != eng::kNoEntity ? c.victim : b.be_attacker;
  // Both sides are found in the one registry, looked up once.
  eng::EntityRegistry* const reg = combat::registry();
  eng::Entity* const target_entity = reg ? reg->find(target) : nullptr;
  C_Buff* held = target_entity ? C_Buff::of(*target_entity) : nullptr;
  if (!held) return {};
  std::optional<TargetBuffArgs> scratch;
  const TargetBuffArgs& a = b.fire_args_as(c.args, scratch);
  // Most rows scale by no attribute: the read is skipped for them (casts run on every hit).
  const double scaled = a.const_rate != 0.0 ? self.get_attr(a.base_attr) * a.const_rate : 0.0;
  const double chance = (a.const_prob_rate + scaled) * b.layer_count;
  if (!(BattleUtil::draw_real_0_100() < chance)) return {};
  eng::Entity* const caster_entity = reg->find(c.attacker);
  const eng::EntityId caster = caster_entity ? c.attacker : eng::kNoEntity;
  const int layers = a.extend_layers ? b.layer_count : 1;
  if (!a.has_buffs) return {};
  // Nothing ran since both sides were found: the cast takes them as they are.
  const BattleUtil::FoundSides sides{caster, caster_entity, target, target_entity, held};
  if (a.charges.empty()) {
    BattleUtil::cast_keyed_buffs(sides, a.buffs, layers);
    return {};
  }
  std::vector<KeyedBuffId> absent;
  for (const KeyedBuffId& k : a.buffs) {
    const bool charge = std::any_of(a.charges.begin(), a.charges.end(), [&](const KeyedBuffId& c) { return c.key == k.key; });
    if (!charge || !held->find_key(k.key)) absent.push_back(k);
  }
  BattleUtil::cast_keyed_buffs(sides, absent, layers);
  return {};
}

// --- extra bullets

// What the extra bullets of one fire share.
struct Volley {
  eng::EntityId owner = eng::kNoEntity;
  std::string damage_type;
  eng::Vec2 from;
  double distance = 0.0;
  int pierce_count = 0;
  double damage_rate = 0.0;
  std::optional<double> bounce_count;
  std::string texture;
};

std::unique_ptr<PlayerProjectile> make_bullet(const Volley& v, eng::Vec2 dir) {
  std::unique_ptr<PlayerProjectile> p = build_bullet();
  p->setup(ProjectileDesc{.dir = dir,
                           .pos = v.from,
                           .shooter = v.owner,
                           .damage_type = v.damage_type,
                           .distance = v.distance,
                           .battle_damage_type = DamageEventType::EXTEND_DAMAGE,
                           .damage_const_rate = v.damage_rate});
  if (!v.texture.empty()) p->inst_texture = v.texture;
  p->set_pierce_count(v.pierce_count);
  if (v.bounce_count) {
    const Json extra = {
        {"attrName", "bounce_count"}, {"attrValue", *v.bounce_count}, {"attrType", "v"}, {"fire_times", 100}};
    BuffData none;
    p->set_attr(extra, none, eng::kNoEntity, eng::kNoEntity);
  }
  return p;
}

// The owner's shot: its holder node, the first target's aim and the volley's settings;
// nothing when the owner has no target.
struct Aim {
  WeaponHolder* holder = nullptr;
  eng::Vec2 dir;
  Volley volley;
  int count = 0;
};

std::optional<Aim> aim_of(const HandlerCall& c) {
  const BuffData& b = c.buff;
  eng::Node* node = combat::node_of(b.be_attacker);
  auto* holder = dynamic_cast<WeaponHolder*>(node);
  eng::Node2D* at = combat::node2d_of(node);
  if (!holder || !at) return std::nullopt;
  const std::vector<eng::Node*> targets = holder->get_weapon_target();
  VictimNode* first = targets.empty() ? nullptr : combat::victim_of(targets.front());
  if (!first) return std::nullopt;
  Aim a;
  a.holder = holder;
  Volley& v = a.volley;
  v.owner = b.be_attacker;
  v.damage_type = text_of(c.args, "damage_type");
  v.from = at->global_position() + eng::Vec2{0, C_RoleAttr::kSpawnOffsetY};
  v.distance = real_of(c.args, "distance");
  v.pierce_count = static_cast<int>(int_of(c.args, "pierce_count"));
  v.damage_rate = real_of(c.args, "damage_const_rate") + b.dam_rate;
  if (cell_of(c.args, "bounce_count")) v.bounce_count = real_of(c.args, "bounce_count");
  v.texture = text_of(c.args, "texture");
  a.dir = v.from.direction_to(first->victim_aim_position());
  a.count = static_cast<int>(real_of(c.args, "bullet_count") * b.layer_count);
  return a;
}

// A fan: 0, +30, -30, +60, -60 ... degrees from the aim, added at the end of the frame
// (it fires from inside a hit).
HandlerResult banana_gun(C_RoleAttr&, const HandlerCall& c) {
  std::optional<Aim> a = aim_of(c);
  if (!a) return {};
  if (eng::Node* layer = projectile_layer()) {
    layer->call_deferred([v = a->volley, dir = a->dir, n = a->count] {
      for (int i = 0; i < n; ++i) add_to_effect_layer(make_bullet(v, WeaponBase::bullet_rot(i, dir)));
    });
  }
  a->holder->fire_show();
  eng::log_info("extra_bullet ---- ");
  return {};
}

// A ring: the last bullet flies straight at the target and the others spread around the
// circle.
HandlerResult extra_bullet(C_RoleAttr&, const HandlerCall& c) {
  std::optional<Aim> a = aim_of(c);
  if (!a) return {};
  for (int i = 0; i < a->count; ++i) {
    const double degrees = ring_degrees(i, a->count);
    add_to_effect_layer(make_bullet(a->volley, a->dir.rotated(eng::deg_to_rad(degrees))));
  }
  a->holder->fire_show();
  eng::log_info("extra_bullet ---- ");
  return {};
}

// The cooldown of the shots fired on a crit: the buff's `sum` runs as a clock; a shot
// needs it past `cd` and a draw below `prob`, and restarts it. A failed draw keeps it.
bool cooldown_passes(BuffData& b) {
  if (b.sum < b.cd || !(BattleUtil::draw_real_0_100() < b.prob)) return false;
  b.sum = 0;
  return true;
}

HandlerResult banana_gun_skill(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  if (!cooldown_passes(b)) return {};
  const double count = 1 + skill::count_extension(b, "banana_gun_skill_count");
  // Into the shared arguments, where the fan reads it.
  c.args["bullet_count"] = count;
  return banana_gun(self, c);
}

HandlerResult inner_cd_extra_bullet(C_RoleAttr& self, const HandlerCall& c) {
  if (!cooldown_passes(c.buff)) return {};
  return extra_bullet(self, c);
}

// --- run counters, gold and experience

HandlerResult set_round_data(C_RoleAttr&, const HandlerCall& c) {
  // The counter came back with the saved run; wearing the item again adds nothing.
  if (skill::rewearing_on_resume()) return {};
  if (C_RoundData* rd = combat::find<C_RoundData>(c.buff.be_attacker)) {
    rd->round_type_add(text_of(c.args, "data_type"), real_of(c.args, "get_v"));
  }
  return {};
}

HandlerResult add_round_data(C_RoleAttr& self, const HandlerCall& c) {
  BuffData& b = c.buff;
  const C_RoleAttr* luck = c.attacker != eng::kNoEntity ? combat::find<C_RoleAttr>(c.attacker) : &self;
  if (!luck) return {};
  const eng::EntityId place_id = c.victim != eng::kNoEntity ? c.victim : b.be_attacker;
  eng::Node2D* place = combat::node2d_of(combat::node_of(place_id));
  if (c.victim != eng::kNoEntity && !combat::find_entity(c.victim)) return {};
  const bool at_victim = c.victim != eng::kNoEntity && c.victim != b.be_attacker;
  const std::string type = text_of(c.args, "data_type");
  const double get_v = real_of(c.args, "get_v");
  const double threshold =
      luck->get_attr(view_of(c.args, "base_attr")) * real_of(c.args, "const_rate") + real_of(c.args, "const_prob_rate");
  Services* s = services_if_any();
  DataService* data = s ? s->data_service_if_any() : nullptr;
  eng::Rng& rng = eng::global_rng();
  for (int i = 0; i < b.layer_count; ++i) {
    const double draw = BattleUtil::draw_real_0_100();
    eng::Vec2 offset;
    if (!at_victim) {
      offset.x = static_cast<double>(rng.randi_range(-50, 50));
      offset.y = -200.0 + static_cast<double>(rng.randi_range(-100, -50));
    }
    if (!(draw < threshold)) continue;
    if (type == "money") {
      double amount = get_v;
      if (cell_of(c.args, "v_base_attr")) amount *= self.get_attr(view_of(c.args, "v_base_attr"));
      if (data) data->drop_gold_show(amount, (place ? place->global_position() : eng::Vec2{}) + offset);
    } else if (type == "exp") {
      if (data) data->add_exp(get_v * self.get_attr(view_of(c.args, "v_base_attr")));
    }
    // What it hands out must not trigger the buff that watches that counter.
    if (b.attr_name == type && b.effect_kind() == EffectKind::change_data_every) b.sum += get_v;
  }
  return {};
}

// --- random strikes

HandlerResult random_damage(C_RoleAttr& self, const HandlerCall& c) {
  const BuffData& b = c.buff;
  const double chance =
      real_of(c.args, "prob") + real_of(c.args, "const_rate") * self.get_attr(view_of(c.args, "base_attr"));
  if (!(BattleUtil::draw_real_0_100() < chance)) return {};
  const C_RoleAttr* owner = combat::find<C_RoleAttr>(b.be_attacker);
  eng::Node* owner_node = combat::node_of(b.be_attacker);
  if (!owner || !owner_node || !owner_node->tree()) return {};
  const std::string type = text_of(c.args, "damage_type");
  const double rate = real_of(c.args, "damage_const_rate") * (100.0 + owner->get_attr(Attr::damage_rate)) / 100.0;
  double base;
  if (type == "level") {
    const C_RoundData* rd = combat::find<C_RoundData>(b.be_attacker);
    base = (rd ? rd->get_level() : 0) * rate;
  } else {
    base = owner->get_attr(type) * rate;
  }
  std::vector<eng::Node*> candidates = skill::live_enemies();
  for (int layer = 0; layer < b.layer_count && !candidates.empty(); ++layer) {
    skill::shuffle(candidates);
    VictimNode* v = combat::victim_of(candidates.front());
    const eng::EntityId id = v ? v->victim_entity_id() : eng::kNoEntity;
    C_RoleAttr* victim = combat::find<C_RoleAttr>(id);
    // A monster that is gone is passed over and stays in the list.
    if (!victim) continue;
    const double amount = apply_armour(base, victim->get_attr(Attr::def), victim->get_attr(Attr::damage_reduce));
    // Straight off the hit points: no shield, no kill credit, no hit buffs.
    victim->attr.set(Attr::hp, std::max(0.0, victim->hp() - amount));
    DamageEvent ev;
    ev.is_hit = true;
    ev.is_crit = false;
    ev.set_damage_value(amount);
    ev.damage_type = type;
    ev.fighter = b.be_attacker;
    ev.target = id;
    ev.pos = v->victim_aim_position();
    candidates.erase(candidates.begin());
    v->take_damage(ev);
  }
  return {};
}

}  // namespace

void register_shot_handlers(HandlerRegistry& reg) {
  reg.add_role("target_buff", target_buff);
  reg.add_role("banana_gun_skill", banana_gun_skill);
  reg.add_role("banana_gun", banana_gun);
  reg.add_role("inner_cd_extra_bullet", inner_cd_extra_bullet);
  reg.add_role("extra_bullet", extra_bullet);
  reg.add_role("set_round_data", set_round_data);
  reg.add_role("add_round_data", add_round_data);
  reg.add_role("random_damage", random_damage);
}

}  // namespace kel
