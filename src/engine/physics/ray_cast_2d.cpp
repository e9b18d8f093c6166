/*
 * Holds the outcome of the latest cast, which the getters read back without touching the world. A
 * cast first wipes that outcome, then gathers the exclusions and asks the world for a hit, so an
 * early return leaves a plain miss. Entering the tree registers the ray with the tree's world;
 * leaving it and destruction both remove the ray while world_ is set.
 */
#include "engine/physics/ray_cast_2d.h"

#include <algorithm>

#include "engine/core/scene_tree.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/physics_world.h"

namespace eng {

RayCast2D::RayCast2D(std::string name) : Node2D(std::move(name)) {
  tree_entered.connect([this] { on_enter_tree(); });
  tree_exiting.connect([this] { on_exit_tree(); });
}

RayCast2D::~RayCast2D() {
  if (world_) world_->remove_ray(this);
}

void RayCast2D::set_enabled(bool on) {
  enabled_ = on;
  if (!on) {
    colliding_ = false;
    collider_.reset();
    shape_ = -1;
  }
}

bool RayCast2D::get_collision_mask_value(int layer) const {
  // Layers count from 1, so layer 1 is bit 0 and layer 32 is bit 31. The range is checked first
  // because shifting by a negative count or by 32 is undefined.
  return layer >= 1 && layer <= 32 && (mask_ & (1u << (layer - 1))) != 0;
}

void RayCast2D::set_collision_mask_value(int layer, bool on) {
  if (layer < 1 || layer > 32) return;
  uint32_t bit = 1u << (layer - 1);
  mask_ = on ? (mask_ | bit) : (mask_ & ~bit);
}

void RayCast2D::add_exception(const CollisionObject2D* o) {
  if (!o) return;
  for (auto& r : exceptions_) {
    if (r.get() == o) return;
  }
  exceptions_.push_back(NodeRef<CollisionObject2D>(const_cast<CollisionObject2D*>(o)));
}

void RayCast2D::remove_exception(const CollisionObject2D* o) {
  // References that are no longer valid are dropped in the same pass.
  std::erase_if(exceptions_, [o](const NodeRef<CollisionObject2D>& r) { return !r.valid() || r.get() == o; });
}

CollisionObject2D* RayCast2D::get_collider() const { return colliding_ ? collider_.get() : nullptr; }

void RayCast2D::on_enter_tree() { PhysicsWorld::of(*tree()).add_ray(this); }

void RayCast2D::on_exit_tree() {
  if (world_) world_->remove_ray(this);
}

void RayCast2D::force_raycast_update() {
  colliding_ = false;
  collider_.reset();
  shape_ = -1;
  point_ = normal_ = {};
  if (!world_) return;
  Transform2D g = get_global_transform();
  // Both ends are global, so the node's scale stretches the ray: at scale 2 the target (0, 50)
  // lies 100 units away.
  Vec2 from = g.origin, to = g.xform(target_);
  ExcludeList exclude;
  for (auto& r : exceptions_) {
    if (CollisionObject2D* o = r.get()) exclude.push_back(o);
  }
  if (exclude_parent_) {
    if (auto* p = dynamic_cast<const CollisionObject2D*>(parent())) exclude.push_back(p);
  }
  std::optional<RayResult> hit = world_->intersect_ray(from, to, mask_, exclude, with_areas_, with_bodies_, hit_from_inside_);
  if (!hit) return;
  colliding_ = true;
  collider_ = hit->collider;
  shape_ = hit->shape;
  point_ = hit->position;
  normal_ = hit->normal;
}

}  // namespace eng
