// The aim sprite: a weapon picture without an entity that a shooting monster turns toward
// the hero and pins to a bone of its skeleton when its attack fires. It turns and mirrors
// as the weapons do (with no aim offset and without touching the vertical scale): the side
// is judged on the rotation the previous look left, so a change of side shows one look late.
#pragma once

#include <memory>
#include <string>

#include "engine/core/canvas_item.h"
#include "engine/core/math.h"

namespace eng {
class SkeletonSprite;
}

namespace kel {

class VirtualWeapon : public eng::Node2D {
 public:
  VirtualWeapon();
  static std::unique_ptr<VirtualWeapon> build() { return std::make_unique<VirtualWeapon>(); }

  eng::Vec2 weapon_offset{};  // from the bone, mirrored with the skeleton
  std::string wepoan_bone_name = "weapon";
  const double offset_angle = -eng::kPi;  // the art points along -x
  double current_offset_angle = -eng::kPi;
  double aim_offset_angle = 0.0;
  double current_aim_offset_angle = 0.0;
  double const_scale = 1.0;
  eng::Color color{0.35f, 0.38f, 0.42f};

  void look(eng::Vec2 target_pos);
  void update_gun_position(const eng::SkeletonSprite& sprite);

  void _draw(eng::Canvas& c) override;
};

}  // namespace kel
