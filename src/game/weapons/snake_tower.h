// A snake tower, planted by the snake stick: a weapon of its own (its entity, record and
// buffs those of the stick's tower row, its owner the wearer) that the fire cycle drives
// like a hand weapon. It faces its target by mirroring, shoots fans of snake bullets
// (projectiles/snake_bullet.h) over its range, and is removed once its alive time has
// passed or when the layers are cleared at a stage's end.
#pragma once

#include "engine/core/clock.h"
#include "game/combat/fighter_base.h"
#include "game/weapons/weapon_base.h"

namespace kel {

class SnakeTower : public WeaponBase, public Destroyable {
 public:
  SnakeTower() : WeaponBase("SnakeTower") {}

  double alive_time = 0.0;
  double age() const { return eng::to_seconds(delta_sum_); }

  void set_alive_time(double v) { alive_time = v; }
  // Its attack interval: the weapon attribute `cd`, which the stick sets.
  void set_cd(double v);

  void init() override;
  void set_range(double) override {}
  void atk(eng::Node* target) override;
  // No turning: horizontal scale −1 when the target is to its right, else 1.
  void look(eng::Vec2 target_pos) override;
  void weapon_process(double delta) override;
  void _destroy() override { weapon_free(); }

 private:
  eng::Nanos delta_sum_ = 0;
};

}  // namespace kel
