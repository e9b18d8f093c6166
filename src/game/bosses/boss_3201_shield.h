// The shield phase of boss 3201: it walks to the room centre, summons shield machines (2,
// or 4 in rage) and raises a shield that takes 80 % off the damage it takes, then lobs
// bone grenades from both arms that fall where the hero stands 1.5 s after each launch.
// The machines count only the boss's own hits: five break one. All broken: a 6 s stun with
// the armour 55 lower. Still standing 8 s after the summon began: they vanish, and no
// stun. The phase ends by giving the boss its walk back and stamping "Mode3Cooldown".
//
//   sequence "Shield": has_cooldown "Mode3Cooldown", move2center, summon_shield,
//                      fire_bone_grenade, stun_action, nothing
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ecs/component.h"
#include "engine/physics/physics_body_2d.h"
#include "game/bosses/boss_tasks.h"
#include "game/combat/fighter_base.h"

namespace kel {

class Boss3201;
class Hurtbox;

eng::SequenceComposite* add_shield_phase(eng::Node& parent);

// A shield machine: a body that never moves, with 5 shield points that only hits of its
// boss remove (one each). It hooks the boss's death when it is made, so it goes with the
// boss also during its "appear".
class ShieldMachine : public eng::StaticBody2D, public eng::EntityNode, public VictimNode, public Destroyable {
 public:
  static constexpr const char* kScene = "entities/enemy/3201/shield_machine";
  static constexpr double kAppear = 0.6;
  static constexpr double kDie = 0.5;

  ShieldMachine();
  ~ShieldMachine() override;

  eng::Signal<ShieldMachine*> destroyed;
  eng::Signal<> start_charge;

  double hp = 5.0;
  double damage_value = 1.0;
  eng::NodeRef<FighterBase> actor;
  eng::EntityId entity_id = eng::kNoEntity;
  bool is_destroyed = false;
  double max_hp() const { return max_hp_; }
  // The head bar's value, in percent.
  double bar_value() const { return bar_; }
  bool charging() const { return charging_; }

  eng::EntityId victim_entity_id() const override { return entity_id; }
  C_RoleAttr* c_role_attr() const override;
  bool victim_destroyed() const override { return is_destroyed; }
  eng::Vec2 victim_aim_position() const override;
  void take_damage(const DamageEvent& event, bool hurt_reset = true) override;
  void _destroy() override;
  void destroy() override;

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  double max_hp_ = 5.0;
  double bar_ = 100.0;
  bool charging_ = false;
  bool dying_ = false;
  double age_ = 0.0;
  Hurtbox* hurtbox_ = nullptr;
};

class SummonShield : public BossTask {
 public:
  SummonShield() : BossTask("summon_shield") {}
  double machine_distance = 150.0;
  double timeout = 8.0;
  double damage_reduce = 0.8;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  const std::vector<eng::NodeRef<ShieldMachine>>& machines() const { return machines_; }

 private:
  eng::Task<> summon(Boss3201* b, eng::Blackboard* bb);
  void machine_end(ShieldMachine* m, eng::Blackboard& bb);
  void timeout_end(eng::Blackboard& bb);
  std::vector<eng::NodeRef<ShieldMachine>> machines_;
  int unbroken_ = 0;
  bool cleaning_ = false;
  int64_t timeout_id_ = 0;
};

class FireBoneGrenade : public BossTask {
 public:
  FireBoneGrenade() : BossTask("fire_bone_grenade") {}
  double ring_fire_interval = 3.0;
  int ring_fire_count = 8;
  double damage_const_rate = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
  int launches() const { return launches_; }

 private:
  void launch(Boss3201& b, int arm);
  void ring(Boss3201& b);
  void stop_all();
  std::vector<int64_t> pending_;
  int launches_ = 0;
  bool rage_ring_ = false;
};

class StunAction3201 : public BossTask {
 public:
  StunAction3201() : BossTask("stun_action") {}
  double stun_time = 6.0;
  double reduce_def = -55.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class CheckShield : public eng::ConditionLeaf {
 public:
  CheckShield() : eng::ConditionLeaf("check_shield") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

}  // namespace kel
