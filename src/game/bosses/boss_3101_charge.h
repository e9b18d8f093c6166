// The charge mode of boss 3101 (and 31012): it walks to the room centre, calls four oil
// barrels into the corners, winds up while the aim follows the hero, and charges along the
// locked aim until a wall or a barrel. A wall: a crash and a 4 s stun (armour -25, 5 % of
// the maximum hit points lost), then, while barrels stand, another wind-up and charge. A
// barrel: it blows up without sparks; a calm boss goes on to the final explosion, a raging
// one charges once more first. The final explosion sets off every barrel left with sparks
// (a raging boss charges once more before it). Then the stamp, and back to walking.
//
// The mode as a branch of the tree:
//   sequence "Mode": has_cooldown "AttackMode2Cooldown", move2center, summon_oilbarrel,
//     sequence "Charge" (what stun_action, no_stun and explode_all_barrel restart):
//       lock_target, bump,
//       selector: sequence: bump_check (wall), collide_action, stun_action
//                 sequence: bump_check (barrel), explode_one_barrel, no_stun
//                 go_on (no_stun's failure carries the mode on)
//       explode_all_barrel
//     action_done, follow
// A restart thus leads through a new wind-up and charge, not through the walk and the
// summon again.
#pragma once

#include <memory>
#include <vector>

#include "engine/bt/composite.h"
#include "game/bosses/boss_tasks.h"

namespace kel {

class Boss3101;
class OilBarrel;

// The summon's own barrel list, kept on the board under "barrels" for the life of the boss.
using BarrelList = std::vector<eng::NodeRef<OilBarrel>>;
using BarrelListPtr = std::shared_ptr<BarrelList>;
BarrelListPtr barrels_of(eng::Blackboard& bb);

// Builds the mode's branch under `parent`; `second_barrels`: the sewage boss's summon.
eng::SequenceComposite* add_charge_mode(eng::Node& parent, bool second_barrels);

// The corner points and their wall directions, for a play area from `lo` to `hi`.
struct BarrelPlace {
  eng::Vec2 point;
  eng::Vec2 dirs[2];
};
std::vector<BarrelPlace> barrel_places(eng::Vec2 lo, eng::Vec2 hi, int distance_range = 150);

class SummonOilBarrel : public BossTask {
 public:
  explicit SummonOilBarrel(bool second) : BossTask(second ? "summon_barrel" : "summon_oilbarrel"), second_(second) {}
  int barrel_distance_range = 150;
  double barrel_damage_const_rate = 1.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  eng::Task<> summon(Boss3101* b, eng::Blackboard* bb);
  bool second_;
  BarrelListPtr list_ = std::make_shared<BarrelList>();
};

// The charge: 600 ms standing with the charge animation, then a dash at 5x the entry speed
// along the locked aim until a wall or a barrel (the collider that ended the last charge is
// ignored until the boss is free of it). "bump_type" is 1 for a wall, 2 for a barrel.
class Bump : public BossTask {
 public:
  Bump() : BossTask("bump") {}
  double max_dash_seconds = 5.0;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  void end(Boss3101& b, eng::Blackboard& bb, int type, eng::Node* collider);
  bool dashing_ = false;
  bool touching_ = false;
  eng::NodeRef<eng::Node> last_collider_;
  double dash_started_ = 0.0;
};

class BumpCheck : public eng::ConditionLeaf {
 public:
  explicit BumpCheck(int mask) : eng::ConditionLeaf("bump_check"), bump_type(mask) {}
  int bump_type;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class CollideAction : public BossTask {
 public:
  CollideAction() : BossTask("collide_action") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;

 private:
  eng::Task<> crash(Boss3101* b);
};

class StunAction3101 : public BossTask {
 public:
  StunAction3101() : BossTask("stun_action") {}
  double reduce_def = -25.0;
  double stun_time = 4.0;
  double max_hp_percent_damage = 0.05;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class ExplodeOneBarrel : public BossTask {
 public:
  ExplodeOneBarrel() : BossTask("explode_one_barrel") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class NoStun : public BossTask {
 public:
  NoStun() : BossTask("no_stun") {}
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

class ExplodeAllBarrel : public BossTask {
 public:
  ExplodeAllBarrel() : BossTask("explode_all_barrel") {}
  int diffusion_count = 5;
  int rage_diffusion_count = 8;
  eng::BtStatus tick(eng::Node* actor, eng::Blackboard& bb) override;
};

}  // namespace kel
