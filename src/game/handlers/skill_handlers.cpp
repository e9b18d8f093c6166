// The skill-spawning handlers: hero skills, suit bonuses, equipment and treasures that act
// on the battlefield by putting something into it, a shot at an enemy, a ring of shots, a
// blast, a trap, an aura, a pool, a strike. Each decides by its gate whether to act, takes
// its place from the host, the caster or the victim it is called with (looked up now; a
// missing one makes it do nothing), sets its effect up and lets it go: the effect lives and
// ends by itself. Only the shadow line is remembered, so that the oldest line can be ended
// when too many stand.
//
// A row that lacks an argument its handler reads is reported once and does nothing.
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"
#include "game/handlers/handler_families.h"
#include "game/handlers/ring.h"
#include "game/handlers/skill_support.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/blood_bag.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/coin_bullet.h"
#include "game/projectiles/coin_drop.h"
#include "game/projectiles/crazy_shoot.h"
#include "game/projectiles/egg_bomb.h"
#include "game/projectiles/invisible_bullet.h"
#include "game/projectiles/mushroom.h"
#include "game/projectiles/omnislash.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/poison_nova.h"
#include "game/projectiles/shadow_line.h"
#include "game/projectiles/shock_wave.h"
#include "game/projectiles/skill_bullets.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

using Json = nlohmann::ordered_json;
using skill::has_args;

// The constant (0, -60) of the attribute set: above a host's origin.
constexpr eng::Vec2 kAbove{0, C_RoleAttr::kSpawnOffsetY};

// Adds a node without an entity of its own to a parent, or drops it without one.
template <class T>
T* place_plain(eng::Node* parent, std::unique_ptr<T> node) {
  // The node belongs to this function until it is moved, so with a null parent it is destroyed on
  // return and the caller gets null. With a parent, ownership passes to the parent and the
  // returned pointer only refers to the node.
  return parent ? parent->add_child(std::move(node)) : nullptr;
}

// --- aimed shots

// A player shot of a skill: extend damage at a rate, no weapon.
template <class T>
void fire_shot(std::unique_ptr<T> shot, eng::EntityId shooter, eng::Vec2 from, eng::Vec2 dir, const Json& args,
               double rate) {
  // The shot is fully described while this function still owns it, because the move into the
  // effect layer below leaves `shot` empty. `from` is a global position. Type and distance come
  // from the row, while the rate is passed separately so that a caller can add to the row's value,
  // as fire_nurse_bullet does.
  shot->setup(ProjectileDesc{.dir = dir,
                             .pos = from,
                             .shooter = shooter,
                             .damage_type = text_of(args, "damage_type"),
                             .distance = real_of(args, "distance"),
                             .battle_damage_type = DamageEventType::EXTEND_DAMAGE,
                             .damage_const_rate = rate});
  add_to_effect_layer(std::move(shot));
}

// Rolls against a chance built from one of the host's attributes, then throws a coin from the host
// at a random live enemy. The host is the buff's `be_attacker`, not the attacker of the call.
HandlerResult fire_money_bullet(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_money_bullet", {"const_rate", "base_attr", "cost_type", "const_damage_rate", "damage_type"}))
    return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  // The chance is on a scale of 0 to 100. An attribute of 20 with a `const_rate` of 0.5 gives 10,
  // so a draw of 9.9 fires and a draw of 10 does not.
  const double chance = self.get_attr(view_of(c.args, "base_attr")) * real_of(c.args, "const_rate");
  // Negating the "less than" also turns away a chance that is not a number, and a chance of zero
  // or below never passes. The draw comes before the kind check and the choice of a target, so
  // moving it would change which calls use up a random number.
  if (!(BattleUtil::draw_real_0_100() < chance)) return {};
  // The coin costs nothing: only its kind is checked.
  if (text_of(c.args, "cost_type") != "money") return {};
  eng::Node* target = skill::random_live_enemy();
  if (!target) return {};
  const eng::Vec2 from = at->global_position();
  std::unique_ptr<CoinBullet> coin = build_coin_bullet();
  // The direction is taken from the host's origin to the enemy's aim point at this moment. Setup
  // has to come before the placing call, which takes the coin away.
  coin->setup(from.direction_to(skill::aim_point(target)), host, eng::kNoEntity, text_of(c.args, "damage_type"), from,
              real_of(c.args, "const_damage_rate"));
  place_or_end(combat::effect_layer(), std::move(coin));
  return {};
}

