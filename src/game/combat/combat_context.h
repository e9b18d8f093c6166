// How combat code reaches the world it runs in: the current services holder's entity
// registry, run frame and event hub. Every accessor copes with "nothing": outside a game
// world there is no registry, the battle is off and no event is sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/ecs/entity_registry.h"
#include "game/core/services.h"

namespace eng {
class Node;
class Node2D;
}  // namespace eng

namespace kel {

class ChallengeService;
class EventBus;
class C_RoundData;
class VictimNode;
class Hitbox;
class BulletNode;

namespace combat {

// Inline: a hit asks for these several times.
inline eng::EntityRegistry* registry() {
  Services* s = services_if_any();
  return s ? &s->entities() : nullptr;
}
inline ChallengeService* challenge() {
  Services* s = services_if_any();
  return s ? s->challenge_if_any() : nullptr;
}
EventBus* bus();
// True while a stage is being fought.
bool battle_on();
// The registry while a stage is being fought, else null: battle_on() and registry() in one
// look-up of the services (every hit asks both).
eng::EntityRegistry* battle_registry();
// The player's entity while it exists, else 0.
eng::EntityId player_id();
// The player's run counters while the player entity exists.
C_RoundData* player_round_data();
// The shared layers of the hub (null before they exist).
eng::Node2D* effect_layer();
eng::Node2D* under_effect_layer();

// What the hot paths need a node to be, found once per node: a dynamic cast costs more
// than the rest of a hit, and the same few nodes are hit over and over. Keyed by the
// node's slot and checked against its generation, so a freed node is never answered for.
struct NodeCasts {
  VictimNode* victim = nullptr;
  eng::Node2D* node2d = nullptr;
  Hitbox* hitbox = nullptr;
  BulletNode* bullet = nullptr;
};
namespace detail {
struct CastsEntry {
  uint32_t generation = 0;
  NodeCasts casts;
};
// By node slot: what a node of the slot's generation was found to be.
inline std::vector<CastsEntry> casts_cache;
// Finds and files the casts of a node not yet in the cache.
const NodeCasts& find_casts(eng::Node* node);
}  // namespace detail
// Inline: every hit asks two or three times, and each sparkle on screen every frame.
inline const NodeCasts& casts_of(eng::Node* node) {
  const uint32_t slot = node->slot_index();
  if (slot < detail::casts_cache.size()) {
    const detail::CastsEntry& e = detail::casts_cache[slot];
    if (e.generation == node->slot_generation()) return e.casts;
  }
  return detail::find_casts(node);
}
inline VictimNode* victim_of(eng::Node* node) { return node ? casts_of(node).victim : nullptr; }
inline eng::Node2D* node2d_of(eng::Node* node) { return node ? casts_of(node).node2d : nullptr; }

// Whether a node is in a group, its first group asked before the search of them all:
// fighters and boxes join the group that the hot paths ask for ("ENEMY", "DamageBox") first,
// when they are made.
inline bool in_group(const eng::Node& node, std::string_view group) {
  const std::vector<std::string>& groups = node.groups();
  return (!groups.empty() && std::string_view(groups.front()) == group) || node.is_in_group(group);
}

// The name of a spawned effect: none. Effects pile up on the shared layers by the hundred,
// and a named child makes every addition compare its name with all of its siblings'.
inline std::string spawn_name(std::string_view) { return {}; }

template <eng::KeyedComponent T>
T* find(eng::EntityId id) {
  eng::EntityRegistry* r = registry();
  return r ? r->get<T>(id) : nullptr;
}
inline eng::Entity* find_entity(eng::EntityId id) {
  eng::EntityRegistry* r = registry();
  return r ? r->find(id) : nullptr;
}
inline eng::Node* node_of(eng::EntityId id) {
  eng::EntityRegistry* r = registry();
  return r ? r->node(id) : nullptr;
}
// The entity's node as a victim, or null.
inline VictimNode* victim_of(eng::EntityId id) { return victim_of(node_of(id)); }

}  // namespace combat
}  // namespace kel
