/*
 * Drives a monster that switches between fighting and hammering at a hazard. In a fight,
 * animate_fire starts attack_task, the animation calls _handle_attack_anim for the splash, and the
 * task then lays the buff host and reports back to the attack logic. The hazard side goes
 * move_to_target, start_attack, stop_attack, with the fighting logics held in parked_ in between.
 * Both sides share _state_locked, and hammering_ decides who may release it.
 */
#include "game/enemies/enemy_11061.h"

#include "engine/anim/animation_player.h"
#include "engine/core/scene_tree.h"
#include "game/combat/combat_context.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/sewage.h"

namespace kel {

Enemy11061::Enemy11061() : OperatorEnemy("NUCLEAR_MAN", "Enemy11061") {
  support_logics(*this, kCooldown, kRange);
}

void Enemy11061::animate_fire() {
  if (is_destroyed) return;
  start(attack_task());
}

eng::Task<> Enemy11061::attack_task() {
  _move_locked = true;
  _knockback_locked = true;
  // A stagger now must not cut the strike short (it would wait for an end that never comes).
  _state_locked = true;
  _current_movement = {};
  set_velocity({});
  // No ticks, so no state change either, while it strikes.
  set_physics_process(false);
  if (eng::AnimationPlayer* p = action_player(); p && p->has_animation("attack")) {
    p->play("attack");
    // Another animation's end may arrive on the same signal, so only "attack" or the monster's
    // death ends the wait.
    while (true) {
      const std::string done = co_await eng::wait_for(p->animation_finished);
      if (done == "attack" || is_destroyed) break;
    }
  }
  if (is_destroyed) co_return;
  set_physics_process(true);
  const BuffHostSetup setup{.buff_ids = nuclear_buffs()};
  lay_buff_host(*this, setup);
  // The logic that ordered this strike may have been parked while it played. It is told in parked_
  // then, so that it does not come back still waiting for the end.
  if (attack_logic) {
    attack_logic->animation_finished();
  } else if (parked_.attack) {
    parked_.attack->animation_finished();
  }
  _move_locked = false;
  _knockback_locked = false;
  // Stays locked if hammering began meanwhile, since a state change would replace the hammer
  // animation.
  _state_locked = hammering_;
  state_change();
}

void Enemy11061::_handle_attack_anim() {
  if (is_destroyed) return;
  auto splash = std::make_unique<Sewage>();
  const eng::Node2D* at = get_node_as<eng::Node2D>("BuffPos");
  splash->set_position(at ? at->global_position() : global_position());
  splash->setup(entity_id, damage_value);
  // Added at the end of the frame, as the animation's method call asks.
  eng::Node* layer = combat::effect_layer();
  if (!layer) layer = parent();
  if (!layer) return;
  // The unique_ptr sits in a shared holder because a lambda that captured it directly could not be
  // copied. Moving out of it leaves null, which the check inside tests.
  auto held = std::make_shared<std::unique_ptr<Sewage>>(std::move(splash));
  layer->call_deferred([layer, held] {
    if (*held) layer->add_child(std::move(*held));
  });
}

void Enemy11061::move_to_target(eng::Vec2 target) {
  if (is_destroyed) return;
  walk_to_hazard(*this, target, [this] { arrive_at_hazard(*this, *this); }, &parked_);
}

void Enemy11061::start_attack() {
  call_deferred([this] {
    // Tested inside the deferred call, as the monster can die between the request and the end of
    // the frame.
    if (is_destroyed) return;
    hammering_ = true;
    _state_locked = true;
    if (eng::AnimationPlayer* p = action_player()) p->play("attack_02");
  });
}

void Enemy11061::stop_attack() {
  // Cleared even when nothing is parked, so that a running attack_task does not keep the state
  // locked. The rest applies only to a monster that really left its fight.
  hammering_ = false;
  if (!parked_.parked || is_destroyed) return;
  back_to_fighting(*this, parked_);
  _state_locked = false;
  // Shows its walk again at the next tick.
  last_state = State::Dead;
}

std::unique_ptr<Enemy> Enemy11061::build() {
  auto e = build_enemy<Enemy11061>(11061, {.fill = eng::Color::hex(0x8fbf3a),
                                           .outline = eng::Color::hex(0x24400a),
                                           .outline_shape = EnemyStyle::Outline::hexagon});
  if (eng::AnimationPlayer* p = e->action_player()) p->create_animation("attack_02", 0.8, eng::LoopMode::Linear);
  return e;
}

}  // namespace kel
