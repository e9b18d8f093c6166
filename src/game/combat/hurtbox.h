// The damage-receiving area of a fighter. When a hitbox enters it, it picks the resolution
// of BattleUtil by the hitbox's damage-event type, hands the result back to the hitbox (and
// through it to the projectile) and then to the victim's node. Its owner (the root of its
// scene, or the nearest ancestor that is one) meets the VictimNode contract.
#pragma once

#include <functional>
#include <string>

#include "engine/physics/area_2d.h"
#include "game/combat/damage_event.h"

namespace kel {

class C_Buff;
class VictimNode;

class Hurtbox : public eng::Area2D {
 public:
  // How long the hero ignores further boxes after a resolved hit.
  static constexpr int64_t kHeroRehitMs = 200;

  // The box of the hero watches the monsters' hitboxes; every other box the player's.
  explicit Hurtbox(std::string name = "Hurtbox", bool hero_side = false);
  void set_hero_side(bool hero_side);

  HurtboxType box_type = HurtboxType::Normal;
  // Called first on every overlap; nothing in the game sets it.
  std::function<void(eng::Area2D*)> on_hurt_hit;

  bool disabled() const { return disabled_; }
  // Follows on the shape at the end of the current physics step, once the shape exists.
  void set_disabled(bool d);

  void _on_area_entered(eng::Area2D* area);

  // The node that owns this box and answers for the victim; null when there is none.
  eng::Node* owner_node() const;

  void _enter_tree() override;

 private:
  // The store the owner exposed for its entity (hits ask on every hit): good while that
  // entity lives, which the resolution checks before it uses it.
  C_Buff* exposed_buffs(VictimNode& victim, eng::EntityId id);
  eng::NodeRef<eng::Node> owner_ref_;
  // The owner as found when the box entered the tree (casts are dear on every hit), valid
  // while owner_ref_ is.
  VictimNode* victim_ = nullptr;
  eng::EntityId buffs_of_ = eng::kNoEntity;
  C_Buff* buffs_ = nullptr;
  bool hero_ = false;             // the owner is in "PLAYER"
  bool disabled_ = false;
};

}  // namespace kel
