// Skeleton data of the skeletal sprite stand-in: per asset, bones with offsets (and per
// animation offset keys), slots in draw order, skins of attachments, and animations with
// a duration and named events. It is read from data/skeletons.json (the file's format is
// described at the top of skeleton_library.cpp) and shared, read-only, by every sprite
// showing that asset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/math.h"

namespace eng {

// What a slot shows: a placeholder shape in its bone's space.
struct AttachmentData {
  std::string name;            // the picture's name, which the game records per slot
  std::string shape = "rect";  // "rect", "circle" or "none"
  Vec2 offset;
  Vec2 size{20, 20};
  double radius = 10.0;
  Color color = colors::white;
  bool own_color = false;  // otherwise it takes the figure's colour
};

// A skin maps (slot, placeholder name) to an attachment. Skins combine at run time: a
// custom skin is an empty one with others added into it.
class Skin {
 public:
  explicit Skin(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void set_attachment(const std::string& slot, const std::string& placeholder, AttachmentData a);
  void remove_attachment(const std::string& slot, const std::string& placeholder);
  const AttachmentData* get_attachment(const std::string& slot, const std::string& placeholder) const;
  // Copies every attachment of `other`, replacing those under the same keys.
  void add_skin(const Skin& other);

  struct Entry {
    std::string slot;
    std::string placeholder;
    AttachmentData attachment;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  // The skins added into this one, in order.
  const std::vector<std::string>& added_skins() const { return added_; }

 private:
  std::string name_;
  std::vector<Entry> entries_;
  std::vector<std::string> added_;
};

struct SkeletonBoneData {
  std::string name;
  int parent = -1;
  Vec2 position;          // relative to the parent bone
  double rotation = 0.0;  // radians, relative to the parent
};

struct SkeletonSlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // placeholder shown in the setup pose ("" = nothing)
};

struct SkeletonEventData {
  std::string name;
  Nanos time = 0;
  int int_value = 0;
  double float_value = 0.0;
  std::string string_value;
};

struct BoneKey {
  Nanos time = 0;
  Vec2 offset;
  double rotation = 0.0;  // radians
};

struct SkeletonAnimationData {
  std::string name;
  Nanos duration = 0;
  std::vector<SkeletonEventData> events;          // by time
  std::map<int, std::vector<BoneKey>> bone_keys;  // bone index -> keys by time
  // How the placeholder figure shows it: "none", "pulse", "flash", "fall", "bob",
  // "breathe", "grow", "spin".
  std::string cue = "none";

  double duration_seconds() const { return to_seconds(duration); }
};

struct SkeletonData {
  std::string name;
  Color color = Color::hex(0xB0B0B0);
  std::vector<SkeletonBoneData> bones;
  std::vector<SkeletonSlotData> slots;
  std::vector<SkeletonAnimationData> animations;
  std::map<std::string, std::shared_ptr<const Skin>> skins;
  std::string default_skin = "default";

  int find_bone(std::string_view name) const;
  int find_slot(std::string_view name) const;
  const SkeletonAnimationData* find_animation(std::string_view name) const;
  std::shared_ptr<const Skin> find_skin(const std::string& name) const;
  std::shared_ptr<const Skin> get_default_skin() const { return find_skin(default_skin); }
  std::vector<std::string> animation_names() const;
};

}  // namespace eng
