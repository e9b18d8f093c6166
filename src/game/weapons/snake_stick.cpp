/*
 * Plants towers instead of shooting. atk finds the towers' weapon row, makes one scene instance
 * per bullet, sets each up and hands it to the under-effect layer by deferred placement. The row
 * gives the scene path and the setup, while the stick's own attributes give the number of towers,
 * their life and their attack interval.
 */
#include "game/weapons/snake_stick.h"

#include "engine/core/log.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/projectiles/strike_node.h"
#include "game/weapons/snake_tower.h"

namespace kel {

std::string SnakeStick::tower_row_id() const {
  // A stick with the id "12" looks for row "120"; without a weapon component the id is empty.
  C_Weapon* w = c_weapon();
  return w ? w->attr.weapon_id() + "0" : std::string{};
}

void SnakeStick::atk(eng::Node* target) {
  VictimNode* v = combat::victim_of(target);
  Services* s = services_if_any();
  if (!v || !s || entity_id == eng::kNoEntity) return;
  const eng::Vec2 dir = fire_position().direction_to(v->victim_aim_position());
  set_animation(1, "animation", false);
  const std::string tower_id = tower_row_id();
  // The shared pointer is held for the whole attack because path below is a reference into the
  // row.
  const std::shared_ptr<const WeaponCfg> row = s->setting().weapons.share(tower_id);
  if (!row) {
    // The animation has already started, so the stick still moves when it plants nothing. With an
    // empty id, size() - 1 wraps to the largest value and substr returns the empty string.
    report_weapon_fault(tower_id, eng::cat("snake stick ", eng::printable(tower_id.substr(0, tower_id.size() - 1)),
                                           ": no tower row '", eng::printable(tower_id), "', it plants nothing"));
    return;
  }
  const std::string& path = row->path;
  const int count = static_cast<int>(weapon_attr(WeaponAttr::bullet_count));
  const double tick = effect_tick_length(weapon_attr(WeaponAttr::effect_cd), weapon_attr(WeaponAttr::effect_speed),
                                         owner_attr(Attr::effect_speed));
  const double alive = weapon_attr(WeaponAttr::alive_time);
  eng::Node* layer = combat::under_effect_layer();
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<WeaponBase> made = instance_weapon(path);
    // The cast only looks: made still owns the node, so a scene of another type is freed on
    // return.
    auto* tower = dynamic_cast<SnakeTower*>(made.get());
    if (!tower) {
      report_weapon_fault(tower_id + "|" + path, eng::cat("tower row ", eng::printable(tower_id), ": no tower scene at '",
                                                          eng::printable(path), "', the snake stick plants nothing"));
      return;
    }
    // Ownership passes to a pointer of the tower's own type; the static cast is enough because the
    // dynamic cast above has proved the type.
    std::unique_ptr<SnakeTower> t(static_cast<SnakeTower*>(made.release()));
    // Setup stays ahead of set_cd, which writes nothing while the tower has no weapon component.
    t->setup(row, owner_id());
    t->set_global_position(global_position() + bullet_rot(i, dir) * kTowerDistance);
    t->set_alive_time(alive);
    t->set_cd(tick);
    place_deferred(layer, std::move(t));
  }
  if (WeaponHolder* h = holder()) h->fire_show();
}

}  // namespace kel
