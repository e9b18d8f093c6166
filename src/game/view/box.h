// The loot box of a room: it stands after a stage, opens on its interaction prompt and
// scatters its items on the floor. Opening runs once: "open" plays with the "box" sound;
// 0.3 s later the items (if any) fly out together from the marker, 150 px each in the
// direction of 30 x i radians (item 0 right, item 1 almost straight up, item 2 left and a
// little up, ...); when they land they are enabled and the run data hears of the box; 0.2 s
// later "die" plays, and when it completes the box reports itself opened, tells the run
// data its kind and item count, and frees itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/canvas.h"
#include "game/core/constant.h"
#include "game/view/placeholders.h"

namespace eng {
class SkeletonSprite;
}  // namespace eng

namespace kel {

class FocusDetectBox;

// What the box sets on each item it throws: the dropped-item scene of the pickups speaks it.
class BoxDrop {
 public:
  virtual ~BoxDrop() = default;
  virtual void set_drop_value(const std::string& item_id) = 0;
  virtual void set_drop_rarity(int rarity) = 0;
  // Disabled while it flies.
  virtual void set_drop_disabled(bool disabled) = 0;
  virtual void set_drop_texture(const std::string& path) = 0;
};

// An item lying on the floor as a tile of its rarity's colour with the first character of
// its name, or its picture when that loads. The box throws these while the dropped-item
// scene of the pickups is not registered.
class ItemTile : public eng::Node2D, public BoxDrop {
 public:
  static constexpr double kSize = 72.0;
  explicit ItemTile(std::string name = "ItemTile");

  std::string value;
  int rarity = 1;
  bool disabled = false;
  std::string name_text;  // read from the catalogue when the value is set

  void set_drop_value(const std::string& item_id) override;
  void set_drop_rarity(int r) override { rarity = r; }
  void set_drop_disabled(bool d) override { disabled = d; }
  void set_drop_texture(const std::string& path) override { picture_.set_path(path); }
  const std::string& texture_path() const { return picture_.path(); }

  void _draw(eng::Canvas& c) override;

 private:
  LazyPicture picture_;
};

// The picture of an item: its row's icon, else its id, under items/icons/.
std::string item_icon_path(const std::string& id);

// Rarity 1 to 6 as the item texts colour it.
eng::Color rarity_color(int rarity);

class Box : public eng::Node2D {
 public:
  static constexpr const char* kItemScene = "entities/items/droped_item";
  static constexpr double kThrow = 150.0;

  explicit Box(std::string name = "Box");

  // Set by the battle scene before the box enters the room.
  std::vector<std::string> drop_items;
  int box_type = Constant::BOX_TYPE::GATE;
  bool opened = false;

  eng::Signal<Box*> box_opened;

  FocusDetectBox* focus_box() const { return focus_; }
  eng::SkeletonSprite* box_sprite() const { return sprite_; }
  eng::Node2D* marker() const { return marker_; }
  // The skeletal asset of a box kind ("box05", "box03", "box04", "box02").
  static const char* skeleton_of(int box_type);
  // Where item i lands, from the marker.
  static eng::Vec2 item_offset(int i);
  // The items thrown so far (while they live).
  std::vector<eng::Node2D*> thrown_items() const;

  // The opening sequence; nothing once opened.
  void open();

  void _ready() override;

 private:
  eng::Task<> opening();
  std::unique_ptr<eng::Node2D> make_item(const std::string& id) const;

  FocusDetectBox* focus_ = nullptr;
  eng::SkeletonSprite* sprite_ = nullptr;
  eng::Node2D* marker_ = nullptr;
  std::vector<eng::NodeRef<eng::Node2D>> thrown_;
};

}  // namespace kel
