// The weapon scenes by the paths the weapon rows name. Each is the "weapon" skeleton with
// the muzzle marker where the art's muzzle bone sits, the slot node, and a detection area;
// the weapons that are not guns draw their own outline over it instead of the gun's.
#include <memory>

#include "engine/core/scene_registry.h"
#include "engine/physics/shape_2d.h"
#include "game/projectiles/melee_bullet.h"
#include "game/view/weapon_looks.h"
#include "game/weapons/ak47.h"
#include "game/weapons/blow_arrow.h"
#include "game/weapons/boomerang.h"
#include "game/weapons/enemy_pistol.h"
#include "game/weapons/heal_gun.h"
#include "game/weapons/katana.h"
#include "game/weapons/light_gun.h"
#include "game/weapons/nipper.h"
#include "game/weapons/pistol.h"
#include "game/weapons/rifle.h"
#include "game/weapons/rod.h"
#include "game/weapons/snake_stick.h"
#include "game/weapons/snake_tower.h"
#include "game/weapons/spray.h"
#include "game/weapons/syringe.h"
#include "game/weapons/virtual_weapon.h"
#include "game/weapons/yoyo.h"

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

// A weapon drawn by its own outline: the skeleton keeps its bones and animations, its gun
// art is taken off.
template <typename T>
std::unique_ptr<T> kit(WeaponLook::Kind look, double detect_reach = kDetectReach) {
  auto w = std::make_unique<T>();
  w->set_skeleton_data_res("weapon");
  w->set_attachment("gun", "");
  w->set_attachment("muzzle", "");
  w->template make_child<WeaponLook>(look);
  w->add_parts(kMuzzle, detect_reach);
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
  reg.add("weapons/boomerang/boomerang", [] { return kit<Boomerang>(WeaponLook::Kind::boomerang); });
  reg.add("weapons/yoyo/yoyo", [] { return kit<Yoyo>(WeaponLook::Kind::yoyo); });
  reg.add("weapons/yoyo/yoyo_show", [] { return build_yoyo_show(); });
  reg.add("weapons/light_gun/light_gun", [] {
    auto w = kit<LightGun>(WeaponLook::Kind::light_gun);
    w->add_fire_mark({-70, 0});
    return w;
  });
  reg.add("weapons/katana/katana", [] { return kit<Katana>(WeaponLook::Kind::katana); });
  reg.add("weapons/katana/katana_more", [] { return build_katana_more(); });
  reg.add("weapons/syringe/syringe", [] { return kit<Syringe>(WeaponLook::Kind::syringe); });
  reg.add("weapons/nipper/nipper", [] {
    auto w = kit<Nipper>(WeaponLook::Kind::nipper);
    auto* snap = w->muzzel_slot()->make_child<StrikeLook>(StrikeLook::Kind::claw, eng::Vec2{130, 40});
    w->add_slot_hitbox(eng::CircleShape2D{60}, snap);
    return w;
  });
  reg.add("weapons/rod/rod", [] {
    auto w = kit<Rod>(WeaponLook::Kind::rod);
    auto* swing = w->muzzel_slot()->make_child<StrikeLook>(StrikeLook::Kind::swing, eng::Vec2{170, 40});
    w->add_slot_hitbox(eng::CapsuleShape2D{45, 190}, swing);
    return w;
  });
  reg.add("weapons/poison_spray/spray", [] {
    auto w = kit<Spray>(WeaponLook::Kind::spray);
    w->add_cloud({-60, 0});
    return w;
  });
  reg.add("weapons/snake_stick/snake_stick", [] { return kit<SnakeStick>(WeaponLook::Kind::snake_stick); });
  // What monsters hold.
  reg.add("weapons/enemy/heal_gun/heal_gun", [] {
    auto w = std::make_unique<HealGun>();
    w->set_skeleton_data_res("weapon");
    w->set_tint(eng::Color::hex(0x4ee07a));
    w->add_heal_parts(kMuzzle);
    return w;
  });
  reg.add("weapons/enemy/pistol/pistol", [] { return gun<EnemyPistol>(eng::Color::hex(0x8a9099)); });
  reg.add("weapons/virtual_weapon", [] { return VirtualWeapon::build(); });
  reg.add("weapons/snake_stick/snake_tower", [] { return kit<SnakeTower>(WeaponLook::Kind::snake_tower, 0); });
}

}  // namespace kel
