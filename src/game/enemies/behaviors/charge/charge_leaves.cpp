/*
 * Carries a charging monster through wind-up, dash and recovery, driven partly by tree ticks and
 * partly by a timeout. The first tick of ChargeAction locks the monster and books the timeout, the
 * timeout launches the dash, and later ticks watch for its end. end_charge() then stamps the clock
 * on the blackboard, where CheckAttack reads it to time the next charge. It releases the locks
 * taken at the start, except the movement lock, which stays until MoveToPlayer runs.
 */
#include "game/enemies/behaviors/charge/charge_leaves.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/bt/composite.h"
#include "engine/core/clock.h"
#include "engine/core/timer.h"
#include "engine/physics/collision_object_2d.h"
#include "game/core/gd.h"
#include "game/enemies/enemy_base.h"

namespace kel {

namespace {

EnemyBase* base_of(eng::Node* actor) { return dynamic_cast<EnemyBase*>(actor); }
// Charger does not derive from Node, so this casts sideways through the monster's real type and
// gives null when the monster does not implement it.
Charger* charger_of(eng::Node* actor) { return dynamic_cast<Charger*>(actor); }

double now_ms() { return static_cast<double>(eng::clock().ticks_msec()); }

bool names_wall(const eng::Node* n) {
  if (!n) return false;
  std::string name = n->name();
  // Lower-cased so that "NorthWall" matches too; the unsigned char parameter keeps negative char
  // values away from tolower, which is undefined for them.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("wall") != std::string::npos;
}

}  // namespace

// --- check_attack

eng::BtStatus CheckAttack::tick(eng::Node* actor, eng::Blackboard& bb) {
  EnemyBase* e = base_of(actor);
  Charger* c = charger_of(actor);
  if (!e || !c) return eng::BtStatus::FAILURE;
  double fire_time = bb.get<double>(kFireTime, 0.0);
  // Zero means no stamp yet.
  if (fire_time == 0.0) {
    // The first check starts the clock: the first charge comes a cooldown later.
    fire_time = now_ms();
    bb.set(kFireTime, fire_time);
  }
  // Strictly more than the cooldown: with 5 s and a stamp of 1000 ms the check passes from 6001 ms
  // on.
  if (!(now_ms() - fire_time > cooldown * 1000.0)) return eng::BtStatus::FAILURE;
  FighterBase* p = e->player.get();
  if (!p || !(e->global_position().distance_to(p->global_position()) < attack_range)) return eng::BtStatus::FAILURE;
  if (c->charge_held()) return eng::BtStatus::FAILURE;
  return eng::BtStatus::SUCCESS;
}

// --- charge_action

eng::BtStatus ChargeAction::tick(eng::Node* actor, eng::Blackboard& bb) {
  // The charge ended on an earlier tick that still answered RUNNING. Clearing the flag makes the
  // success a single one and lets the next tick start a new charge.
  if (impacted) {
    impacted = false;
    return eng::BtStatus::SUCCESS;
  }
  EnemyBase* e = base_of(actor);
  Charger* c = charger_of(actor);
  if (!e || !c) return eng::BtStatus::FAILURE;
  if (!started) {
    start_charge(*e, *c);
    return eng::BtStatus::RUNNING;
  }
  if (dash_) {
    // Both sides are squared to spare a square root: 500 px is compared as 250000.
    if (e->global_position().distance_squared_to(dash_start_) >= max_move_distance * max_move_distance) {
      end_charge(*e, *c, bb);
    } else if (names_wall(e->last_collider.get())) {
      end_charge(*e, *c, bb);
    }
  }
  return eng::BtStatus::RUNNING;
}

void ChargeAction::start_charge(EnemyBase& e, Charger& c) {
  started = true;
  e._move_locked = true;
  e.can_stun = false;
  c.set_can_attack(false);
  if (eng::Timer* t = e.retarget_timer()) t->set_paused(true);
  e.ignore_agent_target = true;
  e._knockback_locked = true;
  e._current_movement = {};
  e.set_velocity({});
  // Raised while it stands: the dash below sets its own.
  e.increase_move_speed(2);
  c.charge_windup_look();
  Gd* g = gd_if_any();
  if (!g) return;
  eng::NodeRef<EnemyBase> ref(&e);
  // The monster may be gone or dead when the timeout comes, so it is held by reference and checked
  // again before the dash.
  dash_timer_ = g->timer.set_timeout(c.windup_ms(), this, [this, ref] {
    dash_timer_ = 0;
    EnemyBase* m = ref.get();
    Charger* ch = m ? charger_of(m) : nullptr;
    if (m && ch && started && !m->is_destroyed) dash(*m, *ch);
  });
}

void ChargeAction::dash(EnemyBase& e, Charger& c) {
  dash_ = true;
  dash_start_ = e.global_position();
  // A wall touched before the dash would otherwise end it on the next tick.
  e.last_collider = {};
  e.increase_move_speed(5);
  if (FighterBase* p = e.player.get()) e._current_movement = e.global_position().direction_to(p->global_position());
  c.charge_dash_look();
}

void ChargeAction::end_charge(EnemyBase& e, Charger& c, eng::Blackboard& bb) {
  started = false;
  // Set for both endings, wall and distance.
  impacted = true;
  dash_ = false;
  e.can_stun = true;
  c.set_can_attack(true);
  if (eng::Timer* t = e.retarget_timer()) t->set_paused(false);
  e.ignore_agent_target = false;
  e.resume_move_speed();
  e._knockback_locked = false;
  // Stamped at the end, so the wind-up and the dash use up none of the cooldown.
  bb.set(kFireTime, now_ms());
  e.state_change();
  c.charge_end_look();
}

// --- move_to_player

eng::BtStatus MoveToPlayer::tick(eng::Node* actor, eng::Blackboard&) {
  if (EnemyBase* e = base_of(actor)) e->_move_locked = false;
  return eng::BtStatus::SUCCESS;
}

std::unique_ptr<eng::BtNode> build_charge_tree() {
  auto root = std::make_unique<eng::SelectorComposite>("charge");
  auto* seq = root->make_child<eng::SequenceComposite>("charge_sequence");
  // The gate has to come first and the unlock last, since ChargeAction leaves _move_locked set.
  seq->make_child<CheckAttack>();
  seq->make_child<ChargeAction>();
  seq->make_child<MoveToPlayer>();
  root->make_child<eng::ActionFn>("walk", [](eng::Node*, eng::Blackboard&) { return eng::BtStatus::SUCCESS; });
  return root;
}

}  // namespace kel