// Here the shooter is the attacker of the call rather than the buff's host, and the gate is the
// buff's own probability, so the attribute set goes unused.
HandlerResult foot_bullet(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "foot_bullet", {"damage_type", "damage_const_rate", "distance"})) return {};
  eng::Node2D* at = skill::node2d(c.attacker);
  // The shooter is settled before the gate is asked, so a call without one never reaches
  // `is_prob`. The target is looked up after the gate, so a passed gate may still end without a
  // shot when no enemy lives.
  if (c.attacker == eng::kNoEntity || !at) return {};
  if (!skill::is_prob(c.buff)) return {};
  eng::Node* target = skill::random_live_enemy();
  if (!target) return {};
  const eng::Vec2 from = at->global_position();
  fire_shot(build_foot_bullet(), c.attacker, from, from.direction_to(skill::aim_point(target)), c.args,
            real_of(c.args, "damage_const_rate"));
  return {};
}

// Works like foot_bullet, but an inner cooldown of the buff replaces the probability, and one call
// sends several parallel shots at a single target.
HandlerResult pistol_is_bullet(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "pistol_is_bullet", {"damage_type", "damage_const_rate", "distance", "bullet_count"})) return {};
  eng::Node2D* at = skill::node2d(c.attacker);
  if (c.attacker == eng::kNoEntity || !at) return {};
  if (!skill::is_inner_cd(c.buff)) return {};
  eng::Node* target = skill::random_live_enemy();
  if (!target) return {};
  const eng::Vec2 from = at->global_position();
  // One direction for all, each pistol 100 px above the one before.
  const eng::Vec2 dir = from.direction_to(skill::aim_point(target));
  // A count of zero or less makes the loop run no turns, so nothing is fired although the gate has
  // already been passed.
  const int n = static_cast<int>(int_of(c.args, "bullet_count"));
  for (int i = 0; i < n; ++i) {
    // With a `bullet_count` of 3 the shots start 0, 100 and 200 px above the shooter's origin.
    // Since `dir` is worked out once from that origin, they keep their spacing instead of meeting
    // at the enemy.
    fire_shot(build_bullet_is_pistol(), c.attacker, from + eng::Vec2{0, -100.0 * i}, dir, c.args,
              real_of(c.args, "damage_const_rate"));
  }
  return {};
}

// Arrays rather than initializer lists: the array behind a list at namespace scope is no
// constant for every compiler.
constexpr std::string_view kLuckShotKeys[] = {"const_prob_rate",   "base_attr",   "const_rate",
                                              "damage_const_rate", "damage_type", "distance"};

// The host's shot at a random live enemy, on the luck chance.
template <class Build>
HandlerResult luck_shot(C_RoleAttr& self, const HandlerCall& c, std::string_view name, Build build) {
  // `name` is the handler name that goes with the argument check. The chance keys in the list are
  // not read in this function: the whole row goes on to `luck_chance`, so they have to be checked
  // here first.
  if (!has_args(c, name, kLuckShotKeys)) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  // The order of the two tests matters: without a host in the world the luck chance is not asked
  // at all.
  if (!at || !skill::luck_chance(self, c.args)) return {};
  eng::Node* target = skill::random_live_enemy();
  if (!target) return {};
  const eng::Vec2 from = at->global_position();
  auto shot = build();
  // The branch is chosen at compile time, so `set_track_cfg` only has to exist on TrackBullet. The
  // match is exact: a builder that returned a pointer to another type, even a base class, would
  // skip this step silently. It must run before fire_shot, which takes the shot over.
  if constexpr (std::is_same_v<decltype(shot), std::unique_ptr<TrackBullet>>) {
    shot->set_track_cfg(static_cast<int>(int_of(c.args, "track_count")));
  }
  fire_shot(std::move(shot), host, from, from.direction_to(skill::aim_point(target)), c.args,
            real_of(c.args, "damage_const_rate"));
  return {};
}

