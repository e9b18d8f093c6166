/*
 * Looks up skeleton parts by name and edits skins, using linear searches in which the first match
 * wins. Bones and slots are returned as indexes, animations and attachments as pointers into their
 * lists, which hold only until those lists change.
 */
#include "engine/anim/skeleton_data.h"

#include <algorithm>

namespace eng {

void Skin::set_attachment(const std::string& slot, const std::string& placeholder, AttachmentData a) {
  // Replacing in place keeps one entry per slot and placeholder pair, and its position in the
  // list.
  for (auto& e : entries_) {
    if (e.slot == slot && e.placeholder == placeholder) {
      e.attachment = std::move(a);
      return;
    }
  }
  entries_.push_back(Entry{slot, placeholder, std::move(a)});
}

void Skin::remove_attachment(const std::string& slot, const std::string& placeholder) {
  std::erase_if(entries_, [&](const Entry& e) { return e.slot == slot && e.placeholder == placeholder; });
}

const AttachmentData* Skin::get_attachment(const std::string& slot, const std::string& placeholder) const {
  for (auto& e : entries_) {
    if (e.slot == slot && e.placeholder == placeholder) return &e.attachment;
  }
  return nullptr;
}

void Skin::add_skin(const Skin& other) {
  // Without this a skin would list its own name among its added skins.
  if (&other == this) return;
  for (auto& e : other.entries_) set_attachment(e.slot, e.placeholder, e.attachment);
  added_.push_back(other.name_);
}

int SkeletonData::find_bone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  // Also the value of a bone without a parent. While bones are being read the list holds just the
  // earlier ones, so a parent defined later gives -1 too.
  return -1;
}

int SkeletonData::find_slot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const SkeletonAnimationData* SkeletonData::find_animation(std::string_view name) const {
  for (auto& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

std::shared_ptr<const Skin> SkeletonData::find_skin(const std::string& name) const {
  auto it = skins.find(name);
  return it == skins.end() ? nullptr : it->second;
}

std::vector<std::string> SkeletonData::animation_names() const {
  std::vector<std::string> v;
  v.reserve(animations.size());
  for (auto& a : animations) v.push_back(a.name);
  return v;
}

}  // namespace eng
