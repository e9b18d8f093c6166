/*
 * Makes death and attack the same event: _destroy only calls animate_fire, and blast() lets the
 * first call through to start the fuse.
 */
#include "game/enemies/enemy_1305.h"

namespace kel {

namespace {
constexpr double kBlastRadius = 150.0;
}

Enemy1305::Enemy1305()
    : Bomber("Enemy1305", {.cooldown = 0.4, .fire_range = 110, .warning_range = 360, .warning_track = 1}) {}

void Enemy1305::animate_fire() {
  if (blast()) start(fuse());
}

eng::Task<> Enemy1305::fuse() {
  co_await wait_seconds(kFuse);
  // Names the base's version, since the virtual _destroy would lead back to animate_fire, where
  // blast() now returns false and nothing ends.
  FighterBase::_destroy();
}

void Enemy1305::_destroy() { animate_fire(); }

std::unique_ptr<Enemy> Enemy1305::build() {
  auto e = build_enemy<Enemy1305>(1305, {.fill = eng::Color::hex(0xe0452b), .outline = eng::Color::hex(0xffe14d),
                                         .outline_shape = EnemyStyle::Outline::dashed});
  e->bomb_ = add_bomb_node(*e, kBlastRadius);
  return e;
}

}  // namespace kel