// The four handlers from here on differ only in the name used for the argument check and in the
// builder. The gate, the target and the launch are those of luck_shot.
HandlerResult fire_sword(C_RoleAttr& self, const HandlerCall& c) {
  return luck_shot(self, c, "fire_sword", build_sword_bullet);
}
HandlerResult fire_blade(C_RoleAttr& self, const HandlerCall& c) {
  return luck_shot(self, c, "fire_blade", build_blade_bullet);
}
HandlerResult fire_black_wave(C_RoleAttr& self, const HandlerCall& c) {
  return luck_shot(self, c, "fire_black_wave", build_black_wave);
}
HandlerResult fire_track_bullet(C_RoleAttr& self, const HandlerCall& c) {
  // `track_count` is not among the shared luck-shot keys, yet luck_shot reads it for this bullet
  // type, so it is checked here before going on.
  if (!has_args(c, "fire_track_bullet", {"track_count"})) return {};
  return luck_shot(self, c, "fire_track_bullet", build_track_bullet);
}

// --- ring shots

HandlerResult poison_nova(C_RoleAttr& self, const HandlerCall& c) {
  // On the luck chance, sends `bullet_count` novas out from one point above the host. No enemy is
  // looked for, so it acts in an empty room too.
  if (!has_args(c, "poison_nova",
                {"const_prob_rate", "base_attr", "const_rate", "damage_const_rate", "distance", "damage_type",
                 "bullet_count", "buffs"})) {
    return {};
  }
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at || !skill::luck_chance(self, c.args)) return {};
  const eng::Vec2 from = at->global_position() + kAbove;
  // The rows' count, not multiplied by the layers.
  const int n = static_cast<int>(int_of(c.args, "bullet_count"));
  // Read once before the loop, as every nova of the ring gets the same buffs.
  const std::vector<std::string> buffs = texts_of(c.args, "buffs");
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<PoisonNova> nova = build_poison_nova();
    // Each direction is the unit vector to the right, turned by the angle `ring_degrees` gives for
    // shot i of n. Because the call stands inside the loop, it is never made with a count of zero.
    nova->setup(eng::Vec2{1, 0}.rotated(eng::deg_to_rad(ring_degrees(i, n))), from, host,
                text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate"), real_of(c.args, "distance"),
                buffs);
    place_or_end(combat::effect_layer(), std::move(nova));
  }
  return {};
}

// Sends a ring like poison_nova, but starts at the host's aim point, and lets the buff's layers
// raise the number of shots.
HandlerResult fire_nurse_bullet(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_nurse_bullet",
                {"const_prob_rate", "base_attr", "const_rate", "damage_const_rate", "damage_type", "distance",
                 "bullet_count"})) {
    return {};
  }
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node* node = combat::node_of(host);
  // The host must have a 2D node before luck is asked. `node` is the same host looked up as a
  // plain node, which is what `aim_point` is given below.
  if (!skill::node2d(host) || !skill::luck_chance(self, c.args)) return {};
  const eng::Vec2 from = skill::aim_point(node);
  // Layers multiply the count, not the damage of a shot: a `bullet_count` of 4 on a buff with 3
  // layers gives 12 shots. The product is cut to a whole number only after multiplying.
  const int n = static_cast<int>(int_of(c.args, "bullet_count") * c.buff.layer_count);
  // The buff's own `dam_rate` is added to the row's rate, not multiplied: 0.5 in the row and 0.2
  // on the buff make 0.7 for each shot.
  const double rate = real_of(c.args, "damage_const_rate") + c.buff.dam_rate;
  for (int i = 0; i < n; ++i) {
    fire_shot(build_nurse_bullet(), host, from, eng::Vec2{1, 0}.rotated(eng::deg_to_rad(ring_degrees(i, n))), c.args,
              rate);
  }
  return {};
}

// --- strikes at a point

constexpr std::string_view kLuckStrikeKeys[] = {"const_prob_rate", "base_attr", "const_rate", "damage_const_rate",
                                                "damage_type"};

