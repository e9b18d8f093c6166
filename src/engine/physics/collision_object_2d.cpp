/*
 * Ties objects and their shapes to the physics world by passing on notices; no placing or overlap
 * testing happens here. Setters store the new value first and then notify, and an object without a
 * world just keeps the value. A shape registers with its parent when it enters the tree, and from
 * then on the shape's owner_ and the owner's shapes_ point at each other without owning, so
 * whichever side goes first has to undo the link. Ending overlaps goes through two epoch counters,
 * bumped when a shape is detached or disabled.
 */
#include "engine/physics/collision_object_2d.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_world.h"

namespace eng {
static_assert(sizeof(Shape2D) + sizeof(CollisionObject2D*) + 8 <= 64, "CollisionShape2D keeps its shape and switches on one line");
namespace {
// Layer 3 gives 1u << 2, which is 4. A number outside 1 to 32 gives 0, so the getters answer false
// and the setters leave the bits as they were.
uint32_t layer_bit(int layer) { return (layer >= 1 && layer <= 32) ? (1u << (layer - 1)) : 0u; }
}  // namespace

CollisionObject2D::CollisionObject2D(Kind kind, std::string name) : Node2D(std::move(name)), kind_(kind) {
  // Signals rather than the overridable hooks: subclasses override _enter_tree freely.
  tree_entered.connect([this] { on_enter_tree(); });
  tree_exiting.connect([this] { on_exit_tree(); });
}

CollisionObject2D::~CollisionObject2D() {
  if (world_) world_->remove_object(this);
  for (CollisionShape2D* s : shapes_) {
    // A shape that outlives its owner would otherwise call detach_shape on a destroyed object,
    // from its own destructor or exit handler.
    s->owner_ = nullptr;
    s->proxy_ = UINT32_MAX;
  }
}

void CollisionObject2D::set_collision_layer(uint32_t layer) {
  if (layer == layer_) return;
  layer_ = layer;
  changed();
}
void CollisionObject2D::set_collision_mask(uint32_t mask) {
  if (mask == mask_) return;
  mask_ = mask;
  changed();
}
bool CollisionObject2D::get_collision_layer_value(int layer) const { return (layer_ & layer_bit(layer)) != 0; }
void CollisionObject2D::set_collision_layer_value(int layer, bool on) {
  set_collision_layer(on ? (layer_ | layer_bit(layer)) : (layer_ & ~layer_bit(layer)));
}
bool CollisionObject2D::get_collision_mask_value(int layer) const { return (mask_ & layer_bit(layer)) != 0; }
void CollisionObject2D::set_collision_mask_value(int layer, bool on) {
  set_collision_mask(on ? (mask_ | layer_bit(layer)) : (mask_ & ~layer_bit(layer)));
}

void CollisionObject2D::changed() {
  if (world_) world_->object_changed(this);
}

void CollisionObject2D::global_transform_changed() {
  if (world_) world_->object_moved(this);
}

void CollisionObject2D::on_enter_tree() { PhysicsWorld::of(*tree()).add_object(this); }

void CollisionObject2D::on_exit_tree() {
  if (world_) world_->remove_object(this);
}

void CollisionObject2D::attach_shape(CollisionShape2D* s) {
  shapes_.push_back(s);
  if (world_) world_->add_proxy(s);
}

void CollisionObject2D::detach_shape(CollisionShape2D* s) {
  auto it = std::find(shapes_.begin(), shapes_.end(), s);
  if (it == shapes_.end()) return;
  if (world_) world_->release_proxy(s);
  // Later shapes move down one index: with three shapes, erasing index 0 turns 1 and 2 into 0 and
  // 1.
  shapes_.erase(it);
  rearm_watching();
  rearm_seen();
}

// --- CollisionShape2D

CollisionShape2D::CollisionShape2D(std::string name) : CollisionShape2D(std::move(name), Shape2D{}) {}

CollisionShape2D::CollisionShape2D(std::string name, Shape2D shape) : Node2D(std::move(name)), shape_(std::move(shape)) {
  tree_entered.connect([this] { on_enter_tree(); });
  tree_exiting.connect([this] { on_exit_tree(); });
}

CollisionShape2D::~CollisionShape2D() {
  if (owner_) owner_->detach_shape(this);
}

void CollisionShape2D::set_shape(Shape2D shape) {
  shape_ = std::move(shape);
  if (!owner_) return;
  if (owner_->world_) owner_->world_->shape_changed(this);
  owner_->changed();
}

void CollisionShape2D::set_disabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  if (!owner_) return;
  // Only switching off bumps the epochs. The counters keep that bump when the shape is switched on
  // again, so off and on between two steps still leaves a trace.
  if (disabled) {
    owner_->rearm_watching();
    owner_->rearm_seen();
  }
  owner_->changed();
}

void CollisionShape2D::global_transform_changed() {
  if (!owner_) return;
  // An owner (the parent) whose transform is stale has told the world already, and is
  // placed with its shapes; but not that a shape moved under it.
  if (parent_transform_stale(this)) {
    if (owner_->world_) owner_->world_->shape_moved(owner_);
  } else {
    owner_->changed();
  }
}

int CollisionShape2D::shape_index() const {
  if (!owner_) return -1;
  auto& v = owner_->shapes_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void CollisionShape2D::on_enter_tree() {
  auto* owner = dynamic_cast<CollisionObject2D*>(parent());
  if (!owner) {
    log_warning(cat("CollisionShape2D '", name(), "' is not the child of an area or a body: it collides with nothing"));
    return;
  }
  owner_ = owner;
  owner->attach_shape(this);
}

void CollisionShape2D::on_exit_tree() {
  if (!owner_) return;
  CollisionObject2D* o = owner_;
  // Cleared before detaching, so that a destructor running later finds no owner and does not
  // detach a second time.
  owner_ = nullptr;
  o->detach_shape(this);
}

}  // namespace eng
