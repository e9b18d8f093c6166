// The skin service dresses the hero: a skeletal sprite plus picture attachments (cap,
// cloth, glasses, shoes, waist, beard, flag) that ride on the skeleton. Whenever the list
// of suit parts the hero wears changes, the hero hands it over: the hand skins are
// combined into one skeleton skin, each attachment gets its picture with the offset of the
// side the hero faces, and the change is announced. When the hero turns, every attachment
// is mirrored and re-offset.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/handle.h"
#include "engine/render/canvas.h"

namespace eng {
class SkeletonSprite;
}

namespace kel {

class Player;

// A picture that rides on a bone of the hero's skeleton: drawn at the bone plus its offset,
// mirrored on demand. An empty picture draws nothing. Without the art (no picture file) the
// part it is dressed with still shows, as a drawn stand-in in its slot's colour.
class SkinAttachment : public eng::Node2D {
 public:
  SkinAttachment(std::string name, std::string bone);
  std::string bone;
  std::string picture;  // path under the assets folder, "" for none
  std::string part;     // the part name dressed here ("cap_02_b"), "" when the slot is empty
  bool flip_h = false;
  eng::Vec2 offset;
  void set_picture(const std::string& path);
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  void draw_stand_in(eng::Canvas& c) const;
  eng::Texture texture_;
  bool resolved_ = false;
};

using Attachments = std::map<std::string, eng::NodeRef<eng::Node2D>>;

class SkinService {
 public:
  struct Slot {
    std::string slot;
    std::string skin;
  };
  struct Parsed {
    std::vector<std::string> skins;
    std::vector<Slot> slots;
  };

  // The slots emptied when no worn part names them: the five body slots, then the beard
  // and the flag, which go with the item that brought them.
  static const std::vector<std::string>& SLOTS();
  // Attachment names in table order, and their offsets by facing (1 or -1).
  static const std::vector<std::string>& attachment_names();
  static eng::Vec2 offset_of(int facing, const std::string& attachment);
  // "cap" -> "Cap": the node name of an attachment.
  static std::string node_name(const std::string& attachment);
  // The picture of an equipment part name, under the assets folder.
  static std::string picture_path(const std::string& name);

  void setup(Player* player);
  Player* player() const;

  // Dresses the skeleton and the attachments (the hero's unless others are given); unless
  // ignore_event, announces role_skin_changed.
  void apply_skin(eng::SkeletonSprite* skeleton, const std::vector<std::string>& suits,
                  const Attachments* out_attachments = nullptr, bool ignore_event = false);
  // Mirrors and re-offsets every attachment for the facing.
  void update_slot(int direction, const Attachments* out_attachments = nullptr);
  static Parsed parse_suits(const std::vector<std::string>& suits);

 private:
  const Attachments* attachments_of(const Attachments* given) const;
  void set_attachment(const Attachments& atts, int facing, const std::string& attachment, const std::string& picture);
  eng::NodeRef<Player> player_;
};

}  // namespace kel