// On the luck chance, drops a coin on a random live enemy.
HandlerResult fire_big_coin(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_big_coin", kLuckStrikeKeys)) return {};
  const eng::EntityId host = c.buff.be_attacker;
  // Only the host's existence is asked for, not its node, because the coin is placed at the enemy
  // and the host's position plays no part.
  if (!combat::find_entity(host) || !skill::luck_chance(self, c.args)) return {};
  eng::Node* target = skill::random_live_enemy();
  if (!target) return {};
  std::unique_ptr<CoinDrop> coin = build_coin_drop();
  coin->setup(host, eng::kNoEntity, text_of(c.args, "damage_type"), skill::aim_point(target));
  // The damage kind and rate are not part of this coin's setup, so they are given in a second
  // step, which also has to come before the coin is handed over.
  coin->set_hitbox_cfg(DamageEventType::EXTEND_DAMAGE, real_of(c.args, "damage_const_rate"));
  place_or_end(combat::effect_layer(), std::move(coin));
  return {};
}

// The luck comes from the attribute set the handler is called with, while the bomb is credited to
// the attacker of the call. The buff's host is not looked up at all.
HandlerResult fire_radar_bomb(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_radar_bomb", kLuckStrikeKeys)) return {};
  if (!skill::luck_chance(self, c.args)) return {};
  // The enemy nearest to the hero, whichever one was hit.
  eng::Node* target = skill::nearest_live_enemy();
  if (!target) return {};
  std::unique_ptr<Bomb> bomb = std::make_unique<Bomb>();
  bomb->setup(skill::aim_point(target), c.attacker, text_of(c.args, "damage_type"),
              real_of(c.args, "damage_const_rate"));
  place_deferred(combat::effect_layer(), std::move(bomb));
  return {};
}

// Whether an entity holds the buff the optional `fire_condition` names (true without one).
bool meets_condition(const Json& args, eng::EntityId id) {
  // A row without the key sets no condition. Once the key is there the test is strict: an entity
  // without a buff store, or a cell that is not a string, counts as not met. The string test has
  // to stand before `get`, which throws on a cell of another type.
  const Json* cond = cell_of(args, "fire_condition");
  if (!cond) return true;
  C_Buff* store = combat::find<C_Buff>(id);
  return store && cond->is_string() && store->has(cond->get<std::string>());
}

// There is no chance or cooldown here: each call whose target exists and meets the optional
// condition makes one blast.
HandlerResult fire_poison_bomb(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "fire_poison_bomb", {"damage_type", "damage_const_rate"})) return {};
  // The victim of the call comes first and the buff's host stands in when there is none. The
  // condition is tested on this same entity, so the blast appears at the one that holds the named
  // buff.
  const eng::EntityId target = c.victim != eng::kNoEntity ? c.victim : c.buff.be_attacker;
  eng::Node* node = combat::node_of(target);
  if (!node || !meets_condition(c.args, target)) return {};
  // No buffs of its own: a plain blast with the poison sound.
  std::unique_ptr<BuffBomb> bomb = build_buff_bomb();
  bomb->setup(skill::aim_point(node), c.attacker, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate"));
  place_or_end(combat::effect_layer(), std::move(bomb));
  return {};
}

// Makes a burst at the victim, with no chance or cooldown. Unlike fire_poison_bomb it does not
// fall back to the host: without a victim nothing happens.
HandlerResult invisible_bomb(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "invisible_bomb", {"damage_type", "const_rate"})) return {};
  eng::Node* victim = combat::node_of(c.victim);
  // An id alone is not enough, since its entity may be gone by now. The attacker therefore has to
  // be found, and the victim needs a node because the burst takes its place from it.
  if (c.attacker == eng::kNoEntity || c.victim == eng::kNoEntity || !combat::find_entity(c.attacker) || !victim)
    return {};
  std::unique_ptr<InvisibleBullet> burst = build_invisible_bullet();
  // The rate grows in step with the layers: a `const_rate` of 0.4 on 3 layers gives 1.2. It is
  // fixed at this moment, so layers gained later do not change this burst.
  burst->setup(skill::aim_point(victim), c.attacker, text_of(c.args, "damage_type"),
               real_of(c.args, "const_rate") * c.buff.layer_count);
  place_or_end(combat::effect_layer(), std::move(burst));
  return {};
}

