/*
 * Assembles a monster that charges under a behaviour tree, with `animate_fire` left empty. `build`
 * attaches the weapon and the tree, which the base's logic tick then runs; `on_ready` arms the
 * weapon and listens for the skeleton's events.
 */
#include "game/enemies/enemy_1106.h"

#include "engine/bt/behavior_tree.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"

namespace kel {

Enemy1106::Enemy1106() : EnemyFrame("Enemy1106") { move_logic = std::make_unique<MovingLogic>(); }

void Enemy1106::on_ready() {
  EnemyFrame::on_ready();
  weapon_.arm(*this);
  // A monster without a skeleton skips the connection, so no event reaches the handler.
  if (eng::SkeletonSprite* s = skeleton()) {
    s->animation_event.connect(this, [this](eng::TrackEntryRef e, std::string ev) { _on_animation_event(e, ev); });
  }
}

void Enemy1106::_on_animation_event(const eng::TrackEntryRef&, const std::string& event) {
  if (event != "fire" || !attack_logic) return;
  attack_logic->fire();
  weapon_.set_on(true);
}

void Enemy1106::destroy() {
  weapon_.free_bone();
  EnemyFrame::destroy();
}

std::unique_ptr<Enemy> Enemy1106::build() {
  auto e = build_enemy<Enemy1106>(1106, {.fill = eng::Color::hex(0xc7a27a),
                                         .outline = eng::Color::hex(0x3a2510),
                                         .outline_shape = EnemyStyle::Outline::hexagon});
  e->weapon().attach(*e, "weapon", 50);
  auto tree = std::make_unique<eng::BehaviorTree>("BeehaveTree");
  // The root goes in before the hand-over: the move below passes ownership to the monster and
  // leaves `tree` null.
  tree->set_root(build_charge_tree());
  e->attach_behavior_tree(std::move(tree));
  return e;
}

}  // namespace kel
