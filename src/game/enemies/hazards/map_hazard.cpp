/*
 * Gives hazards their shared life cycle and their way of borrowing a monster as operator. `setup`
 * places the node and builds its entity; `_destroy` ends the hazard's parts first and then goes
 * through the entity registry, or straight to `destroy` when there is no entity.
 * `OperatorClaim::call_over` ties the search, the claim and the arrival callback together, and a
 * claim ends through `release` or `forget`.
 */
#include "game/enemies/hazards/map_hazard.h"

#include <utility>
#include <vector>

#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/enemies/hazards/hazard_operator.h"

namespace kel {

HazardBounds hazard_bullet_bounds() {
  if (ChallengeService* c = combat::challenge()) return {c->bullet_min_pos(), c->bullet_max_pos()};
  return {};
}

// The comparisons are exact, so `p` must carry the bound's own value, not one computed near it. On
// the bottom right corner r becomes -1.57 and then 0.0; a point on no edge also gives 0.0.
double HazardBounds::edge_rotation(eng::Vec2 p) const {
  // The last match wins.
  double r = 0.0;
  if (p.x == min.x) r = 1.57;
  if (p.x == max.x) r = -1.57;
  if (p.y == min.y) r = 3.14;
  if (p.y == max.y) r = 0.0;
  return r;
}

MapHazard::MapHazard(std::string name, Attr damage_attr) : eng::Node2D(std::move(name)), damage_attr_(damage_attr) {}

MapHazard::~MapHazard() = default;

void MapHazard::setup(double damage_value, eng::Vec2 pos) {
  set_global_position(pos);
  build_entity(damage_value);
}

void MapHazard::build_entity(double damage_value) {
  damage = damage_value;
  eng::EntityRegistry* r = combat::registry();
  // A node gets one entity at most, and `damage` is stored even when there is no registry.
  if (!r || entity_id != eng::kNoEntity) return;
  PlayerAttr attr;
  attr.set(damage_attr_, damage_value);
  std::vector<std::unique_ptr<eng::Component>> parts;
  parts.push_back(std::make_unique<C_RoleAttr>(attr));
  parts.push_back(std::make_unique<C_Buff>());
  entity_id = r->create(std::move(parts));
  r->bind_node(entity_id, this);
}

void MapHazard::_destroy() {
  if (is_destroyed) return;
  // Set before anything else, so a call that comes back here during the teardown returns at once.
  is_destroyed = true;
  end_parts();
  eng::EntityRegistry* r = combat::registry();
  if (r && entity_id != eng::kNoEntity && r->find(entity_id)) {
    r->remove(entity_id);
  } else {
    destroy();
  }
}

void MapHazard::destroy() {
  if (freed_) return;
  freed_ = true;
  is_destroyed = true;
  entity_id = eng::kNoEntity;
  set_process(false);
  // A node without a parent is still owned by whoever built it, so it is not queued for freeing.
  if (is_inside_tree() || parent()) queue_free();
}

FoundOperator find_operator(eng::Node& from, const std::string& group, bool test_has_target) {
  eng::SceneTree* t = from.tree();
  if (!t) return {};
  // Hazards search every frame while nobody is free: a list kept between calls, so that a
  // search allocates nothing once it has grown.
  static std::vector<std::pair<eng::Node*, HazardOperator*>> list;
  list.clear();
  for (eng::Node* n : t->nodes_in_group_view(group)) {
    auto* op = dynamic_cast<HazardOperator*>(n);
    if (!op || op->operator_destroyed()) continue;
    if (test_has_target && op->has_target) continue;
    list.emplace_back(n, op);
  }
  if (list.empty()) return {};
  eng::Rng& rng = eng::global_rng();
  // Fisher-Yates shuffle: with three candidates, slot 2 swaps with one of 0 to 2, then slot 1 with
  // 0 or 1. A single candidate skips the loop.
  for (size_t i = list.size() - 1; i > 0; --i) {
    std::swap(list[i], list[static_cast<size_t>(rng.randi_range(0, static_cast<std::int64_t>(i)))]);
  }
  // Only the front is tested: if it has no entity the search fails, even when others in the list
  // have one. A caller that asks again gets a new shuffle.
  if (list.front().second->operator_entity_id() == eng::kNoEntity) return {};
  return {list.front().first, list.front().second};
}

void OperatorClaim::take(const FoundOperator& found, bool mark) {
  node_ = eng::NodeRef<eng::Node>(found.node);
  op_ = found.op;
  held_ = found.node != nullptr;
  marked_ = mark && held_;
  if (marked_) op_->has_target = true;
}

bool OperatorClaim::call_over(eng::Node& hazard, const std::string& group, eng::Vec2 point,
                              std::function<void()> arrived) {
  const FoundOperator found = find_operator(hazard, group, true);
  if (!found.node) return false;
  take(found, true);
  // Claimed and connected before the move starts, so an arrival signalled during `move_to_target`
  // itself still finds the claim in place.
  found.op->target_position_arrived.connect(&hazard, std::move(arrived), eng::CONNECT_ONE_SHOT);
  found.op->move_to_target(point);
  return true;
}

HazardOperator* OperatorClaim::get() const {
  // `op_` is a raw pointer into the node, so the handle has to be checked before it is touched.
  if (!node_.valid() || !op_ || op_->operator_destroyed()) return nullptr;
  return op_;
}

void OperatorClaim::release() {
  // An operator taken without `mark` keeps its `has_target` as it is, since this claim never set
  // it.
  if (HazardOperator* op = get(); op && marked_) op->has_target = false;
  forget();
}

void OperatorClaim::forget() {
  node_ = {};
  op_ = nullptr;
  held_ = false;
  marked_ = false;
}

eng::Vec2 hero_aim_point(eng::Vec2 fallback) {
  if (VictimNode* v = combat::victim_of(combat::player_id())) return v->victim_aim_position();
  return fallback;
}

}  // namespace kel
