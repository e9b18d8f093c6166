/*
 * Gives a weapon its entity, its aim and its targets. setup stores the row and the owner and
 * creates the entity; from then on the getters look the records up by id on each call and fall
 * back to 0 or an empty string when there are none. look mirrors first and turns second, using the
 * aim offset that _ready measured. The searches walk the ENEMY group around the weapon's position,
 * and get_nearest_enemies keeps its picks in nearests from call to call. weapon_free removes the
 * entity, and destroy queues the node for freeing.
 */
#include "game/weapons/weapon_base.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/area_2d.h"
#include "engine/physics/collision_object_2d.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/collision_layers.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"

namespace kel {

WeaponBase::WeaponBase(std::string name) : eng::SkeletonSprite(std::move(name)) {}

WeaponBase::~WeaponBase() = default;

void WeaponBase::add_parts(eng::Vec2 muzzle, double detect_reach) {
  fire_pos_ = make_child<eng::Node2D>("FirePos");
  fire_pos_->set_position(muzzle);
  muzzel_slot_ = make_child<eng::Node2D>("muzzelSlot");
  muzzel_slot_->set_position(muzzle);
  if (detect_reach > 0) {
    auto area = std::make_unique<eng::Area2D>("DetectArea");
    area->make_child<eng::CollisionShape2D>("Shape", eng::CircleShape2D{detect_reach});
    // On no layer itself, the area only watches others. Its mask is chosen once, here, so
    // weapon_role_type has to be set before this call.
    area->set_collision_layer(0);
    area->set_collision_mask(weapon_role_type == "enemy" ? CollisionLayer::PLAYER_BODY : CollisionLayer::ENEMY_BODY);
    detect_area_ = add_child(std::move(area));
    detect_area_->body_entered.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_body_entered(b); });
    detect_area_->body_exited.connect(this, [this](eng::PhysicsBody2D* b) { _on_area_body_exited(b); });
  }
}

eng::EntityId WeaponBase::setup(std::shared_ptr<const WeaponCfg> weapon_cfg, eng::EntityId attr_entity_id) {
  cfg_ = std::move(weapon_cfg);
  owner_ = attr_entity_id;
  eng::EntityRegistry* r = combat::registry();
  // The row and the owner stay stored on this early return, but no entity is made and after_setup
  // does not run.
  if (!r || !cfg_) return eng::kNoEntity;
  entity_id = r->create(std::make_unique<C_Weapon>(cfg_->weapon_id, cfg_),
                        std::make_unique<C_WeaponFire>(cfg_->damage_type, attr_entity_id), std::make_unique<C_Buff>());
  r->bind_node(entity_id, this);
  // The row's buffs live on the weapon; their effects land on the owner.
  if (C_Buff* store = r->get<C_Buff>(entity_id)) store->set_by_cfg(cfg_->buffs, attr_entity_id);
  after_setup();
  return entity_id;
}

void WeaponBase::weapon_free() {
  if (entity_id == eng::kNoEntity) return;
  const eng::EntityId id = entity_id;
  // Cleared before the removal, so that a second call, even one made while the entity is being
  // removed, returns at the top.
  entity_id = eng::kNoEntity;
  if (eng::EntityRegistry* r = combat::registry()) r->remove(id);
}

void WeaponBase::destroy() {
  entity_id = eng::kNoEntity;
  // A weapon already taken off its mark belongs to whoever took it, who frees it.
  if (is_inside_tree() || parent()) queue_free();
}

C_Weapon* WeaponBase::c_weapon() const { return combat::find<C_Weapon>(entity_id); }
C_WeaponFire* WeaponBase::c_weapon_fire() const { return combat::find<C_WeaponFire>(entity_id); }

double WeaponBase::weapon_attr(WeaponAttr a) const {
  C_Weapon* w = c_weapon();
  return w ? w->attr.get(a) : 0.0;
}

double WeaponBase::owner_attr(Attr a) const {
  C_RoleAttr* r = combat::find<C_RoleAttr>(owner_);
  return r ? r->get_attr(a) : 0.0;
}

int WeaponBase::real_distance() const {
  C_WeaponFire* f = c_weapon_fire();
  return f ? f->real_distance : 0;
}

std::string WeaponBase::damage_type() const {
  C_WeaponFire* f = c_weapon_fire();
  return f ? f->damage_type : std::string{};
}

