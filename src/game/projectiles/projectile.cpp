#include "game/projectiles/projectile.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/battle_util.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/combat/weapon_sys.h"
#include "game/core/event_bus.h"
#include "game/projectiles/bullet.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

// --- Projectile

Projectile::Projectile(std::string name) : StrikeNode(std::move(name)) {}

Projectile::~Projectile() = default;

void Projectile::add_parts(ShotSprite::Shape shape, eng::Color color, double hit_radius) {
  sprite_ = make_child<ShotSprite>("Sprite", shape, color);
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{hit_radius});
  // A fast shot is tested along the whole path of a step, so it cannot skip a target.
  box->set_continuous(true);
  hitbox_ = add_child(std::move(box));
}

void Projectile::setup_base(const ProjectileDesc& desc) {
  direction = desc.dir;
  set_global_position(desc.pos);
  distance = desc.distance;
  if (desc.speed > 0) speed = desc.speed;
  battle_damage_type = desc.battle_damage_type;
  damage_const_rate = desc.damage_const_rate;
  exclude_ids = desc.exclude_ids;
}

HitDesc Projectile::shot_hit_desc(const C_Bullet& b) const {
  return {.fighter_entity_id = b.from_attr_entity_id,
          .damage_type = b.damage_type,
          .weapon_entity_id = b.weapon_attr_entity_id,
          .bullet_entity_id = entity_id,
          .damage_event_type = battle_damage_type,
          .damage_const_rate = damage_const_rate,
          .exclude_ids = exclude_ids};
}

void Projectile::_ready() {
  const double angle = direction.angle();
  if (sprite_) sprite_->set_rotation(angle);
  if (hitbox_ && turns_hitbox_) hitbox_->set_rotation(angle);
  init();
  if (ends_on_reset_) {
    if (EventBus* bus = combat::bus()) {
      reset_conn_ = bus->game_reset.connect(this, [this] { _destroy(); });
    }
  }
}

void Projectile::_physics_process(double delta) {
  frame_step(delta);
  physics_step(delta);
}

void Projectile::frame_step(double delta) {
  if (destroyed) return;
  const double step = delta * speed;
  distance -= step;
  translate(direction * step);
  if (distance < 0) _destroy();
}

// --- PlayerProjectile

void PlayerProjectile::setup(const ProjectileDesc& desc) {
  setup_base(desc);
  int bounces = 0;
  if (C_RoleAttr* a = combat::find<C_RoleAttr>(desc.shooter)) {
    bounces += static_cast<int>(a->get_attr(Attr::bounce_count));
  }
  if (desc.weapon != eng::kNoEntity) {
    if (C_Weapon* w = combat::find<C_Weapon>(desc.weapon))
      bounces += static_cast<int>(w->attr.get(WeaponAttr::bounce_count));
  }
  make_entity(
      std::make_unique<C_Bullet>(speed, direction, desc.shooter, desc.weapon, distance, desc.damage_type, bounces));
}

void PlayerProjectile::set_pierce_count(int v) {
  if (C_Bullet* b = bullet()) b->cfg_pierce_count = v;
}

void PlayerProjectile::set_division(int count, double prob, double damage_rate, double dist) {
  division_count = count;
  division_prob = prob;
  division_damage_rate = damage_rate;
  division_distance = dist;
}

void PlayerProjectile::_ready() {
  Projectile::_ready();
  // Without its entity the shot has no shooter, and its box deals nothing.
  if (C_Bullet* b = bullet(); hitbox_ && b) hitbox_->setup(shot_hit_desc(*b));
  if (sprite_ && !inst_texture.empty()) sprite_->set_texture_path(inst_texture);
}

void PlayerProjectile::frame_step(double delta) {
  Projectile::frame_step(delta);
  if (destroyed) return;
  wall_bounce();
  room_exit();
}

void PlayerProjectile::turn_sprite() {
  if (sprite_) sprite_->set_rotation(direction.angle());
}

