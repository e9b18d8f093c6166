// The weapon scenes by the paths the weapon rows name. Each is the "weapon" skeleton with
// the muzzle marker where the art's muzzle bone sits, the slot node, and a detection area.
#include <memory>

#include "engine/core/scene_registry.h"
#include "game/weapons/ak47.h"
#include "game/weapons/blow_arrow.h"
#include "game/weapons/pistol.h"
#include "game/weapons/rifle.h"

namespace kel {

namespace {

// The muzzle bone of the "weapon" skeleton.
constexpr eng::Vec2 kMuzzle{-64, 0};
// How far the detection area reaches (the extra-bullet skills read what it holds).
constexpr double kDetectReach = 700.0;

template <typename T>
std::unique_ptr<T> gun(eng::Color tint) {
  auto w = std::make_unique<T>();
  w->set_skeleton_data_res("weapon");
  w->set_tint(tint);
  w->add_parts(kMuzzle, kDetectReach);
  return w;
}

}  // namespace

void register_weapon_scenes(eng::SceneRegistry& reg) {
  reg.add("weapons/ak_47/ak47", [] { return gun<Ak47>(eng::Color::hex(0x59606b)); });
  reg.add("weapons/rifle/rifle", [] { return gun<Rifle>(eng::Color::hex(0x9c6b3f)); });
  reg.add("weapons/pistol/pistol", [] {
    auto w = gun<Pistol>(eng::Color::hex(0xc9ced6));
    w->add_fire_mark({-70, -4});
    return w;
  });
  reg.add("weapons/blow_arrow/blow_arrow", [] { return gun<BlowArrow>(eng::Color::hex(0x6fae4f)); });
}

}  // namespace kel
