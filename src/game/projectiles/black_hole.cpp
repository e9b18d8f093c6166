/*
 * Keeps a list of nearby enemies and pulls on them every physics frame. The detector area's enter
 * and exit signals fill and trim `targets`, while the physics step ages the node, drops handles
 * that no longer resolve and sets an acceleration toward the centre on each remaining victim.
 */
#include "game/projectiles/black_hole.h"

#include <algorithm>

#include "engine/physics/area_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/strike_node.h"
#include "game/view/skill_looks.h"

namespace kel {

BlackHole::BlackHole() : eng::Node2D(combat::spawn_name("BlackHole")) {
  look_ = make_child<SkillLook>(SkillLookKind::black_hole, kRadius * 0.4);
  area_ = add_enemy_detector(this, kRadius);
  area_->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_2d_body_entered(b); });
  area_->body_exited.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_2d_body_exited(b); });
}

void BlackHole::setup(double seconds, double intensity) {
  alive_time = seconds;
  instensity = intensity;
}

void BlackHole::_on_area_2d_body_entered(eng::PhysicsBody2D* body) {
  if (!body || !body->is_in_group("ENEMY")) return;
  targets.emplace_back(body);
}

// Clears dead handles along with the leaving body, and removes every entry for that body, so one
// listed twice still goes in a single pass.
void BlackHole::_on_area_2d_body_exited(eng::PhysicsBody2D* body) {
  std::erase_if(targets, [body](const eng::NodeRef<eng::Node2D>& t) { return !t.valid() || t.get() == body; });
}

void BlackHole::_physics_process(double delta) {
  if (ending_) return;
  age_ns += eng::to_nanos(delta);
  // There is no return here: the frame that passes the alive time still pulls once, and `ending_`
  // then stops any later step.
  if (age_ns > eng::to_nanos(alive_time)) {
    ending_ = true;
    queue_free();
  }
  const eng::Vec2 centre = global_position();
  // A monster that has left the scene counts as gone.
  std::erase_if(targets, [](const eng::NodeRef<eng::Node2D>& t) { return !t.valid(); });
  for (const eng::NodeRef<eng::Node2D>& t : targets) {
    eng::Node2D* body = t.get();
    if (VictimNode* v = combat::victim_of(body)) v->set_acc(body->global_position().direction_to(centre), kStrength);
  }
}

std::unique_ptr<BlackHole> build_black_hole() { return std::make_unique<BlackHole>(); }

}  // namespace kel
