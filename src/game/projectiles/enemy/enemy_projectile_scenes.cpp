/*
 * Maps scene paths to the functions that build monster projectiles, and fires shots by path. One
 * static list feeds both the registration and the list of paths. Firing looks the path up in the
 * engine's scene registry, so registration has to come first; it then configures the node, hands
 * it to the effect layer and applies speed and preset damage last. A path that yields no node is
 * logged once and the shot is dropped.
 */
#include "game/projectiles/enemy/enemy_projectile_scenes.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/projectiles/enemy/ball_bullet.h"
#include "game/projectiles/enemy/base_trail.h"
#include "game/projectiles/enemy/bone_bullet.h"
#include "game/projectiles/enemy/bone_bullet02.h"
#include "game/projectiles/enemy/bone_grenade.h"
#include "game/projectiles/enemy/brick_bullet.h"
#include "game/projectiles/enemy/cocktail_bullet.h"
#include "game/projectiles/enemy/death_bullet.h"
#include "game/projectiles/enemy/explosion_bullet.h"
#include "game/projectiles/enemy/grenade_bullet.h"
#include "game/projectiles/enemy/hand_grenade.h"
#include "game/projectiles/enemy/heal_gun_bullet.h"
#include "game/projectiles/enemy/hook_bullet.h"
#include "game/projectiles/enemy/laser_base.h"
#include "game/projectiles/enemy/map_bomb.h"
#include "game/projectiles/enemy/map_cream_bullet.h"
#include "game/projectiles/enemy/map_laser_bullet.h"
#include "game/projectiles/enemy/nuclear_sewage.h"
#include "game/projectiles/enemy/pistol_bullet.h"
#include "game/projectiles/enemy/screw_driver_bullet.h"
#include "game/projectiles/enemy/sewage_bomb.h"
#include "game/projectiles/enemy/spanner_bullet.h"
#include "game/projectiles/enemy/sparkle.h"

namespace kel {

namespace {

// The path is not copied, so it must point to text that lives as long as the list, as a string
// literal does.
struct Kind {
  const char* path;
  std::function<std::unique_ptr<eng::Node>()> build;
};

// A kind as built, handed on as a node. Its hook-less parts (sprites, hit areas and their
// shapes, a trail's physics side) were left off the walks as they were added; the shot
// itself is told here, while its own type is still known.
template <class T>
std::unique_ptr<eng::Node> quiet(std::unique_ptr<T> node) {
  // Needs the concrete type, so it has to run before the pointer is turned into a plain Node
  // pointer on return.
  eng::Node::leave_hookless_off_walks(*node);
  return node;
}

// The shooters' bullet: nothing beyond the contract, a plain straight shot.
std::unique_ptr<EnemyRangeBase> build_shooter_bullet() {
  auto b = std::make_unique<EnemyRangeBase>("ShooterBullet");
  b->add_parts(ShotSprite::Shape::streak, eng::Color::hex(0xff9a3c), 12);
  return b;
}

// Built on the first call and shared by all later ones, so it does not depend on the
// initialization order of other statics.
const std::vector<Kind>& kinds() {
  // Two paths end in pistol_bullet: the one under pistol/ builds the plain shooter bullet, the one
  // under pistol_bullet/ builds PistolBullet. A kind derived from another needs its own static
  // build, as CocktailBullet2 has, or the inherited one would make the base kind. Not every entry
  // can be fired by fire_enemy_shot: base_trail is a Node2D, not an EnemyRangeBase, and gives null
  // there.
  static const std::vector<Kind> list = {
      {"projectiles/enemy/brick/brick", [] { return quiet(BrickBullet::build()); }},
      {MapLaserBullet::kScene, [] { return quiet(MapLaserBullet::build()); }},
      {MapCreamBullet::kScene, [] { return quiet(MapCreamBullet::build()); }},
      {"projectiles/enemy/bone/bone_bullet", [] { return quiet(BoneBullet::build()); }},
      {"projectiles/enemy/spanner/spanner", [] { return quiet(SpannerBullet::build()); }},
      {"projectiles/enemy/screw_driver/screw_driver", [] { return quiet(ScrewDriverBullet::build()); }},
      {"projectiles/enemy/crane_hook_bullet/hook_bullet", [] { return quiet(HookBullet::build()); }},
      {"projectiles/enemy/death_bullet/death_bullet", [] { return quiet(DeathBullet::build()); }},
      {"projectiles/enemy/explosion_bullet/explosion_bullet", [] { return quiet(ExplosionBullet::build()); }},
      {"projectiles/enemy/sparkle/sparkle", [] { return quiet(Sparkle::build()); }},
      {"projectiles/enemy/cocktail/cocktail", [] { return quiet(CocktailBullet::build()); }},
      {"projectiles/enemy/cocktail/cocktail2", [] { return quiet(CocktailBullet2::build()); }},
      {"projectiles/enemy/hand_grenade/hand_grenade", [] { return quiet(HandGrenade::build()); }},
      {"projectiles/enemy/sewage_bomb/sewage_bomb", [] { return quiet(SewageBomb::build()); }},
      {"projectiles/enemy/grenade/grenade_bullet", [] { return quiet(GrenadeBullet::build()); }},
      {"projectiles/enemy/bone_02/bone_bullet02", [] { return quiet(BoneBullet02::build()); }},
      {"projectiles/enemy/bone_grenade/bone_grenade", [] { return quiet(BoneGrenade::build()); }},
      {"projectiles/enemy/ball/wrecking_ball_bullet", [] { return quiet(BallBullet::build()); }},
      {"projectiles/enemy/pistol/pistol_bullet", [] { return quiet(build_shooter_bullet()); }},
      {"projectiles/enemy/heal_gun_bullet/heal_gun_bullet", [] { return quiet(HealGunBullet::build()); }},
      {"projectiles/enemy/pistol_bullet/pistol_bullet", [] { return quiet(PistolBullet::build()); }},
      {"projectiles/enemy/sewage_bomb/nuclear_sewage", [] { return quiet(NuclearSewage::build()); }},
      {"projectiles/base_trail", [] { return quiet(build_base_trail()); }},
      {"projectiles/bomb/map_bomb", [] { return quiet(MapBomb::build()); }},
      {"projectiles/bullet_laser/laser_base", [] { return quiet(LaserBase::build()); }},
  };
  return list;
}

// Handed out by mutable reference, so that the lookup can add to the same set that the clearing
// function empties.
std::unordered_set<std::string>& missing_said() {
  static std::unordered_set<std::string> said;
  return said;
}

}  // namespace

void register_enemy_projectile_scenes(eng::SceneRegistry& registry) {
  // instance_enemy_projectile_node searches eng::scenes(), not this list, so a new entry is out of
  // its reach until it is registered there.
  for (const Kind& k : kinds()) registry.add(k.path, k.build);
}

const std::vector<std::string>& enemy_projectile_paths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    // Copies each path into a string of its own; the result is built once and keeps the list's
    // order.
    for (const Kind& k : kinds()) out.emplace_back(k.path);
    return out;
  }();
  return paths;
}

