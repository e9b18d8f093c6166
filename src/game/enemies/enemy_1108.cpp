/*
 * Swings a flail by turning a handle node from _process instead of by a timed animation.
 * animate_fire aims the handle, enables the ball's hitbox and switches processing on; _process
 * adds up the angle and, after one full turn, stops itself, calls animate_fire_end and then
 * reports to the attack logic. The node chain is monster, handle, weapon sprite, ball slot,
 * hitbox, and build must fill the references to it before on_ready arms the ball.
 */
#include "game/enemies/enemy_1108.h"

#include "engine/physics/collision_object_2d.h"
#include "game/core/constant.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/melee_weapon.h"

namespace kel {

namespace {
constexpr const char* kHandBone = "hand_l";
constexpr double kBallRadius = 30.0;
}  // namespace

Enemy1108::Enemy1108() : EnemyBase("Enemy1108") {
  move_logic = std::make_unique<MovingLogic>();
  auto attack = std::make_unique<WarningAttack>();
  attack->cooldown = 2.5;
  attack->fire_range_max = 170;
  attack->warning_range = 450;
  attack_logic = std::move(attack);
}

void Enemy1108::on_ready() {
  EnemyBase::on_ready();
  // Processing runs only during a swing; animate_fire switches it on.
  set_process(false);
  if (Hitbox* b = ball_.get()) {
    arm_monster_hitbox(*b, *this);
    b->set_disabled(true);
  }
  if (eng::SkeletonSprite* w = weapon_.get()) w->set_animation(Constant::TRACK::ATTACK1, "weapon_rotate", true);
}

void Enemy1108::animate_fire() {
  can_stun = false;
  if (Hitbox* b = ball_.get()) b->set_disabled(false);
  eng::SkeletonBoneNode* h = handle_.get();
  const std::optional<eng::Vec2> aim = player_aim();
  if (h) {
    // Measured from the handle, not from the monster's centre, since the handle is what turns.
    // With no aim point the cast goes along -x.
    const eng::Vec2 cast = aim ? *aim - h->global_position() : eng::Vec2{-1, 0};
    h->set_mode(eng::SkeletonBoneNode::Mode::Drive);
    // A mirrored skeleton adds half a turn here, and the weapon below gets an x scale of -1. The
    // two cancel along the weapon's own x axis, so it still points along the cast: for a cast at
    // angle 0 the handle stands at pi and the flipped axis points back to 0.
    h->set_rotation(cast.angle() + (skeleton_scale() != 1 ? eng::kPi : 0.0));
  }
  if (eng::SkeletonSprite* w = weapon_.get()) {
    // The flail hangs toward the cast at the start of the turn.
    w->set_scale({skeleton_scale() == 1 ? 1.0 : -1.0, 1.0});
    w->set_animation(Constant::TRACK::ATTACK1, "attack", false);
  }
  turned_ = 0.0;
  swinging_ = true;
  set_process(true);
}

void Enemy1108::_process(double delta) {
  EnemyBase::_process(delta);
  if (!swinging_) return;
  double step = kTurnSpeed * delta;
  turned_ += step;
  const bool done = turned_ >= kTurn;
  if (done) {
    // Trims the last step so that the sum is exactly one turn at any frame rate. With delta 0.1
    // each step is 0.5: after 12 steps turned_ is 6.0, the 13th makes 6.5, and the excess of about
    // 0.217 over 6.283 leaves a step of about 0.283.
    step -= turned_ - kTurn;
    turned_ = kTurn;
  }
  if (eng::SkeletonBoneNode* h = handle_.get()) h->set_rotation(h->rotation() - step);
  if (!done) return;
  // The swing is closed before the logic is told, so that a new swing started from that call would
  // not have its flag and processing switched off again.
  swinging_ = false;
  set_process(false);
  animate_fire_end();
  if (attack_logic) attack_logic->animation_finished();
}

void Enemy1108::animate_fire_end() {
  _move_locked = false;
  can_stun = true;
  if (eng::SkeletonBoneNode* h = handle_.get()) {
    // A whole turn later it points where the swing started.
    h->set_mode(eng::SkeletonBoneNode::Mode::Follow);
  }
  if (eng::SkeletonSprite* w = weapon_.get()) {
    w->set_scale({1.0, 1.0});
    w->set_animation(Constant::TRACK::ATTACK1, "weapon_rotate", true);
  }
  if (Hitbox* b = ball_.get()) b->set_disabled(true);
}

void Enemy1108::animate_warning_start() { show_angry(angry_, true); }
void Enemy1108::animate_warning_end() { show_angry(angry_, false); }

void Enemy1108::destroy() {
  if (eng::SkeletonSlotNode* s = slot_.get()) s->queue_free();
  // The ball's hitbox is a child of the slot and goes with it. Both references are dropped at
  // once, since the node itself is only freed later; the other methods then skip the ball.
  slot_ = {};
  ball_ = {};
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1108::build() {
  auto e = build_enemy<Enemy1108>(1108, {.fill = eng::Color::hex(0x6d4aa8), .outline = eng::Color::hex(0xf2d64b),
                                         .outline_shape = EnemyStyle::Outline::double_ring, .radius = 52},
                                  {.body_radius = 36, .hurt_radius = 48});
  auto* handle = e->make_child<eng::SkeletonBoneNode>("HandleBone", kHandBone);
  handle->set_sprite(e->skeleton());
  handle->set_follow_rotation(false);
  auto* weapon = handle->make_child<eng::SkeletonSprite>("Weapon");
  weapon->set_skeleton_data_res("flail");
  auto* slot = weapon->make_child<eng::SkeletonSlotNode>("WeaponSlotNode", "ball");
  // The slot, like the handle, takes no rotation from what it follows. The hitbox is a circle, so
  // its own angle does not matter.
  slot->set_follow_rotation(false);
  auto box = std::make_unique<Hitbox>("WeaponHitbox", HitSide::enemy);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kBallRadius});
  box->set_disabled(true);
  Hitbox* ball = slot->add_child(std::move(box));
  ball->set_owner(e.get());
  ball->set_unique_name_in_owner(true);
  e->handle_ = eng::NodeRef<eng::SkeletonBoneNode>(handle);
  e->weapon_ = eng::NodeRef<eng::SkeletonSprite>(weapon);
  e->slot_ = eng::NodeRef<eng::SkeletonSlotNode>(slot);
  e->ball_ = eng::NodeRef<Hitbox>(ball);
  e->angry_ = add_angry_node(*e);
  return e;
}

}  // namespace kel