bool PlayerProjectile::wall_bounce() {
  ChallengeService* c = combat::challenge();
  // Without a room there are no walls to bounce off.
  if (!c || !c->current_room.valid()) return false;
  const eng::Vec2 lo = c->bullet_min_pos();
  const eng::Vec2 hi = c->bullet_max_pos();
  const eng::Vec2 p = global_position();
  // Only a component still carrying the shot outward turns. A shot fired from between a
  // wall and the bounds would otherwise be turned out of the room on its first frame (or,
  // flying along the bound, spend every bounce on a component of 0), and one that stays
  // beyond a bound for a frame would be turned back out again.
  const bool out_x = (p.x < lo.x && direction.x < 0) || (p.x > hi.x && direction.x > 0);
  const bool out_y = (p.y < lo.y && direction.y < 0) || (p.y > hi.y && direction.y > 0);
  if (!out_x && !out_y) return false;
  // The record is read only here: on most frames a shot is inside the bounds, and its
  // record lies on cache lines of its own. (The position read above is the one the room
  // exit check reads next anyway.)
  C_Bullet* b = bullet();
  if (!b || b->bounce_count <= 0) return false;
  // In a corner both components turn: the shot comes back the way it came.
  if (out_x) direction.x = -direction.x;
  if (out_y) direction.y = -direction.y;
  b->direction = direction;
  b->bounce_count -= 1;
  turn_sprite();
  return true;
}

bool PlayerProjectile::room_exit() {
  ChallengeService* c = combat::challenge();
  if (!c || !c->current_room.valid()) return false;
  const eng::Vec2 lo = c->room_min_pos();
  const eng::Vec2 hi = c->room_max_pos();
  const eng::Vec2 p = global_position();
  if (p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y) return false;
  _destroy();
  return true;
}

void PlayerProjectile::set_attr(const Json& record, BuffData&, eng::EntityId, eng::EntityId) {
  fire_times += 1;
  if (fire_times > int_of(record, "fire_times")) return;
  if (C_Bullet* b = bullet()) b->set_attr(record);
}

void PlayerProjectile::hit_target(const DamageEvent& event) {
  hit_effect(event);
  if (destroyed) return;
  C_Bullet* b = bullet();
  if (!b) return;
  b->pierce_count += 1;
  const int draw = BattleUtil::draw_int_0_100();
  if (division_prob != 0 && draw < division_prob) split(event);
  b = bullet();
  if (b && b->pierce_count > b->cfg_pierce_count) _destroy();
}

void PlayerProjectile::_on_hitbox_hit_target(const DamageEvent& event) {
  hit_target(event);
  hit_effect(event);
}

void PlayerProjectile::split(const DamageEvent& event) {
  C_Bullet* b = bullet();
  // A touch of a bullet-blocking box names no victim and no place to split from.
  if (!b || event.target == eng::kNoEntity) return;
  auto* weapon = dynamic_cast<FireCycleWeapon*>(combat::node_of(b->weapon_attr_entity_id));
  if (!weapon) return;
  eng::Node* layer = projectile_layer();
  if (!layer) return;
  const eng::Vec2 from = global_position();
  const eng::EntityId shooter = b->from_attr_entity_id;
  const std::string type = b->damage_type;
  for (eng::Node* enemy : weapon->get_random_enemies(division_count, event.target)) {
    VictimNode* v = combat::victim_of(enemy);
    if (!v) continue;
    std::unique_ptr<Bullet> shot = build_bullet();
    shot->setup({.dir = from.direction_to(v->victim_aim_position()),
                 .pos = event.pos,
                 .shooter = shooter,
                 .damage_type = type,
                 .distance = division_distance,
                 .battle_damage_type = DamageEventType::EXTEND_DAMAGE,
                 .damage_const_rate = division_damage_rate * damage_const_rate,
                 .exclude_ids = {event.target}});
    // Added when the frame ends: the overlap pass that reported this hit is still running.
    auto held = std::make_shared<std::unique_ptr<Bullet>>(std::move(shot));
    layer->call_deferred([layer, held] { layer->add_child(std::move(*held)); });
  }
}

// --- spawning

eng::Node* projectile_layer() { return combat::effect_layer(); }

PlayerProjectile* add_to_effect_layer(std::unique_ptr<PlayerProjectile> p) {
  eng::Node* layer = projectile_layer();
  if (!layer || !p) {
    // The entity must not outlive its node.
    if (p && p->entity_id != eng::kNoEntity) {
      if (eng::EntityRegistry* r = combat::registry()) r->remove(p->entity_id);
    }
    return nullptr;
  }
  return layer->add_child(std::move(p));
}

}  // namespace kel