// On the luck chance, starts a wave at the victim, or at the host when the call has no victim.
HandlerResult shock_wave(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "shock_wave", {"const_rate", "base_attr", "const_prob_rate", "damage_type", "damage_const_rate"}))
    return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node* at = combat::node_of(c.victim != eng::kNoEntity ? c.victim : host);
  if (!at || !skill::luck_chance(self, c.args)) return {};
  std::unique_ptr<ShockWave> wave = build_shock_wave();
  // The wave is credited to the attacker stored in the buff, not to the attacker of the call, and
  // the host is passed as well, as the last argument. The rate is multiplied by the layers, so 0.5
  // on 2 layers gives 1.
  wave->setup(skill::aim_point(at), c.buff.attacker, text_of(c.args, "damage_type"),
              real_of(c.args, "damage_const_rate") * c.buff.layer_count, host);
  place_or_end(combat::effect_layer(), std::move(wave));
  return {};
}

// Needs neither host nor victim, and has no chance of its own: each call during a run places one
// hole.
HandlerResult black_hole(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "black_hole", {"alive_time", "instensity"})) return {};
  ChallengeService* run = combat::challenge();
  if (!run) return {};
  // Anywhere in the room's safe rectangle.
  const eng::Vec2 lo = run->min_pos();
  const eng::Vec2 hi = run->max_pos();
  eng::Rng& rng = eng::global_rng();
  std::unique_ptr<BlackHole> hole = build_black_hole();
  // The two coordinates are drawn independently. Inside the braces x is drawn before y by the
  // rules of the language, so the same random sequence gives the same place.
  hole->set_position({rng.randf_range(lo.x, hi.x), rng.randf_range(lo.y, hi.y)});
  hole->setup(real_of(c.args, "alive_time"), real_of(c.args, "instensity"));
  place_plain(combat::under_effect_layer(), std::move(hole));
  return {};
}

// --- effects at or on the host

HandlerResult fire_bomb(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_bomb", kLuckStrikeKeys)) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  // The tests run from left to right and stop at the first failure, so luck is asked only when the
  // host is there and the cooldown condition holds.
  if (!at || !skill::inner_cd_cond(c.buff) || !skill::luck_chance(self, c.args)) return {};
  auto bomb = std::make_unique<Bomb>();
  bomb->setup(at->global_position() + kAbove, host, text_of(c.args, "damage_type"),
              real_of(c.args, "damage_const_rate"));
  place_or_end(combat::effect_layer(), std::move(bomb));
  return {};
}

// Each call with a host in the world lays one pool. Its parent is the layer under the effects, not
// the host, so the host does not carry it along when it moves.
HandlerResult fire_poison_pool(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "fire_poison_pool", {"alive_time", "buff_ids"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  std::unique_ptr<PoisonPool> pool = build_poison_pool();
  pool->setup(at->global_position(), host, real_of(c.args, "alive_time"), texts_of(c.args, "buff_ids"), "poison");
  place_or_end(combat::under_effect_layer(), std::move(pool));
  return {};
}

// Lays one egg at the host's origin on each call, with no chance or cooldown. Both times and the
// rate come from the row, and the buff's layers are not counted in.
HandlerResult egg_bomb(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "egg_bomb", {"alive_time", "effect_cd", "damage_const_rate", "damage_type"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  std::unique_ptr<EggBomb> egg = build_egg_bomb();
  egg->setup(real_of(c.args, "alive_time"), host, text_of(c.args, "damage_type"), real_of(c.args, "effect_cd"),
             real_of(c.args, "damage_const_rate"), at->global_position());
  place_plain(combat::effect_layer(), std::move(egg));
  return {};
}

HandlerResult fire_mushroom(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "fire_mushroom", {"damage_type", "damage_const_rate", "bomb_buffs", "bomb_buff_const_prob_rate"}))
    return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  // The size is the buff's own `scale` (raised by treasures), not the row's argument.
  const int count = 1 + static_cast<int>(skill::count_extension(c.buff, "fire_mushroom_count"));
  const eng::Vec2 from = at->global_position();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<Mushroom> m = build_mushroom();
    // The row stretches to the right from the host's origin: three mushrooms stand at 0, 100 and
    // 200 px. The buff probability is passed on as a whole number, so any fraction in the row is
    // lost.
    m->setup(from + eng::Vec2{100.0 * i, 0}, host, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate"),
             texts_of(c.args, "bomb_buffs"), static_cast<int>(int_of(c.args, "bomb_buff_const_prob_rate")),
             c.buff.scale);
    place_or_end(combat::effect_layer(), std::move(m));
  }
  return {};
}

