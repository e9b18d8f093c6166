/*
 * Plays out one falling block as a single "damage" animation, which starts when the node is ready,
 * times the strike and frees the node at its end. The hitbox is made disabled and opened only by
 * the animation's keys, so setup() must name the actor before the landing at 0.7 s. The drawing
 * reads the same animation position, which keeps the picture and the strike together.
 */
#include "game/bosses/droped_block.h"

#include <algorithm>
#include <memory>

#include "engine/anim/animation_player.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/render/canvas.h"
#include "game/combat/fighter_base.h"
#include "game/combat/hitbox.h"
#include "game/core/effect_service.h"
#include "game/core/services.h"

namespace kel {

DropedBlock::DropedBlock() : eng::Node2D("DropedBlock") {
  auto hit = std::make_unique<Hitbox>("Hitbox", HitSide::enemy);
  hit->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hit->set_disabled(true);
  hitbox_ = add_child(std::move(hit));
  player_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
  eng::Animation& a = player_->create_animation("damage", kLength);
  // It hurts for a moment when it lands, and knocks the camera then.
  a.method_key(kFall, [this] {
    hitbox_->set_disabled(false);
    shake();
  });
  // The hitbox is live from 0.7 s to 0.85 s; the block then lies there without striking until 1.0
  // s.
  a.method_key(kFall + 0.15, [this] { hitbox_->set_disabled(true); });
  player_->animation_finished.connect(this, [this](const std::string&) { queue_free(); });
}

void DropedBlock::_ready() { player_->play("damage"); }

void DropedBlock::setup(FighterBase* actor) {
  // Without an actor the strike carries kNoEntity.
  hitbox_->setup({.fighter_entity_id = actor ? actor->entity_id : eng::kNoEntity,
                  .damage_type = "melee_damage",
                  .damage_event_type = DamageEventType::ENEMY_BODY_DAMAGE});
}

void DropedBlock::shake() {
  if (Services* s = services_if_any()) s->effect().camera_shake(shake_offset, 0.6);
}

void DropedBlock::_draw(eng::Canvas& c) {
  const double t = player_->current_animation_position();
  // At 0.35 s fall is 0.5: the shadow has radius 56 and alpha 0.4, and the block is drawn 300
  // above its landing point.
  const double fall = std::clamp(t / kFall, 0.0, 1.0);
  c.draw_circle({0, 0}, kRadius * (0.4 + 0.6 * fall), eng::Color{0, 0, 0, static_cast<float>(0.2 + 0.4 * fall)});
  if (fall < 1.0) {
    const double h = (1.0 - fall) * 600.0;
    c.draw_rect({{-45, -h - 45}, {90, 90}}, eng::Color{0.55f, 0.45f, 0.35f, 1});
  } else {
    c.draw_rect({{-60, -40}, {120, 80}}, eng::Color{0.5f, 0.4f, 0.3f, 1});
  }
}

}  // namespace kel