std::unique_ptr<eng::Node> instance_enemy_projectile_node(const std::string& path) {
  std::shared_ptr<eng::PackedScene> scene = eng::scenes().get(path);
  // An unknown path and a scene that fails to instantiate both end up as null here.
  std::unique_ptr<eng::Node> n = scene ? scene->instantiate() : nullptr;
  // The insert runs only after a failure, and its second is true only for a new path: the first
  // miss logs, a repeat of the same path stays silent.
  if (!n && missing_said().insert(path).second) {
    eng::log_error("no monster projectile is registered under \"" + path + "\"; the shot is dropped");
  }
  return n;
}

void clear_missing_projectile_reports() { missing_said().clear(); }

EnemyRangeBase* fire_enemy_shot(FighterBase* actor, const EnemyShot& shot) {
  // Checked before anything is built, since a shot without a layer would have nowhere to go.
  eng::Node* layer = combat::effect_layer();
  if (!layer) return nullptr;
  std::unique_ptr<EnemyRangeBase> p = instance_enemy_projectile(shot.path);
  // Also null when the path builds a node of another type; the cast helper then frees that node
  // and nothing is logged.
  if (!p) return nullptr;
  // Has to come before add_child: _ready reads the actor and the damage type to arm the hitbox.
  // This is the overload without a damage rate, so the hitbox keeps its own.
  p->setup(actor, shot.dir, shot.pos, shot.range, shot.type);
  if (shot.scale != 1.0) p->set_scale({shot.scale, shot.scale});
  // Numbered by its handle's slot, which no other live node holds: among the hundreds of
  // shots in the layer the name is then free at once, with no search for a free twin number.
  p->set_name(p->name() + std::to_string(p->slot_index()));
  // The layer owns the shot from here on; placed only borrows it and dangles once the shot is
  // freed, so a caller that keeps it needs a NodeRef.
  EnemyRangeBase* placed = layer->add_child(std::move(p));
  // Set after the node has entered the tree, so it replaces the kind's own speed.
  placed->speed = shot.speed;
  // Overwrites a preset the kind wrote while being armed, such as DeathBullet's. The test is for
  // presence, not size: a value of 0 is applied, while an empty optional leaves the kind's preset
  // alone.
  if (shot.damage_value) placed->set_damage_value(*shot.damage_value);
  return placed;
}

}  // namespace kel
