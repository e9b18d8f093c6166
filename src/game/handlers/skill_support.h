// What the spawning and rule handlers share: the live enemies and a random one among them,
// the chance and cooldown gates, the extra counts other buffs add to a skill, and the check
// that a row gives every argument its handler reads.
#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ecs/component.h"

namespace eng {
class Node;
class Node2D;
}  // namespace eng

namespace kel {

class BuffData;
class C_RoleAttr;
struct HandlerCall;

namespace skill {

// The enemies (group "ENEMY") not being destroyed, in the group's order.
std::vector<eng::Node*> live_enemies();
// A uniform shuffle with the game's generator.
void shuffle(std::vector<eng::Node*>& nodes);
// The first of the shuffled live enemies when it has an entity, else null.
eng::Node* random_live_enemy();
// The enemy whose aim point is nearest to the hero's node, else null.
eng::Node* nearest_live_enemy();

// The node of an entity as a 2D node, and its aim point (a fighter's, else its position).
eng::Node2D* node2d(eng::EntityId id);
eng::Vec2 aim_point(eng::Node* node);

// The luck chance: a real draw on [0, 100] below get_attr(base_attr) x const_rate +
// const_prob_rate of the receiver.
bool luck_chance(const C_RoleAttr& receiver, const nlohmann::ordered_json& args);
// A whole draw from 0 to 100 below the record's `prob`.
bool is_prob(const BuffData& record);
// The cooldown clock `sum` past `cd` and then `is_prob`; a pass restarts the clock, a
// failed draw keeps it.
bool is_inner_cd(BuffData& record);
// No inner cooldown, or the time against it past it (which then starts again).
bool inner_cd_cond(BuffData& record);

// The extra units the host's buffs of a count type add (their fire handlers' answers,
// summed), run on the host's attribute set with this record's caster and owner.
double count_extension(const BuffData& record, std::string_view count_type);

// True while a resumed run wears its saved items again: up handlers whose effect lives in
// the restored run counters do nothing then.
bool rewearing_on_resume();

// True when the arguments hold every key; otherwise the row is reported once (by buff id
// and handler) and the handler does nothing.
bool has_args(const HandlerCall& c, std::string_view handler, std::span<const std::string_view> keys);
inline bool has_args(const HandlerCall& c, std::string_view handler, std::initializer_list<std::string_view> keys) {
  return has_args(c, handler, std::span<const std::string_view>(keys.begin(), keys.size()));
}

}  // namespace skill
}  // namespace kel
