/*
 * Turns the end of a bottle shot into a fire: end_effect builds it at the bottle's position,
 * queues it for the effect layer and reports the spot on the event bus. The second kind changes
 * only colours.
 */
#include "game/projectiles/enemy/cocktail_bullet.h"

#include "game/combat/combat_context.h"
#include "game/combat/fire_effect.h"
#include "game/core/event_bus.h"

namespace kel {

CocktailBullet::CocktailBullet() : EnemyRangeBase("CocktailBullet") {
  add_parts(ShotSprite::Shape::bottle, eng::Color::hex(0x3fae5a), 16);
  sprite_->radius = 14;
  rotat_speed = kSpin;
}

void CocktailBullet::init() {
  // The bottle starts 45 degrees ahead of its flight: direction {1, 0} gives 0 + pi/4.
  if (sprite_) sprite_->set_rotation(direction.angle() + eng::kPi / 4);
}

bool CocktailBullet::end_effect() {
  FighterBase* a = _actor.get();
  // True still lets destroy free the bottle.
  if (!a) return true;
  const eng::Vec2 at = global_position();
  auto fire = std::make_unique<Fire>();
  fire->setup(a, at);
  fire->duration = kFireSeconds;
  fire->tint = fire_tint_;
  add_to_layer_deferred(std::move(fire));
  if (EventBus* bus = combat::bus()) bus->emit_oil_fire(at);
  return true;
}

CocktailBullet2::CocktailBullet2() {
  sprite_->color = eng::Color::hex(0x00fcf1);
  fire_tint_ = eng::Color::hex(0x00fcf1).with_alpha(0.5f);
}

}  // namespace kel
