/*
 * Puts timed circles on the ground whose hitboxes hand out buffs. `BuffArea` carries the shared
 * work: `place` stores the values and builds the entity, `_ready` copies them into the hitbox, and
 * the physics step ends the area. `PoisonPool` and `EnemyBuffHost` wrap `place` in their own
 * `setup`. `Pool` stands apart as a plain node that makes no entity, describes its hitbox itself
 * and can be told to stay.
 */
#include "game/projectiles/buff_area.h"

#include "engine/core/scene_registry.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/combat_context.h"
#include "game/combat/hitbox.h"
#include "game/view/follower_looks.h"

namespace kel {

// --- BuffArea

BuffArea::BuffArea(std::string name, double radius, eng::Color color) : StrikeNode(std::move(name)) {
  look_ = make_child<AreaRing>(radius, color);
  add_hitbox(eng::CircleShape2D{radius});
}

void BuffArea::place(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids) {
  set_global_position(position);
  alive_time = seconds;
  buff_ids = std::move(ids);
  make_entity(std::make_unique<C_Bullet>(0.0, eng::Vec2{}, attacker, eng::kNoEntity, 0.0, ""));
}

void BuffArea::_ready() {
  setup_hitbox_from_record(DamageEventType::BUFF_HOST);
  // The record comes from the entity, which knows nothing of the buffs or the cast chance, so both
  // are added after it. They are read only here: changing the fields later does not reach the
  // hitbox.
  hitbox_->desc.buffs = buff_ids;
  hitbox_->desc.const_prob_rate = const_prob_rate;
  if (auto* shape = hitbox_->find_child_of_type<eng::CollisionShape2D>(false)) {
    shape->set_scale({hitbox_scale, hitbox_scale});
  }
  // Shape and ring take the same scale so that the picture matches the reach: a poison pool of
  // radius 100 at scale 1.5 covers 150 px.
  if (look_) look_->set_scale({hitbox_scale, hitbox_scale});
}

void BuffArea::_physics_process(double delta) {
  if (destroyed) return;
  age_ns += eng::to_nanos(delta);
  // Fades the ring from 1.0 to 0.4, with 0.7 at half time, so it stays visible until the end. The
  // test on `alive_time` avoids a division by zero.
  if (look_ && alive_time > 0) look_->strength = 1.0 - 0.6 * delta_sum() / alive_time;
  if (age_ns > eng::to_nanos(alive_time)) _destroy();
}

// --- PoisonPool

PoisonPool::PoisonPool() : BuffArea(combat::spawn_name("PoisonPool"), kRadius, eng::Color::hex(0x6fd34a)) {}

void PoisonPool::setup(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids,
                       std::string animation) {
  animation_name = std::move(animation);
  place(position, attacker, seconds, std::move(ids));
}

void PoisonPool::_ready() {
  BuffArea::_ready();
  // Only the ring is hidden; the hitbox goes on casting.
  if (look_ && animation_name.empty()) look_->hide();
}

// --- EnemyBuffHost

EnemyBuffHost::EnemyBuffHost() : BuffArea(combat::spawn_name("EnemyBuffHost"), kRadius, eng::Color::hex(0x7aa2ff)) {}

void EnemyBuffHost::setup(eng::Vec2 position, eng::EntityId attacker, double seconds, std::vector<std::string> ids) {
  place(position, attacker, seconds, std::move(ids));
}

eng::CollisionShape2D* EnemyBuffHost::hitbox_collis() const {
  return hitbox_ ? hitbox_->find_child_of_type<eng::CollisionShape2D>(false) : nullptr;
}

// --- Pool

Pool::Pool() : eng::Node2D(combat::spawn_name("Pool")) {
  look_ = make_child<AreaRing>(kRadius, eng::Color::hex(0xc98a2e).with_alpha(0.7f));
  // Starts on the player's side; `set_side` can change that afterwards.
  auto box = std::make_unique<Hitbox>("Hitbox", HitSide::player);
  box->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{kRadius});
  hitbox_ = add_child(std::move(box));
}

void Pool::setup(eng::Vec2 position, eng::EntityId owner, double seconds, std::vector<std::string> buff_ids,
                 PoolType type, double scale) {
  // Sets the position relative to the parent, unlike `BuffArea::place`, which takes a global one.
  set_position(position);
  from_attr_id = owner;
  alive_time = seconds;
  buffs = std::move(buff_ids);
  pool_type = type;
  pool_scale = scale;
}

void Pool::set_side(HitSide side) { hitbox_->set_side(side); }

// Rebuilds the hitbox description from the stored fields, so `setup` must come first. `_ready`
// calls it once; a later call can switch the event type, and also picks up any change to the buffs
// or the scale.
void Pool::set_hitbox(DamageEventType type) {
  hitbox_->setup({.fighter_entity_id = from_attr_id, .damage_type = "fire_damage", .damage_event_type = type});
  hitbox_->desc.buffs = buffs;
  if (auto* shape = hitbox_->find_child_of_type<eng::CollisionShape2D>(false)) {
    shape->set_scale({pool_scale, pool_scale});
  }
  if (look_) look_->set_scale({pool_scale, pool_scale});
}

void Pool::_ready() { set_hitbox(); }

void Pool::_physics_process(double delta) {
  // Under `KEEP` the age stands still and `alive_time` has no effect, so something else has to
  // free the pool.
  if (pool_type == PoolType::KEEP || is_queued_for_deletion()) return;
  age_ns += eng::to_nanos(delta);
  if (age_ns > eng::to_nanos(alive_time)) queue_free();
}

// --- scenes

std::unique_ptr<PoisonPool> build_poison_pool() { return std::make_unique<PoisonPool>(); }
std::unique_ptr<EnemyBuffHost> build_enemy_buff_host() { return std::make_unique<EnemyBuffHost>(); }
std::unique_ptr<Pool> build_pool() { return std::make_unique<Pool>(); }

void register_buff_area_scenes(eng::SceneRegistry& reg) {
  reg.add("projectiles/poison_pool/poison_pool", [] { return build_poison_pool(); });
  reg.add("projectiles/enemy_buff_host/enemy_buff_host", [] { return build_enemy_buff_host(); });
  reg.add("projectiles/pool/pool", [] { return build_pool(); });
  // A second name for the same builder: both paths give the same kind of host.
  reg.add("projectiles/enemy/enemy_buff_host/enemy_buff_host", [] { return build_enemy_buff_host(); });
}

}  // namespace kel
