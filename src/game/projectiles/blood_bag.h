// The blood bag: a bag that trails the hero for a while, fills with the healing the hero
// gets meanwhile and bursts into a blood bomb worth that healing times its rate. It has no
// entity and deals nothing itself.
#pragma once

#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/handle.h"
#include "engine/ecs/component.h"

namespace kel {

class SkillLook;

class BloodBag : public eng::Node2D {
 public:
  static constexpr double kShowCd = 0.2;         // s between two looks at the healing
  static constexpr double kStopDistance = 50;    // px from its point where it rests
  static constexpr double kShowHalf = 10;        // healing that shows "half"
  static constexpr double kShowFull = 20;        // and "full"
  static constexpr eng::Vec2 kOffset{-80, -80};  // from the followed node's aim point

  BloodBag();

  // Before it enters the tree (the spawner sets its position after): the caster, the
  // caster's healing total now, the blast's rate, the time to burst (the given time less
  // 0.5 s) and the node to follow.
  void setup(eng::EntityId attacker, double hp_add_total, double damage_rate, double seconds, eng::Node2D* master);

  double alive_time = 5.0;
  eng::Nanos age_ns = 0;
  eng::EntityId from_attr_id = eng::kNoEntity;
  double from_hp_add = 0.0;
  double damage_const_rate = 0.0;
  int state = 0;  // 0, then 1 ("half"), then 2 ("full")
  double speed = 0.0;
  eng::NodeRef<eng::Node2D> master_node;
  // The look last played on track 1 ("", "half", "full").
  std::string track1;

  // The healing the hero has had since the bag was made.
  double gain() const;
  // Makes the blood bomb (at the end of the frame) and frees the bag.
  void burst();

  void _physics_process(double delta) override;

 private:
  eng::Nanos show_ns_ = 0;
  bool burst_ = false;
  SkillLook* look_ = nullptr;
};

std::unique_ptr<BloodBag> build_blood_bag();

}  // namespace kel