HandlerResult omnislash(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "omnislash", {"damage_type", "damage_const_rate", "slash_count"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  // Both parts are cut to whole numbers before they are added: 5 slashes in the row and an
  // extension of 2 give 7.
  const int slashes = static_cast<int>(int_of(c.args, "slash_count")) +
                      static_cast<int>(skill::count_extension(c.buff, "omnislash_cut_count"));
  std::unique_ptr<Omnislash> slash = build_omnislash();
  slash->setup(at->global_position(), host, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate"),
               slashes);
  place_or_end(combat::effect_layer(), std::move(slash));
  return {};
}

// Leaves a line where the host stands and records its entity id in the buff's `extra_data`, oldest
// first. That order is what lets the cap below find the line to end, so new ids must go to the
// back.
HandlerResult shadow_line(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "shadow_line", {"damage_type", "damage_const_rate"})) return {};
  BuffData& b = c.buff;
  const eng::EntityId host = b.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  eng::Node2D* layer = combat::under_effect_layer();
  // The layer is checked up front because the line is added to it directly and then used through
  // the returned pointer.
  if (!at || !layer) return {};
  // Placed and added first; set up once in the tree.
  std::unique_ptr<ShadowLine> made = build_shadow_line();
  made->set_position(at->global_position());
  // From here the layer owns the line and `made` is empty, so the setup below has to go through
  // `line`.
  ShadowLine* line = layer->add_child(std::move(made));
  b.extra_data.push_back(
      line->setup(host, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate") + b.dam_rate));
  // One line at most goes per call, so a cap that has fallen is worked down line by line.
  const double cap = 3 + skill::count_extension(b, "shadowline_count");
  // Without an extension three lines may stand: the fourth cast makes the list four long, and the
  // first id is taken out. With an extension of 1 the fourth stays and the fifth cast ends the
  // first.
  if (static_cast<double>(b.extra_data.size()) > cap) {
    const eng::EntityId oldest = b.extra_data.front();
    b.extra_data.erase(b.extra_data.begin());
    // The id leaves the list in any case. If its line has already ended by itself, the entity is
    // not found and there is nothing more to do.
    if (combat::find_entity(oldest)) {
      // The cast gives null both for a missing node and for one that cannot be destroyed this way,
      // so either is passed over.
      if (auto* d = dynamic_cast<Destroyable*>(combat::node_of(oldest))) d->_destroy();
    }
  }
  return {};
}

HandlerResult fire_crazy_shoot(C_RoleAttr& self, const HandlerCall& c) {
  if (!has_args(c, "fire_crazy_shoot",
                {"const_prob_rate", "base_attr", "const_rate", "damage_type", "damage_const_rate"}))
    return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node* node = combat::node_of(host);
  if (!node || !skill::luck_chance(self, c.args)) return {};
  // The holder becomes a child of the host, which owns it from then on, and is set up only after
  // it has been added. `holder` merely refers to it.
  CrazyShoots* holder = node->add_child(build_crazy_shoots());
  holder->setup(host, eng::kNoEntity, text_of(c.args, "damage_type"), DamageEventType::EXTEND_DAMAGE,
                real_of(c.args, "damage_const_rate"));
  return {};
}

HandlerResult poison_jacket(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "poison_jacket",
                {"alive_time", "damage_type", "effect_cd", "damage_const_rate", "buffs", "buff_prob"}))
    return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node* node = combat::node_of(host);
  // The cooldown is asked last, so a call whose host has no node never reaches it.
  if (!node || !skill::is_inner_cd(c.buff)) return {};
  std::unique_ptr<PoisonJacket> jacket = build_poison_jacket();
  jacket->setup(real_of(c.args, "alive_time"), host, text_of(c.args, "damage_type"), real_of(c.args, "effect_cd"),
                real_of(c.args, "damage_const_rate"), texts_of(c.args, "buffs"), real_of(c.args, "buff_prob"));
  // The parent is the host's own node, so the jacket moves with the host.
  place_or_end(node, std::move(jacket));
  return {};
}