WeaponHolder* WeaponBase::holder() const { return dynamic_cast<WeaponHolder*>(combat::node_of(owner_)); }

eng::Vec2 WeaponBase::fire_position() const { return fire_pos_ ? fire_pos_->global_position() : global_position(); }

void WeaponBase::_ready() {
  // The angle from the muzzle back to the pivot: for a muzzle at (-64, -8) on an unturned weapon
  // it is atan2(8, 64), about 7.1 degrees. look subtracts it, which puts the muzzle itself on the
  // line to the target. It is measured before init, so a subclass finds it ready there.
  aim_offset_angle = fire_position().angle_to_point(global_position());
  current_aim_offset_angle = aim_offset_angle;
  set_scale({const_scale, const_scale});
  init();
}

void WeaponBase::_process(double delta) {
  eng::SkeletonSprite::_process(delta);
  weapon_process(delta);
}

// --- aiming

void WeaponBase::update_scale() {
  // Judged on the rotation the previous look left, so it follows the aim one look late.
  const double deg = rotation_degrees();
  // Each side has its own window because its offset differs: aiming straight right leaves -180
  // degrees unmirrored and 0 mirrored (with no aim offset), and both count as facing right.
  const bool facing_right = mirrored() ? (deg > -90 && deg < 90) : (deg > -270 && deg < -90);
  set_scale({facing_right ? -const_scale : const_scale, const_scale});
}

void WeaponBase::update_idle_angle() {
  if (mirrored()) {
    current_offset_angle = 0.0;
    // Mirroring flips the muzzle to the other side of the barrel axis, so the aim offset changes
    // its sign with it.
    current_aim_offset_angle = -aim_offset_angle;
  } else {
    current_offset_angle = -eng::kPi;
    current_aim_offset_angle = aim_offset_angle;
  }
}

void WeaponBase::look(eng::Vec2 target_pos) {
  // The offsets are picked by the sign of the scale, so the mirroring has to be settled first;
  // swapped, a change of side would turn the weapon with the old side's offsets.
  update_scale();
  update_idle_angle();
  set_rotation(global_position().angle_to_point(target_pos) + current_offset_angle - current_aim_offset_angle);
}

double effect_tick_length(double cd, double weapon_speed, double owner_speed) {
  // With a cd of 1 s, speeds of 1.0 and 0.25 give a tick of 0.8 s; a sum of -0.5 is lifted to 0.1
  // and gives 10 s.
  return cd / std::max(kMinEffectSpeed, weapon_speed + owner_speed);
}

eng::Vec2 WeaponBase::bullet_rot(int i, eng::Vec2 dir) {
  if (i <= 0) return dir;
  // Bullets 1 to 4 turn by +30, -30, +60 and -60 degrees. The 2.0 keeps the division fractional:
  // with whole numbers, bullet 1 would get a step of 0 and lie on bullet 0.
  const double step = eng::deg_to_rad(30.0 * std::ceil(i / 2.0));
  return dir.rotated(i % 2 == 1 ? step : -step);
}

// --- searching

namespace {

bool is_ranked(const VictimNode& v) {
  C_RoleAttr* a = v.c_role_attr();
  return a && (a->role_type == "elite" || a->role_type == "boss");
}

std::vector<eng::Node*> enemies_of(const eng::Node& self) {
  eng::SceneTree* t = self.tree();
  return t ? t->get_nodes_in_group("ENEMY") : std::vector<eng::Node*>{};
}

}  // namespace

// Elites and bosses in range come first, in group order, and can use up the count alone. Then
// comes the single nearest of the others, then the rest in the order they were set aside. For a
// count of 2 and plain enemies at 300, 200 and 250 px, 200 displaces 300 and the result is 200,
// 300.
std::vector<eng::Node*> WeaponBase::scan(int count, const std::vector<eng::Node*>& skip) const {
  std::vector<eng::Node*> taken;
  if (count <= 0) return taken;
  const eng::Vec2 here = global_position();
  eng::Node* held = nullptr;
  double held_d = 0.0;
  std::vector<eng::Node*> reserve;
  for (eng::Node* n : enemies_of(*this)) {
    if (std::find(skip.begin(), skip.end(), n) != skip.end()) continue;
    VictimNode* v = combat::victim_of(n);
    if (!v || v->victim_destroyed()) continue;
    const double d = here.distance_to(v->victim_aim_position());
    if (d > shape_radius) continue;
    if (is_ranked(*v)) {
      taken.push_back(n);
      if (--count == 0) return taken;
      continue;
    }
    if (held ? d < held_d : d < shape_radius) {
      if (held) reserve.push_back(held);
      held = n;
      held_d = d;
    } else {
      reserve.push_back(n);
    }
  }
  if (held) {
    taken.push_back(held);
    --count;
  }
  for (eng::Node* n : reserve) {
    if (count <= 0) break;
    taken.push_back(n);
    --count;
  }
  return taken;
}

