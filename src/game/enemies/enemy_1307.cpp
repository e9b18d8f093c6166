/*
 * Mounts a heal gun on a keep-range monster and ties the gun's life to it. build() hangs the gun
 * on the weapon bone, on_ready gives it its row and its owner, and destroy() frees it before the
 * base's teardown. The gun is held by reference, so each use first checks that it is still there.
 */
#include "game/enemies/enemy_1307.h"

#include "engine/anim/skeleton_bone_node.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_scene.h"
#include "game/weapons/heal_gun.h"

namespace kel {

Enemy1307::Enemy1307() : EnemyBase("Enemy1307") {
  auto moves = std::make_unique<MoveKeepRange>();
  moves->keep_min_range = 500;
  move_logic = std::move(moves);
}

void Enemy1307::on_ready() {
  // The gun first: a weapon entity of its own, owned by this monster.
  if (HealGun* gun = heal_gun_.get()) {
    Services* s = services_if_any();
    // Without services the row is null as well, and takes the same path as a missing row.
    std::shared_ptr<const WeaponCfg> row = s ? s->setting().enemy_weapons.share(RowKey(weapon_id)) : nullptr;
    if (row) {
      gun->setup(row, entity_id);
    } else {
      report_weapon_fault("enemy_weapon:" + weapon_id, "monster 1307 holds the weapon \"" + weapon_id +
                                                           "\", which has no enemy_weapon row; it goes without it");
      gun->hide();
    }
  }
  EnemyBase::on_ready();
}

void Enemy1307::destroy() {
  if (HealGun* gun = heal_gun_.get()) gun->weapon_free();
  EnemyBase::destroy();
}

std::unique_ptr<Enemy> Enemy1307::build() {
  auto e = build_enemy<Enemy1307>(1307, {.fill = eng::Color::hex(0xffffff),
                                         .outline = eng::Color::hex(0x2e9e4a),
                                         .outline_shape = EnemyStyle::Outline::double_ring});
  std::unique_ptr<WeaponBase> w = instance_weapon("weapons/enemy/heal_gun/heal_gun");
  auto* gun = dynamic_cast<HealGun*>(w.get());
  if (gun && e->skeleton()) {
    auto* slot = e->skeleton()->make_child<eng::SkeletonBoneNode>("MuzzlSlot", "weapon");
    // The slot follows the bone's position but not its rotation, so the swing of the bone does not
    // turn the gun.
    slot->set_follow_rotation(false);
    // Ownership leaves w only once the cast has succeeded and a skeleton exists, and passes to the
    // slot on the next line; in the other cases w deletes the weapon itself.
    w.release();
    e->heal_gun_ = eng::NodeRef<HealGun>(slot->add_child(std::unique_ptr<HealGun>(gun)));
  }
  return e;
}

}  // namespace kel
