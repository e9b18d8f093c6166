// What the monsters that swing share: a weapon hitbox pinned to a bone of the skeletal
// sprite by a bone follower, armed with the monster's entity, "melee_damage", a body-kind
// hit and the monster's attack at spawn (so that its hits still count after the monster's
// death), and the swing itself: the attack animation on its track, the hitbox on from the
// animation's "fire" event to the end of the swing, then the attack logic told that the
// attack is over. The hitbox goes off at the end even when no "fire" event came.
#pragma once

#include <string>

#include "engine/anim/skeleton_bone_node.h"
#include "engine/core/task.h"
#include "game/combat/hitbox.h"

namespace kel {

class Enemy;

class MeleeWeapon {
 public:
  // Makes the follower (a child of the monster's skeletal sprite, following `bone`) and the
  // hitbox under it, a circle of `radius`; the hitbox starts off.
  void attach(Enemy& e, const std::string& bone, double radius, const std::string& name = "WeaponHitbox");
  // Arms the hitbox for the monster (its entity exists by now).
  void arm(const Enemy& e);
  void set_on(bool on);
  // Frees the follower with the hitbox (the monster is being torn down).
  void free_bone();
  Hitbox* hitbox() const { return hitbox_.get(); }
  eng::SkeletonBoneNode* bone() const { return bone_.get(); }

 private:
  eng::NodeRef<eng::SkeletonBoneNode> bone_;
  eng::NodeRef<Hitbox> hitbox_;
};

// Arms any weapon hitbox of a monster as the melee hitboxes are.
void arm_monster_hitbox(Hitbox& box, const Enemy& e);

struct SwingDesc {
  std::string animation = "attack";
  bool empty_track_after = false;  // the swing's track is emptied once it is over
};

// One swing of `self` with `weapon` (both owned by the monster that runs the task).
eng::Task<> melee_swing(Enemy* self, MeleeWeapon* weapon, SwingDesc desc);

}  // namespace kel
