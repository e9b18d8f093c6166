/*
 * Aims and places a weapon picture: look picks the mirror side from the current rotation, takes
 * the offsets of that side and turns the node, while update_gun_position pins it to a skeleton
 * bone.
 */
#include "game/weapons/virtual_weapon.h"

#include <cmath>

#include "engine/anim/skeleton_sprite.h"
#include "engine/render/canvas.h"

namespace kel {

VirtualWeapon::VirtualWeapon() : eng::Node2D("VirtualWeapon") {}

void VirtualWeapon::look(eng::Vec2 target_pos) {
  const double deg = rotation_degrees();
  const bool mirrored = scale().x == -const_scale;
  // Unmirrored, a target straight to the right gives -180 degrees, inside (-270, -90), so the next
  // look mirrors; mirrored, the same target gives 0, inside (-90, 90), and the side holds.
  const bool facing_right = mirrored ? (deg > -90 && deg < 90) : (deg > -270 && deg < -90);
  set_scale({facing_right ? -const_scale : const_scale, scale().y});
  if (scale().x == const_scale) {
    current_offset_angle = offset_angle;
    current_aim_offset_angle = aim_offset_angle;
  } else {
    current_offset_angle = offset_angle + eng::kPi;
    current_aim_offset_angle = -aim_offset_angle;
  }
  set_rotation(global_position().angle_to_point(target_pos) + current_offset_angle - current_aim_offset_angle);
}

void VirtualWeapon::update_gun_position(const eng::SkeletonSprite& sprite) {
  // A scale of -1.2 becomes -1, so the offset is mirrored but not stretched.
  const double s = std::trunc(sprite.scale().x);
  set_global_position(sprite.bone_global_position(wepoan_bone_name) + eng::Vec2{weapon_offset.x * s, weapon_offset.y});
}

void VirtualWeapon::_draw(eng::Canvas& c) {
  // A gun whose muzzle points along -x, as the weapon art does.
  c.draw_rect({{-46, -7}, {46, 14}}, color);
  c.draw_rect({{-8, 0}, {12, 18}}, color);
  c.draw_circle({-46, 0}, 5, eng::Color{1.0f, 0.6f, 0.2f});
}

}  // namespace kel
