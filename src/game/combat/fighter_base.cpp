/*
 * Keeps a fighter's aim point current, finds its attributes through the registry and ends it once.
 */
#include "game/combat/fighter_base.h"

#include "game/combat/combat_context.h"

namespace kel {

FighterBase::FighterBase(std::string name) : eng::CharacterBody2D(std::move(name)) {
  child_entered_tree.connect(this, [this](eng::Node*) { marker_searched_ = false; });
}

FighterBase::~FighterBase() = default;

C_RoleAttr* FighterBase::c_role_attr() const {
  eng::EntityRegistry* r = combat::registry();
  const eng::Entity* e = r ? r->find(entity_id) : nullptr;
  if (!e || !e->alive()) return nullptr;
  // The cached pointer is reached only after the liveness check above, and a changed id or an
  // earlier null forces a new look-up.
  if (attr_of_ != entity_id || !attr_) {
    attr_of_ = entity_id;
    attr_ = e->get<C_RoleAttr>();
  }
  return attr_;
}

eng::Vec2 FighterBase::marker_position() {
  if (!marker_searched_) {
    // Set before searching, so a fighter without a marker does not repeat the search every frame.
    marker_searched_ = true;
    eng::Node* marker = get_node("%AimMarker");
    if (!marker) marker = find_child("AimMarker", true);
    aim_marker_ = eng::NodeRef<eng::Node2D>(dynamic_cast<eng::Node2D*>(marker));
  }
  if (eng::Node2D* m = aim_marker_.get()) return m->global_position();
  return global_position();
}

void FighterBase::_physics_process(double delta) {
  // Refreshed before the hook, so the hook reads this frame's aim point; movement made inside it
  // shows up next frame.
  aim_position = marker_position();
  physics_process(delta);
}

void FighterBase::_destroy() {
  if (is_destroyed) return;
  // Raised before the removal and the signal, so a nested call from either returns at once.
  is_destroyed = true;
  set_physics_process(false);  // the aim point stays where it was
  // Look-ups by the id give nothing from here on; the registry runs destroy().
  if (eng::EntityRegistry* r = combat::registry()) r->remove(entity_id);
  died.emit(this);
}

}  // namespace kel
