/*
 * Ties the path of each skill effect to a function that builds its node. Registering hands over
 * only the function; a call to it makes one new node, which the caller owns. A path is a plain
 * string, so one that differs from what a handler asks for still compiles.
 */
#include "game/projectiles/skill_effect_scenes.h"

#include "engine/core/scene_registry.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/blood_bag.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/coin_bullet.h"
#include "game/projectiles/coin_drop.h"
#include "game/projectiles/crazy_shoot.h"
#include "game/projectiles/egg_bomb.h"
#include "game/projectiles/invisible_bullet.h"
#include "game/projectiles/mushroom.h"
#include "game/projectiles/omnislash.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/poison_nova.h"
#include "game/projectiles/shadow_line.h"
#include "game/projectiles/shock_wave.h"
#include "game/projectiles/skill_bullets.h"

namespace kel {

// A new effect needs its header above and one line here, under a path that no other line uses.
void register_skill_effect_scenes(eng::SceneRegistry& reg) {
  reg.add("projectiles/blood_bag/blood_bag", [] { return build_blood_bag(); });
  reg.add("projectiles/egg_bomb/egg_bomb", [] { return build_egg_bomb(); });
  reg.add("projectiles/egg_bomb/egg_chicken_fire", [] { return build_egg_chicken_fire(); });
  reg.add("projectiles/poison_nova/poison_nova", [] { return build_poison_nova(); });
  // The node comes without an entity: its setup must run before it is added, or _ready finds no
  // record to fill the hitbox from.
  reg.add("projectiles/shock_wave/shock_wave", [] { return build_shock_wave(); });
  reg.add("projectiles/black_hole/black_hole", [] { return build_black_hole(); });
  // The folder is big_coin_drop, though the builder and its header say coin_drop; a look-up has to
  // match the path, not the builder's name.
  reg.add("projectiles/big_coin_drop/coin_drop", [] { return build_coin_drop(); });
  reg.add("projectiles/ghost_frame/omnislash", [] { return build_omnislash(); });
  reg.add("projectiles/ghost_frame/ghost_frame", [] { return build_ghost_frame(); });
  reg.add("projectiles/shadow_line/shadow_line", [] { return build_shadow_line(); });
  reg.add("projectiles/crazy_shoot/crazy_shoots", [] { return build_crazy_shoots(); });
  reg.add("projectiles/invisible_bullet/invisible_bullet", [] { return build_invisible_bullet(); });
  reg.add("projectiles/mushroom/mushroom", [] { return build_mushroom(); });
  reg.add("projectiles/poison_jacket/poison_jacket", [] { return build_poison_jacket(); });
  reg.add("projectiles/coin_bullet/coin_bullet", [] { return build_coin_bullet(); });
  // This and the next three make the same class, SkillBullet, and differ only in the Kind handed
  // to its constructor.
  reg.add("projectiles/sword_bullet/sword_bullet", [] { return build_sword_bullet(); });
  reg.add("projectiles/sword_bullet/blade_bullet", [] { return build_blade_bullet(); });
  reg.add("projectiles/black_wave_bullet/black_wave", [] { return build_black_wave(); });
  reg.add("projectiles/nurse_bullet/nurse_bullet", [] { return build_nurse_bullet(); });
  // The skill handlers' paths of three shots that also stand under their short names.
  reg.add("projectiles/foot_bullet/foot_bullet", [] { return build_foot_bullet(); });
  reg.add("projectiles/bullet_is_pistol/bullet_is_pistol", [] { return build_bullet_is_pistol(); });
  reg.add("projectiles/track_bullet/track_bullet", [] { return build_track_bullet(); });
}

}  // namespace kel
