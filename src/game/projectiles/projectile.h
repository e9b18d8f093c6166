// Projectiles: what flies in a fight. `Projectile` is the straight-flying base (a node with a
// sprite and a hitbox that moves at a fixed speed until its distance budget is spent and
// ends itself once); `PlayerProjectile` is the hero's side: its own entity with a C_Bullet,
// pierce, splits at a hit, bounces off the room's bullet bounds, ends outside the room and
// takes the buffs aimed at projectiles. bullet.h holds the small variants the guns and the
// skills fire, blow_arrow_bullet.h the dart. Monster projectiles build on `Projectile` too.
//
// Everything moves on the fixed physics step, so a shot's path and the hits it makes are
// the same in every run with the same seed.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "game/combat/damage_event.h"
#include "game/projectiles/projectile_buff_target.h"
#include "game/projectiles/strike_node.h"
#include "game/view/placeholders.h"

namespace eng {
class SceneRegistry;
}

namespace kel {

// Handed to effect_hit_effect when the flash should keep its own rotation.
inline constexpr double kNoRotation = std::numeric_limits<double>::quiet_NaN();

struct HitDesc;

// How a shot starts, handed whole to `setup` before it enters the tree. Only what differs
// from a plain weapon shot needs naming: `{.dir = d, .pos = p, .shooter = hero, .weapon = gun}`.
struct ProjectileDesc {
  eng::Vec2 dir{1, 0};                        // flight direction, a unit vector
  eng::Vec2 pos{};                            // global start position, px
  eng::EntityId shooter = eng::kNoEntity;     // the fighter whose attributes its hits read
  eng::EntityId weapon = eng::kNoEntity;      // the weapon behind it; none for splits and skill shots
  std::string damage_type = "ranged_damage";  // the shooter's attribute its damage starts from
  double speed = 0.0;                         // px/s; 0 keeps the kind's own (bullets 1000, darts 1500)
  double distance = 1000.0;                   // flight budget, px
  DamageEventType battle_damage_type = DamageEventType::WEAPON_DAMAGE;  // the kind of its hits
  double damage_const_rate = 1.0;                                       // factor on their value
  std::vector<eng::EntityId> exclude_ids{};                             // fighters it never hits
};

// A strike that flies (strike_node.h gives the entity, the hitbox and the end).
class Projectile : public StrikeNode {
 public:
  explicit Projectile(std::string name = {});
  ~Projectile() override;

  double distance = 1000.0;  // budget left, px
  DamageEventType battle_damage_type = DamageEventType::WEAPON_DAMAGE;
  double damage_const_rate = 1.0;
  std::vector<eng::EntityId> exclude_ids;

  // The flight (direction, position, budget, speed) and the hit settings of a description, before
  // the projectile enters the tree.
  void setup_base(const ProjectileDesc& desc);

  // --- hooks
  virtual void init() {}
  // Runs every physics frame after the movement (monster projectiles steer here).
  virtual void physics_step(double delta) {}
  void hit_target(const DamageEvent& event) override {}
  virtual void hit_effect(const DamageEvent& event) {}
  // For a scene that wires the hitbox's hit signal; the hitbox's direct call is the path
  // that pierce and splits rest on.
  virtual void _on_hitbox_hit_target(const DamageEvent& event) {}

  // (A projectile without an entity is not freed by `_destroy`; such a variant frees itself.)

  ShotSprite* sprite() const { return sprite_; }
  // Adds the sprite and the hitbox (a circle of `hit_radius`) of a projectile scene.
  void add_parts(ShotSprite::Shape shape, eng::Color color, double hit_radius);

  void _ready() override;
  void _physics_process(double delta) override;

 protected:
  // One frame of flight: spend the budget, move, end once it is spent.
  virtual void frame_step(double delta);
  // What the hitbox deals for a shot of a bullet record: its shooter, weapon and damage
  // type, this projectile's entity and hit settings.
  HitDesc shot_hit_desc(const C_Bullet& b) const;

  // Variants that differ from the base on entering the tree say so here.
  bool turns_hitbox_ = true;   // the hitbox turns with the flight (the dart keeps its own)
  bool ends_on_reset_ = true;  // a run reset ends it (the dart is left to the layer clean-up)

  ShotSprite* sprite_ = nullptr;

 private:
  eng::ScopedConnection reset_conn_;

 public:
  // Last: with the fields a monster shot's step reads after them, on one cache line (the
  // node is 64-byte aligned).
  double speed = 1000.0;      // px/s
  eng::Vec2 direction{1, 0};  // unit
};

class PlayerProjectile : public Projectile, public ProjectileBuffTarget {
 public:
  using Projectile::Projectile;

  std::string inst_texture;
  int fire_times = 0;
  int division_count = 0;
  double division_prob = 0.0;  // percent per hit
  double division_damage_rate = 0.0;
  double division_distance = 0.0;

  // Before the projectile enters the tree: places it and builds its entity. The shot
  // bounces as often as the shooter's `bounce_count` plus the weapon's.
  void setup(const ProjectileDesc& desc);
  void set_pierce_count(int v);
  void set_division(int count, double prob, double damage_rate, double dist);

  void set_attr(const nlohmann::ordered_json& record, BuffData& buff, eng::EntityId attacker,
                eng::EntityId victim) override;
  void hit_target(const DamageEvent& event) override;
  void _on_hitbox_hit_target(const DamageEvent& event) override;

  void _ready() override;

 protected:
  void frame_step(double delta) override;
  // Reverses each component of the direction that carries the shot further beyond the
  // bullet bounds; true when it bounced.
  bool wall_bounce();
  // Ends the projectile outside the room; true when it ended.
  bool room_exit();
  void split(const DamageEvent& event);
  void turn_sprite();
};

// The node to spawn effects on: the hub's effect layer (null outside a game world).
eng::Node* projectile_layer();
// Adds a projectile to the effect layer now (null when there is no layer: it is dropped).
PlayerProjectile* add_to_effect_layer(std::unique_ptr<PlayerProjectile> p);

// Registers the projectile scenes under their paths ("projectiles/bullet", ...).
void register_projectile_scenes(eng::SceneRegistry& registry);

}  // namespace kel