HandlerResult fire_blood_bag(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "fire_blood_bag", {"damage_const_rate", "alive_time"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node2D* at = skill::node2d(host);
  if (!at) return {};
  const C_RoundData* rd = combat::find<C_RoundData>(host);
  std::unique_ptr<BloodBag> bag = build_blood_bag();
  // The amount in `hp_over_add` is read once, now. A host without round data is no reason to stop:
  // the bag is then made with an amount of 0.
  bag->setup(host, rd ? rd->get_number("hp_over_add") : 0.0, real_of(c.args, "damage_const_rate"),
             real_of(c.args, "alive_time"), at);
  // The bag starts up and to the left of the host: an aim point of (500, 400) puts it at (300,
  // 200).
  bag->set_position(skill::aim_point(at) + eng::Vec2{-200, -200});
  place_plain(combat::effect_layer(), std::move(bag));
  return {};
}

// Starts a wave on the host with no chance or cooldown, and can use up the buff that caused it.
HandlerResult body_shock_wave(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "body_shock_wave", {"damage_type", "const_rate", "destroy"})) return {};
  BuffData& b = c.buff;
  const eng::EntityId host = b.be_attacker;
  eng::Node* node = combat::node_of(host);
  if (!node) return {};
  std::unique_ptr<ShockWave> wave = build_shock_wave();
  // The wave becomes a child of the host, so its place is the bare offset. Adding the global
  // position, as fire_bomb does for the effect layer, would count the host's position twice.
  wave->setup(kAbove, host, text_of(c.args, "damage_type"), real_of(c.args, "const_rate") * b.layer_count, host);
  place_deferred(node, std::move(wave));
  // A one-layer buff of this kind acts once.
  if (flag_of(c.args, "destroy")) {
    // Deleting the buff comes last because the layers are read from `b` above. Nothing may use `b`
    // after this call.
    if (C_Buff* store = combat::find<C_Buff>(host)) store->del_buff(b);
  }
  return {};
}

// Hangs a burst on the host, with the offset relative to it and a rate multiplied by the layers.
HandlerResult add_colli_dam(C_RoleAttr&, const HandlerCall& c) {
  if (!has_args(c, "add_colli_dam", {"damage_const_rate", "damage_type", "alive_time"})) return {};
  const eng::EntityId host = c.buff.be_attacker;
  eng::Node* node = combat::node_of(host);
  if (!node) return {};
  std::unique_ptr<InvisibleBullet> burst = build_invisible_bullet();
  burst->setup(kAbove, host, text_of(c.args, "damage_type"), real_of(c.args, "damage_const_rate") * c.buff.layer_count);
  // The lifetime is a field of the burst rather than a setup argument, so it is written
  // separately, while this function still owns the burst.
  burst->alive_time = real_of(c.args, "alive_time");
  place_or_end(node, std::move(burst));
  return {};
}

