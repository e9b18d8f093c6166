/*
 * Carries a monster shot from setup to its end. setup stores the shooter, the path and the kind of
 * hit, and _ready arms the hitbox from them. Each physics step then counts the range if asked,
 * moves the node, runs the kind's physics_step and tests the screen edge. Two flags keep the ends
 * apart: destroyed marks a disarmed shot, freed_ makes the end effect happen once.
 */
#include "game/projectiles/enemy/enemy_range_base.h"

#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"

namespace kel {

// --- EnemyProjectile

void EnemyProjectile::hit_target(const DamageEvent& event) {
  hit_effect(event);
  // The effect above may already have ended the shot, so _destroy is not called twice.
  if (!destroyed) _destroy();
}

// --- EnemyRangeBase

EnemyRangeBase::EnemyRangeBase(std::string name) : EnemyProjectile(std::move(name)) {}

void EnemyRangeBase::setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist,
                           std::optional<DamageEventType> damage_type) {
  _actor = eng::NodeRef<FighterBase>(actor);
  direction = dir;
  set_global_position(pos);
  distance = dist;
  _damage_type = damage_type.value_or(default_damage_type());
}

void EnemyRangeBase::setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist,
                           std::optional<DamageEventType> damage_type, double damage_rate) {
  setup(actor, dir, pos, dist, damage_type);
  damage_const_rate = damage_rate;
  // Without this flag _ready ignores damage_const_rate and keeps the hitbox's own rate.
  use_damage_ratio = true;
}

void EnemyRangeBase::set_damage_value(double v) {
  if (hitbox_) hitbox_->desc.damage_value = v;
}

void EnemyRangeBase::_ready() {
  Projectile::_ready();
  if (!hitbox_) return;
  hitbox_->set_side(HitSide::enemy);
  // Monster shots fly at most a third of the hero's hurtbox a step: the sweep is not needed.
  hitbox_->set_continuous(false);
  hitbox_->hit_target.connect(this, [this](const DamageEvent& e) { _on_hit_target(e); });
  FighterBase* a = _actor.get();
  // Read first and passed back through setup, so a preset written before arming survives it.
  const double preset = hitbox_->desc.damage_value;
  const double rate = use_damage_ratio ? damage_const_rate : hitbox_->desc.damage_const_rate;
  hitbox_->setup({.fighter_entity_id = a ? a->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = _damage_type,
                  .damage_const_rate = rate,
                  .damage_value = preset});
}

void EnemyRangeBase::_on_hit_target(const DamageEvent& event) {
  // A dodged or empty hit neither ends nor frees the shot: it flies on, still armed.
  if (event.damage_value() == 0 && event.event_type != DamageEventType::HIT_EVENT) return;
  hit_target(event);
  // For kinds whose _destroy already called destroy, this second call returns at once.
  if (!destroy_manual) destroy();
}

void EnemyRangeBase::hit_effect(const DamageEvent& event) {
  // With the thrower gone the hit effect is skipped, but the shot still ends.
  if (!_actor.valid()) return;
  eng::Vec2 at = global_position();
  // A HIT_EVENT shows its effect where the shot is; other hits show it at the hero's aim position,
  // if there is a hero.
  if (event.event_type != DamageEventType::HIT_EVENT) {
    if (FighterBase* h = hero()) at = h->aim_position;
  }
  if (!combat::find_entity(event.target)) return;
  if (VictimNode* v = combat::victim_of(event.target)) {
    v->effect_hit_effect(hitbox_ ? hitbox_->desc.damage_type : std::string("melee_damage"), at,
                         sprite_ ? sprite_->global_rotation() : kNoRotation);
  }
}

void EnemyRangeBase::destroy() {
  if (freed_) return;
  // Set before end_effect, so a listener or override that calls destroy again does not repeat the
  // effect.
  freed_ = true;
  // The effect runs even for a shot outside the tree, but only one with a parent or in the tree is
  // queued for freeing.
  if (end_effect() && (is_inside_tree() || parent())) queue_free();
}

void EnemyRangeBase::_on_visible_on_screen_notifier_2d_screen_exited() {
  if (screen_exit_ == ScreenExit::never) return;
  if (screen_exit_ == ScreenExit::by_flag && !destroyed_out_screen) return;
  // Both calls are needed: the plain _destroy only disarms, and destroy does the freeing.
  _destroy();
  destroy();
}

bool EnemyRangeBase::vectors_approx_equal(eng::Vec2 a, eng::Vec2 b, double precision) {
  // Compares squares to spare a root, edge included: an offset of (6, 8) gives 100, which is
  // within a precision of 10.
  return a.distance_squared_to(b) <= precision * precision;
}

FighterBase* EnemyRangeBase::hero() {
  eng::Node* n = combat::node_of(combat::player_id());
  return n ? dynamic_cast<FighterBase*>(n) : nullptr;
}

bool EnemyRangeBase::off_screen() const {
  ChallengeService* c = combat::challenge();
  // Every shot asks on every frame: the room is looked up once, not once per edge.
  const RoomBase* room = c ? c->current_room.get() : nullptr;
  // Without a current room no shot counts as off screen.
  if (!room) return false;
  // The room's position is taken as its top-left corner: at (0, 0) with a viewport 1000 wide, x
  // may run from -150 to 1150.
  const eng::Vec2 lo = room->position() - eng::Vec2{kScreenMargin, kScreenMargin};
  const eng::Vec2 hi = (room->position() + room->viewport) + eng::Vec2{kScreenMargin, kScreenMargin};
  const eng::Vec2 p = global_position();
  return p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y;
}

void EnemyRangeBase::fly(double delta) {
  // direction should have length 1, because the range countdown subtracts speed * delta whatever
  // its length.
  translate(direction * (speed * delta));
  if (rotat_speed != 0.0) rotate(rotat_speed * delta);
}

void EnemyRangeBase::_physics_process(double delta) {
  if (freed_) return;
  // A disarmed shot stops counting but keeps flying until something frees it.
  if ((destroyed_out_distance || always_counts_range_) && !destroyed) {
    distance -= speed * delta;
    if (distance <= 0) _destroy();
    // Kinds whose _destroy also frees must not move after their end effect.
    if (freed_) return;
  }
  fly(delta);
  physics_step(delta);
  // physics_step may have ended the shot, as on arrival at a target.
  if (freed_) return;
  // The exit is told once, on the frame the shot crosses the edge.
  const bool out = off_screen();
  // outside_ starts false, so a shot that is already past the edge on its first step counts as
  // leaving then.
  if (out && !outside_) _on_visible_on_screen_notifier_2d_screen_exited();
  outside_ = out;
}

}  // namespace kel
