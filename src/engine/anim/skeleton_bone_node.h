// Nodes tied to a skeletal sprite. A follower takes a bone's (or a slot's) global place
// every frame, so a hitbox or a muzzle rides on a hand; a driver does the reverse and moves
// the bone, with the bones hanging from it, to wherever the node is. Both find their
// sprite among their ancestors unless one is set. A follower placed under its sprite is
// up to date within the frame (the sprite advances before its children).
#pragma once

#include <string>

#include "engine/anim/skeleton_sprite.h"

namespace eng {

class SkeletonBoneNode : public Node2D {
 public:
  enum class Mode { Follow, Drive };

  explicit SkeletonBoneNode(std::string name = {}, std::string bone = {}, Mode mode = Mode::Follow);

  const std::string& bone_name() const { return bone_; }
  void set_bone_name(std::string bone);
  Mode mode() const { return mode_; }
  // Leaving Drive hands the bone back to its animation.
  void set_mode(Mode m);
  bool follow_rotation() const { return follow_rotation_; }
  void set_follow_rotation(bool f) { follow_rotation_ = f; }
  void set_sprite(SkeletonSprite* sprite) { sprite_ = NodeRef<SkeletonSprite>(sprite); }
  SkeletonSprite* sprite() const;

  // Applies the tie now (followers move, drivers push their place to the bone).
  void update_now();

  void _process(double delta) override;
  void _exit_tree() override;

 private:
  void release();

  std::string bone_;
  mutable NodeRef<SkeletonSprite> sprite_;
  Mode mode_;
  bool follow_rotation_ = true;
  bool driving_ = false;
};

class SkeletonSlotNode : public Node2D {
 public:
  explicit SkeletonSlotNode(std::string name = {}, std::string slot = {});

  const std::string& slot_name() const { return slot_; }
  void set_slot_name(std::string slot) { slot_ = std::move(slot); }
  bool follow_rotation() const { return follow_rotation_; }
  void set_follow_rotation(bool f) { follow_rotation_ = f; }
  void set_sprite(SkeletonSprite* sprite) { sprite_ = NodeRef<SkeletonSprite>(sprite); }
  SkeletonSprite* sprite() const;

  void update_now();
  void _process(double delta) override;

 private:
  std::string slot_;
  mutable NodeRef<SkeletonSprite> sprite_;
  bool follow_rotation_ = true;
};

}  // namespace eng
