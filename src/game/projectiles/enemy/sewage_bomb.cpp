/*
 * Flies as a common enemy shot and, at its end, hands its caster, damage rate and preset damage to
 * a puddle queued for the layer.
 */
#include "game/projectiles/enemy/sewage_bomb.h"

#include "game/core/event_bus.h"
#include "game/projectiles/enemy/nuclear_sewage.h"

namespace kel {

SewageBomb::SewageBomb() : EnemyRangeBase("SewageBomb") {
  add_parts(ShotSprite::Shape::bottle, eng::Color::hex(0x00fcf1), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
}

void SewageBomb::init() {
  if (sprite_) sprite_->set_rotation(direction.angle() + eng::kPi / 4);
  set_damage_value(damage_value);
}

bool SewageBomb::end_effect() {
  explosion.emit(this);
  speed = 0.0;
  FighterBase* a = _actor.get();
  // The signal has gone out by now; only the puddle and the event need the thrower.
  if (!a) return true;
  const eng::Vec2 at = global_position();
  auto puddle = NuclearSewage::build();
  puddle->setup(a, at);
  puddle->fg_col = eng::Color::hex(0x00fcf1);
  // The puddle passes this id on to its buff host.
  puddle->entity_id = a->entity_id;
  puddle->damage_const_rate = damage_const_rate;
  puddle->damage_value = damage_value;
  add_to_layer_deferred(std::move(puddle));
  if (EventBus* bus = combat::bus()) bus->emit_oil_fire(at);
  return true;
}

}  // namespace kel
