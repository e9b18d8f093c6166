/*
 * Looks up the services on each call instead of keeping pointers, so results follow the current
 * holder and should be tested for null or no entity. The exception is the cast cache, which
 * outlives single calls and relies on slot generations to notice that a slot has a new node.
 */
#include "game/combat/combat_context.h"

#include <vector>

#include "engine/core/log.h"
#include "game/combat/c_bullet.h"
#include "game/combat/c_round_data.h"
#include "game/combat/challenge_service.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"
#include "game/core/services.h"

namespace kel::combat {

const NodeCasts& detail::find_casts(eng::Node* node) {
  std::vector<detail::CastsEntry>& cache = detail::casts_cache;
  const uint32_t slot = node->slot_index();
  // Grows 64 entries past the slot, so a run of new nodes does not resize each time: slot 100
  // gives 164 entries. Growth moves the entries, so a returned reference must not be held across
  // another look-up.
  if (slot >= cache.size()) cache.resize(static_cast<size_t>(slot) + 64);
  detail::CastsEntry& e = cache[slot];
  if (e.generation != node->slot_generation()) {
    e.generation = node->slot_generation();
    e.casts.victim = dynamic_cast<VictimNode*>(node);
    e.casts.node2d = dynamic_cast<eng::Node2D*>(node);
    e.casts.hitbox = dynamic_cast<Hitbox*>(node);
    e.casts.bullet = dynamic_cast<BulletNode*>(node);
  }
  return e.casts;
}

EventBus* bus() {
  Services* s = services_if_any();
  return s ? &s->event_bus() : nullptr;
}

bool battle_on() {
  ChallengeService* c = challenge();
  return c && c->battle_status;
}

eng::EntityRegistry* battle_registry() {
  Services* s = services_if_any();
  if (!s) return nullptr;
  ChallengeService* c = s->challenge_if_any();
  return c && c->battle_status ? &s->entities() : nullptr;
}

eng::EntityId player_id() {
  ChallengeService* c = challenge();
  if (!c || c->p_entity_id == eng::kNoEntity) return eng::kNoEntity;
  eng::EntityRegistry* r = registry();
  // The stored id may outlast its entity, so the registry has to confirm it.
  return r && r->contains(c->p_entity_id) ? c->p_entity_id : eng::kNoEntity;
}

C_RoundData* player_round_data() {
  ChallengeService* c = challenge();
  return c ? find<C_RoundData>(c->p_entity_id) : nullptr;
}

eng::Node2D* effect_layer() {
  Gd* g = gd_if_any();
  return g ? g->effectlayer.get() : nullptr;
}

eng::Node2D* under_effect_layer() {
  Gd* g = gd_if_any();
  return g ? g->under_effect_layer.get() : nullptr;
}

}  // namespace kel::combat
