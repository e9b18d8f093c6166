// Boss 3301, the machinery operator: it stands at the room centre, out of reach (no
// hurtbox, no body) but while stunned. It summons building machines onto its floor plates
// (2 on plates 2 and 3, or 4 in rage on all, never two of a kind), throws fans of three
// hooks while any machine lives, and when the last machine of a summon dies its tree
// starts again and it is stunned for 6 s with its armour 55 lower, the only window for
// hits. Its machines go with it when it dies. Its tree, on from the end of its entry:
//   selector (restarted when the machinery is destroyed)
//     sequence: check_rage, rage_action
//     sequence: check_machinery, stun_action
//     summon_machinery                  (fails while machines live)
//     sequence: fire_bullet, cooldown 2 s
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bt/composite.h"
#include "engine/core/signal.h"
#include "game/bosses/boss.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

struct MachineKind {
  int type;
  std::int64_t id;
  const char* scene;
};

class Boss3301 : public Boss {
 public:
  static constexpr std::int64_t kId = 3301;
  static const std::array<MachineKind, 4>& machine_objects();

  Boss3301();
  static std::unique_ptr<Enemy> build();

  eng::Vec2 offset;
  eng::Node2D* place_poss[4] = {nullptr, nullptr, nullptr, nullptr};
  eng::Node2D* weapon_mark = nullptr;
  bool will_stun = false;
  eng::Signal<> machinery_created;
  eng::Signal<> machinery_destroyed;
  eng::Composite* restart_node = nullptr;

  eng::Vec2 fire_position() const;
  void set_active(bool active) override;
  void toggle_stun(bool on);
  void add_reduce(double value);
  void clear_reduce();
  void zoom_in();
  void active_zoom_camera(bool on);
  void set_full_zoom();
  void idle();
  void create_floor();
  // A summoned machine died: off the board's list; the last one starts the stun.
  void on_machine_died(eng::Node* machine);

 protected:
  eng::Task<> entry() override;
  void on_rage_lock() override;

 private:
  double reduce_ = 0.0;
};

class SummonMachinery : public BossTask {
 public:
  SummonMachinery() : BossTask("summon_machinery") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  eng::Task<> summon(Boss3301* b, eng::Blackboard* bb);
};

class CheckMachinery : public eng::ConditionLeaf {
 public:
  CheckMachinery() : eng::ConditionLeaf("check_machinery") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class StunAction3301 : public BossTask {
 public:
  StunAction3301() : BossTask("stun_action") {}
  double stun_time = 6.0;
  double reduce_def = -55.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class FireBullet3301 : public BossTask {
 public:
  FireBullet3301() : BossTask("fire_bullet") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  bool hooked_ = false;
  eng::ScopedConnection destroyed_;
};

class RageAction3301 : public BossTask {
 public:
  RageAction3301() : BossTask("rage_action") {}
  double rage_damage_add = 30.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

}  // namespace kel
