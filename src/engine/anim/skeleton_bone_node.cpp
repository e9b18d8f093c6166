/*
 * Ties a node to a bone or slot of a skeletal sprite, with update_now() run every frame. Following
 * copies the global place onto the node; driving writes the node's place as a bone override, which
 * stays on the sprite until release() clears it. A missing sprite, or a missing bone or slot when
 * following, leaves the node where it is.
 */
#include "engine/anim/skeleton_bone_node.h"

namespace eng {
namespace {
SkeletonSprite* ancestor_sprite(const Node* n) {
  for (Node* p = n->parent(); p; p = p->parent()) {
    if (auto* s = dynamic_cast<SkeletonSprite*>(p)) return s;
  }
  return nullptr;
}
}  // namespace

SkeletonBoneNode::SkeletonBoneNode(std::string name, std::string bone, Mode mode)
    : Node2D(std::move(name)), bone_(std::move(bone)), mode_(mode) {}

SkeletonSprite* SkeletonBoneNode::sprite() const {
  // The search repeats on each call until a sprite is found; after that the reference is reused
  // while it stays valid.
  if (!sprite_.valid()) sprite_ = NodeRef<SkeletonSprite>(ancestor_sprite(this));
  return sprite_.get();
}

void SkeletonBoneNode::set_bone_name(std::string bone) {
  // Must come before the rename, because release() clears the override under the old name.
  release();
  bone_ = std::move(bone);
}

void SkeletonBoneNode::set_mode(Mode m) {
  if (m == mode_) return;
  if (mode_ == Mode::Drive) release();
  mode_ = m;
}

void SkeletonBoneNode::release() {
  if (!driving_) return;
  driving_ = false;
  // Reads the stored reference rather than calling sprite(), so the override is cleared without a
  // new ancestor search.
  if (SkeletonSprite* s = sprite_.get()) s->clear_bone_override(bone_);
}

void SkeletonBoneNode::update_now() {
  SkeletonSprite* s = sprite();
  if (!s) return;
  if (mode_ == Mode::Follow) {
    BoneHandle b = s->find_bone(bone_);
    if (!b) return;
    Transform2D g = b.global_transform();
    set_global_position(g.origin);
    if (follow_rotation_) set_global_rotation(g.rotation());
    return;
  }
  // Drive: the node's place in the sprite's own space becomes the bone's.
  Vec2 pos;
  double rot = 0;
  // A direct child's position is already in the sprite's space. Otherwise the sprite's transform
  // is undone: with no rotation or scale, a sprite at (100, 0) and a node at (130, 20) give (30,
  // 20).
  if (parent() == s) {
    pos = position();
    rot = rotation();
  } else {
    Transform2D local = s->get_global_transform().affine_inverse() * get_global_transform();
    pos = local.origin;
    rot = local.rotation();
  }
  s->set_bone_override(bone_, pos, rot);
  driving_ = true;
}

void SkeletonBoneNode::_process(double) { update_now(); }

void SkeletonBoneNode::_exit_tree() { release(); }

SkeletonSlotNode::SkeletonSlotNode(std::string name, std::string slot)
    : Node2D(std::move(name)), slot_(std::move(slot)) {}

SkeletonSprite* SkeletonSlotNode::sprite() const {
  if (!sprite_.valid()) sprite_ = NodeRef<SkeletonSprite>(ancestor_sprite(this));
  return sprite_.get();
}

void SkeletonSlotNode::update_now() {
  SkeletonSprite* s = sprite();
  if (!s) return;
  SlotHandle h = s->find_slot(slot_);
  if (!h) return;
  Transform2D g = h.global_transform();
  set_global_position(g.origin);
  if (follow_rotation_) set_global_rotation(g.rotation());
}

void SkeletonSlotNode::_process(double) { update_now(); }

}  // namespace eng