// Earlier picks are kept while they live and stay in range, even if another enemy has come closer;
// only the places left over are searched for. A count of 0 or less returns nothing and leaves
// nearests as it was.
std::vector<eng::Node*> WeaponBase::get_nearest_enemies(int count) {
  std::vector<eng::Node*> taken;
  if (count <= 0) return taken;
  const eng::Vec2 here = global_position();
  for (const eng::NodeRef<eng::Node>& ref : nearests) {
    eng::Node* n = ref.get();
    VictimNode* v = combat::victim_of(n);
    if (!v || v->victim_destroyed() || here.distance_to(v->victim_aim_position()) > shape_radius) continue;
    taken.push_back(n);
    if (--count == 0) break;
  }
  if (count > 0) {
    // Passing the kept targets as the skip list keeps an enemy from being taken twice. With a
    // count of 3 and two kept, the scan is asked for one.
    for (eng::Node* n : scan(count, taken)) taken.push_back(n);
  }
  nearests.clear();
  for (eng::Node* n : taken) nearests.emplace_back(n);
  return taken;
}

std::vector<eng::Node*> WeaponBase::get_random_enemies(int count, eng::EntityId exclude_id) {
  std::vector<eng::Node*> pool;
  const eng::Vec2 here = global_position();
  for (eng::Node* n : enemies_of(*this)) {
    VictimNode* v = combat::victim_of(n);
    if (!v || v->victim_destroyed() || v->victim_entity_id() == exclude_id) continue;
    if (!(here.distance_to(v->victim_aim_position()) < shape_radius)) continue;
    pool.push_back(n);
  }
  eng::Rng& rng = eng::global_rng();
  // A full shuffle before the cut gives each enemy in the pool the same chance; cutting first
  // would favour those early in the group.
  for (size_t i = pool.size(); i > 1; --i) {
    const auto j = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i) - 1));
    std::swap(pool[i - 1], pool[j]);
  }
  // A negative count cast to size_t would become huge and let the whole pool through.
  if (count < 0) count = 0;
  if (pool.size() > static_cast<size_t>(count)) pool.resize(static_cast<size_t>(count));
  return pool;
}

// --- detection area

void WeaponBase::_on_area_body_entered(eng::PhysicsBody2D* body) {
  if (entity_id == eng::kNoEntity || !body) return;
  const char* group = weapon_role_type == "enemy" ? "PLAYER" : "ENEMY";
  // The mask only sorts by layer; the group decides who becomes a target.
  if (!body->is_in_group(group)) return;
  if (C_WeaponFire* f = c_weapon_fire()) f->add_target(body);
}

void WeaponBase::_on_area_body_exited(eng::PhysicsBody2D* body) {
  if (C_WeaponFire* f = c_weapon_fire()) f->erase_target(body);
}

// --- scenes

std::unique_ptr<WeaponBase> instance_weapon(const std::string& path) {
  const std::shared_ptr<eng::PackedScene> scene = eng::scenes().get(path);
  std::unique_ptr<eng::Node> n = scene ? scene->instantiate() : nullptr;
  auto* w = dynamic_cast<WeaponBase*>(n.get());
  if (!w) return nullptr;
  // Ownership moves only after the cast has succeeded; a scene of another type is still held by n
  // and freed on the return above.
  n.release();
  return std::unique_ptr<WeaponBase>(w);
}

namespace {
std::unordered_set<std::string>& weapon_faults() {
  static std::unordered_set<std::string> keys;
  return keys;
}
}  // namespace

void report_weapon_fault(const std::string& key, std::string_view message) {
  // The key alone decides: a later message under a known key is dropped even if its text differs.
  if (weapon_faults().insert(key).second) eng::log_error(message);
}

void clear_weapon_faults() { weapon_faults().clear(); }

}  // namespace kel
