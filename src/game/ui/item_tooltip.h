// The item tooltip: one item's name in its rarity's colour, its description and attribute
// lines; a weapon's damage and bonuses computed against the hero as the hero stands now; a
// suit piece's suit with the tiers the hero has reached lit. The same panel shows a hero's
// base attributes. What it shows is worked out by `item_tip` (a plain record, so the texts
// can be checked without drawing); the panel glides from one requested point to the next.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/tween.h"
#include "engine/ui/control.h"
#include "game/services/data_service.h"
#include "game/view/attr_display.h"

namespace eng {
class Label;
class VBoxContainer;
}  // namespace eng

namespace kel {

// Name colours by rarity 1..6 (outside: the nearest end) and the hero's name colour.
eng::Color tip_rarity_color(int rarity);
inline constexpr eng::Color kHeroNameColor{0xa0 / 255.0f, 0x4d / 255.0f, 0x1f / 255.0f, 1};
inline constexpr eng::Color kTierReached{0x8c / 255.0f, 1.0f, 0x38 / 255.0f, 1};
inline constexpr eng::Color kTierNotReached{0x72 / 255.0f, 0x72 / 255.0f, 0x72 / 255.0f, 1};
inline constexpr const char* kNoDesc = "暂无描述，请添加desc字段";

struct TipLine {
  std::string title;
  std::string value;  // "" for a line with a title only (a weapon's categories)
  double origin_value = 0.0;
  std::string tips;
};

struct TipTier {
  int need = 0;
  std::string title;  // "(2):"
  std::string text;   // the tier text as the suit row has it
  bool reached = false;
};

struct ItemTip {
  std::string name;
  eng::Color name_color{1, 1, 1, 1};
  std::string desc;
  std::vector<TipLine> lines;
  bool has_suit = false;
  std::string suit_name;
  std::string suit_count;  // "(3/5)"
  std::vector<TipTier> tiers;
};

// What the tooltip shows for an item, against the run data's hero (none: the row's plain
// values). A record whose id no table has gives a tip that says so.
ItemTip item_tip(const ItemSlotData& data);
// The suit block for a suit and a worn count.
void fill_suit_tip(ItemTip& tip, const std::string& suit_id, int count);
// The heading lines of the shop's and the picked item's columns: the body slot's name for a
// piece ("头盔"), else the kind ("武器", "饰品", "未知"); a weapon's categories joined by
// blanks ("远程 穿刺"), those without a name left out.
std::string item_kind_text(const nlohmann::ordered_json& row);
std::string category_text(const std::vector<std::string>& weapon_type);

// Breaks a text into lines of at most `units` (a wide character counts two).
std::string wrap_text(const std::string& text, int units);
// A hero's base attributes.
ItemTip role_tip(const AttrDisplay& attrs, const std::string& name, const std::string& desc);

class AttrTipsPanel : public eng::Control {
 public:
  static constexpr double kGlideSeconds = 0.3;
  static constexpr double kWidth = 520;
  static constexpr double kGap = 100;

  // `flip`: the pointer on the other side (the owner picks one by the request's side).
  explicit AttrTipsPanel(std::string name = "AttrTipsPanel", bool flip = false);

  void display(const ItemSlotData& data, eng::Vec2 show_position);
  void display_role_attr(const AttrDisplay& attrs, const std::string& cname, const std::string& cdesc,
                         eng::Vec2 show_position);
  const ItemTip& shown() const { return tip_; }
  bool gliding() const { return glide_ && glide_->is_valid(); }
  // The point the pointer is headed for.
  eng::Vec2 target() const { return target_; }

  void _draw(eng::Canvas& c) override;

 private:
  void move_to(eng::Vec2 point);
  void show_tip(ItemTip tip);
  double content_height() const;

  static constexpr int kDescUnits = 38;
  static constexpr int kTierUnits = 34;

  ItemTip tip_;
  std::string desc_lines_;
  std::vector<std::string> tier_lines_;
  bool flip_ = false;
  eng::Vec2 target_;
  std::shared_ptr<eng::Tween> glide_;
};

}  // namespace kel
