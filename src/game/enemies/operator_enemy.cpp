/*
 * Sets up support monsters, lays their buff areas and moves hazard workers between fighting and
 * working. A worker goes through walk_to_hazard, then arrive_at_hazard once the path is finished,
 * and, if its logics were parked, back_to_fighting with the same ParkedLogics.
 */
#include "game/enemies/operator_enemy.h"

#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/core/constant.h"
#include "game/combat/combat_context.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/strike_node.h"

namespace kel {

void support_logics(Enemy& e, double cooldown, double range) {
  auto moves = std::make_unique<MoveAroundRange>();
  moves->keep_range = 300;
  e.move_logic = std::move(moves);
  auto attack = std::make_unique<AttackLogic>();
  attack->cooldown = cooldown;
  attack->fire_range_max = range;
  e.attack_logic = std::move(attack);
}

eng::Node* lay_buff_host(Enemy& e, const BuffHostSetup& setup) {
  if (e.is_destroyed) return nullptr;
  std::unique_ptr<EnemyBuffHost> host = build_enemy_buff_host();
  host->set_hitbox_scale(BuffHostSetup::kScale);
  host->setup(e.global_position(), e.entity_id, BuffHostSetup::kAliveTime, setup.buff_ids);
  eng::Node* layer = combat::effect_layer();
  if (!layer) layer = e.parent();
  // With neither an effect layer nor a parent, the unplaced host is destroyed with its unique_ptr.
  if (!layer) return nullptr;
  return place_or_end(layer, std::move(host));
}

eng::Task<> rally_attack(Enemy* e, std::vector<std::string> buff_ids, double wait) {
  e->_move_locked = true;
  e->_state_locked = true;
  e->_current_movement = {};
  e->set_velocity({});
  const int track = Constant::TRACK::ATTACK1;
  const eng::TrackEntryRef entry = e->set_animation("attack", false, track);
  const BuffHostSetup setup{.buff_ids = std::move(buff_ids)};
  lay_buff_host(*e, setup);
  // A wait of 0 or more wins; a negative one takes the animation's end time. With no track entry
  // that is 0, and the attack finishes without suspending.
  const double t = wait >= 0 ? wait : (entry ? entry->animation_end() : 0.0);
  if (t > 0) co_await eng::tree_sleep(*e->tree(), t, false);
  if (e->is_destroyed) co_return;
  e->_move_locked = false;
  e->_state_locked = false;
  e->set_empty_animation(track);
  // walk_to_hazard may have taken the attack logic away during the sleep.
  if (e->attack_logic) e->attack_logic->animation_finished();
}

void walk_to_hazard(Enemy& e, eng::Vec2 target, std::function<void()> arrived, ParkedLogics* park) {
  eng::Timer* retarget = e.retarget_timer();
  // Read before the stop below, which would otherwise make a running timer look idle and keep
  // back_to_fighting from restarting it.
  const bool retarget_running = retarget && !retarget->is_stopped();
  // Nothing else may move the navigation target during the walk.
  if (retarget) retarget->stop();
  if (park) {
    // Parking happens once. On a second call e.attack_logic is already empty and the move logic is
    // the earlier walk, so storing them again would lose the fighting logics.
    if (!park->parked) {
      park->attack = std::move(e.attack_logic);
      if (e.move_logic) e.move_logic->pause_timer();
      park->moves = std::move(e.move_logic);
      park->retarget_running = retarget_running;
      park->parked = true;
    } else if (e.move_logic) {
      // Called again while already away: the earlier walk ends here.
      e.move_logic->destroy();
    }
  } else {
    e.attack_logic.reset();
    if (e.move_logic) e.move_logic->destroy();
  }
  auto walk = std::make_unique<Move2Target>();
  walk->callback = std::move(arrived);
  walk->init(&e);
  e.move_logic = std::move(walk);
  e.update_target_position(target);
}

void arrive_at_hazard(Enemy& e, HazardOperator& op) {
  e.set_physics_process(false);
  e.can_not_move = true;
  e.set_velocity({});
  // Emitted last, so listeners find the monster already standing.
  op.target_position_arrived.emit();
}

void back_to_fighting(Enemy& e, ParkedLogics& park) {
  if (!park.parked) return;
  // Cleared first, so a repeated call returns early instead of moving empty logics into the
  // monster.
  park.parked = false;
  // This is the walk, ended before the parked move logic replaces it.
  if (e.move_logic) e.move_logic->destroy();
  e.attack_logic = std::move(park.attack);
  e.move_logic = std::move(park.moves);
  if (e.move_logic) e.move_logic->resume_timer();
  if (eng::Timer* t = e.retarget_timer(); t && park.retarget_running) t->start();
  e.can_not_move = false;
  if (!e.is_destroyed) e.set_physics_process(true);
  e.set_empty_animation(0);
}

}  // namespace kel
