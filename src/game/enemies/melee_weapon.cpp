/*
 * Pins a circular hitbox to a bone and times a single swing of it. attach has to run before arm or
 * set_on, which do nothing while the hitbox reference is empty. melee_swing plays the animation,
 * sleeps for its length, switches the hitbox off and reports to the attack logic; switching it on
 * is left to whoever calls set_on during the swing.
 */
#include "game/enemies/melee_weapon.h"

#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/enemy.h"

namespace kel {

void MeleeWeapon::attach(Enemy& e, const std::string& bone, double radius, const std::string& name) {
  eng::SkeletonSprite* s = e.skeleton();
  // A monster without a skeletal sprite carries the follower itself.
  eng::Node& holder = s ? static_cast<eng::Node&>(*s) : static_cast<eng::Node&>(e);
  auto* follower = holder.make_child<eng::SkeletonBoneNode>("WeaponBone", bone);
  follower->set_follow_rotation(false);
  auto box = std::make_unique<Hitbox>(name, HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{radius});
  box->set_disabled(true);
  Hitbox* raw = follower->add_child(std::move(box));
  raw->set_owner(&e);
  raw->set_unique_name_in_owner(true);
  // These references do not own: the holder owns the follower and the follower owns the hitbox.
  bone_ = eng::NodeRef<eng::SkeletonBoneNode>(follower);
  hitbox_ = eng::NodeRef<Hitbox>(raw);
}

void arm_monster_hitbox(Hitbox& box, const Enemy& e) {
  box.setup({.fighter_entity_id = e.entity_id,
             .damage_type = "melee_damage",
             .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE,
             .damage_value = e.damage_value});
}

void MeleeWeapon::arm(const Enemy& e) {
  if (Hitbox* h = hitbox_.get()) arm_monster_hitbox(*h, e);
}

void MeleeWeapon::set_on(bool on) {
  if (Hitbox* h = hitbox_.get()) h->set_disabled(!on);
}

void MeleeWeapon::free_bone() {
  if (eng::SkeletonBoneNode* b = bone_.get()) b->queue_free();
  // queue_free defers the deletion, so clearing both references cuts access at once; later calls
  // to set_on, arm or free_bone then do nothing.
  bone_ = {};
  hitbox_ = {};
}

// desc is taken by value, so the coroutine keeps its own copy across the sleep.
eng::Task<> melee_swing(Enemy* self, MeleeWeapon* weapon, SwingDesc desc) {
  self->set_animation(desc.animation, false, Constant::TRACK::ATTACK1);
  // Stays 0 when the sprite, its data or the named animation is missing, so the swing then ends
  // without a real wait.
  double length = 0.0;
  if (const eng::SkeletonSprite* s = self->skeleton(); s && s->skeleton_data()) {
    if (const eng::SkeletonAnimationData* a = s->skeleton_data()->find_animation(desc.animation)) length = a->duration_seconds();
  }
  co_await eng::tree_sleep(*self->tree(), length, false);
  // The monster may have died or lost its attack logic during the sleep, so both are checked
  // again.
  if (self->is_destroyed || !self->attack_logic) co_return;
  weapon->set_on(false);
  self->attack_logic->animation_finished();
  if (desc.empty_track_after) self->set_empty_animation(Constant::TRACK::ATTACK1);
}

}  // namespace kel
