/*
 * Runs a grenade in two phases that share one node. In flight, physics_step waits for the target
 * point, emits target_reached and frees the grenade; fall_down switches that test off and hands
 * the rest to two chained timers, one for the warning and one for the strike.
 */
#include "game/projectiles/enemy/bone_grenade.h"

#include "engine/anim/animation_player.h"
#include "game/combat/hitbox.h"
#include "game/core/gd.h"

namespace kel {

BoneGrenade::BoneGrenade() : EnemyRangeBase("BoneGrenade") {
  add_parts(ShotSprite::Shape::bone, eng::Color::hex(0xd9c79a), 40);
  sprite_->radius = 16;
  screen_exit_ = ScreenExit::never;
  hitbox_->set_disabled(true);
  // The falling look stands in for the skeletal art.
  fall_sprite_ = make_child<ShotSprite>("SkeletonSprite", ShotSprite::Shape::skull, eng::Color::hex(0xd9c79a));
  fall_sprite_->radius = 24;
  fall_sprite_->hide();
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  // (1200 + 300) / 1000 = 1.5 s, so the animation spans the warning and the strike.
  player_->create_animation("attack", (kWarnMs + kStrikeMs) / 1000.0);
}

void BoneGrenade::setup(FighterBase* actor, eng::Vec2 dir, eng::Vec2 pos, double dist,
                        std::optional<DamageEventType> damage_type) {
  EnemyRangeBase::setup(actor, dir, pos, dist, damage_type);
  // Without a hero, player stays empty and fall_down later drops the grenade where it already is.
  if (FighterBase* h = hero()) {
    player = eng::NodeRef<FighterBase>(h);
    player_position = h->global_position();
  }
}

void BoneGrenade::physics_step(double) {
  // Once falling, arrival no longer counts; otherwise a hero standing within 10 px of target would
  // get the grenade freed before it strikes.
  if (falling_ || !vectors_approx_equal(global_position(), target, kArrive)) return;
  speed = 0.0;
  target_reached.emit(this);
  destroy();
}

void BoneGrenade::fall_down() {
  if (falling_ || freed()) return;
  falling_ = true;
  if (sprite_) sprite_->hide();
  fall_sprite_->show();
  direction = {0, 1};
  set_rotation(0.0);
  // With no speed the shared flight code stops moving the node; the fall is a single jump to where
  // the hero is now, not to player_position.
  speed = 0.0;
  if (FighterBase* p = player.get()) set_global_position(p->global_position());
  player_->play("attack");
  Gd* g = gd_if_any();
  if (!g) return;
  g->timer.set_timeout(kWarnMs, this, [this] {
    if (!hitbox_) return;
    hitbox_->set_rotation(hitbox_->rotation() + eng::kPi / 2);
    hitbox_->set_disabled(false);
    // Started only when the strike begins, so the end comes about 1500 ms after fall_down.
    gd_if_any()->timer.set_timeout(kStrikeMs, this, [this] { destroy(); });
  });
}

}  // namespace kel