// A hidden poison pool at the anchor (the victim when there is one, else the host), riding
// on it when `bind` is set; true when one was made.
bool buffs_host(const HandlerCall& c, std::string_view name) {
  if (!has_args(c, name, {"alive_time", "buff_ids", "scale", "bind"})) return false;
  const eng::EntityId host = c.buff.be_attacker;
  const eng::EntityId anchor = c.victim != eng::kNoEntity ? c.victim : host;
  eng::Node2D* at = skill::node2d(anchor);
  // The condition is asked of the anchor, while the pool is credited to the host even when it lies
  // on a victim.
  if (!at || !meets_condition(c.args, anchor)) return false;
  const bool bind = flag_of(c.args, "bind");
  std::unique_ptr<PoisonPool> pool = build_poison_pool();
  pool->set_hitbox_scale(real_of(c.args, "scale"));
  // A bound pool is a child of the anchor and takes the offset alone, while a free one needs world
  // coordinates. For an anchor at (300, 500) that means (0, -60) or (300, 440). This choice and
  // the choice of parent below must stay in step.
  pool->setup(bind ? kAbove : at->global_position() + kAbove, host, real_of(c.args, "alive_time"),
              texts_of(c.args, "buff_ids"), "");
  place_or_end(bind ? static_cast<eng::Node*>(at) : combat::effect_layer(), std::move(pool));
  return true;
}

// Whether a pool was made does not matter here, so the result is dropped.
HandlerResult add_colli_buffs_host(C_RoleAttr&, const HandlerCall& c) {
  buffs_host(c, "add_colli_buffs_host");
  return {};
}

HandlerResult add_room_buffs_host(C_RoleAttr&, const HandlerCall& c) {
  buffs_host(c, "add_room_buffs_host");
  // The room-wide poison shows on the screen, whether or not a pool was made.
  const std::vector<std::string> ids = texts_of(c.args, "buff_ids");
  if (std::find(ids.begin(), ids.end(), "b_poison") != ids.end()) {
    // Without services there is no screen to tint, and the step is left out. The tint gets the
    // same `alive_time` as the pool.
    if (Services* s = services_if_any()) s->effect().time_poison_effect(real_of(c.args, "alive_time"));
  }
  return {};
}

// The room poison's pool ends by itself: its removal only has to complete.
HandlerResult del_room_buffs_host(C_RoleAttr&, const HandlerCall&) { return {}; }

}  // namespace

// The handlers have internal linkage, so this function is the only way they become reachable from
// outside: a new one does nothing until it is added here. The text is the name it is registered
// under, and it should match the name the handler passes to its argument check, so that a report
// points to the right one.
void register_skill_handlers(HandlerRegistry& reg) {
  reg.add_role("fire_money_bullet", fire_money_bullet);
  reg.add_role("foot_bullet", foot_bullet);
  reg.add_role("pistol_is_bullet", pistol_is_bullet);
  reg.add_role("fire_sword", fire_sword);
  reg.add_role("fire_blade", fire_blade);
  reg.add_role("fire_black_wave", fire_black_wave);
  reg.add_role("fire_track_bullet", fire_track_bullet);
  reg.add_role("poison_nova", poison_nova);
  reg.add_role("fire_nurse_bullet", fire_nurse_bullet);
  reg.add_role("fire_big_coin", fire_big_coin);
  reg.add_role("fire_radar_bomb", fire_radar_bomb);
  reg.add_role("fire_poison_bomb", fire_poison_bomb);
  reg.add_role("invisible_bomb", invisible_bomb);
  reg.add_role("shock_wave", shock_wave);
  reg.add_role("black_hole", black_hole);
  reg.add_role("fire_bomb", fire_bomb);
  reg.add_role("fire_poison_pool", fire_poison_pool);
  reg.add_role("egg_bomb", egg_bomb);
  reg.add_role("fire_mushroom", fire_mushroom);
  reg.add_role("omnislash", omnislash);
  reg.add_role("shadow_line", shadow_line);
  reg.add_role("fire_crazy_shoot", fire_crazy_shoot);
  reg.add_role("poison_jacket", poison_jacket);
  reg.add_role("fire_blood_bag", fire_blood_bag);
  reg.add_role("body_shock_wave", body_shock_wave);
  reg.add_role("add_colli_dam", add_colli_dam);
  reg.add_role("add_colli_buffs_host", add_colli_buffs_host);
  reg.add_role("add_room_buffs_host", add_room_buffs_host);
  // Registered although it does nothing, so that the name has a handler when a removal asks for
  // it.
  reg.add_role("del_room_buffs_host", del_room_buffs_host);
}

}  // namespace kel
