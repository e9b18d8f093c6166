/*
 * Builds the content of a tooltip from an item record or from the hero's attributes, and draws it
 * on a panel that glides between request points. item_tip and role_tip both produce an ItemTip, so
 * the panel treats items and heroes alike. display and display_role_attr first move the panel,
 * then hand the tip to show_tip, which wraps the texts and sets the height that _draw fills. The
 * vertical steps in content_height and _draw must stay equal, or the text and the background no
 * longer match.
 */
#include "game/ui/item_tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/combat/combat_context.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/player/player.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr std::pair<const char*, const char*> kDamageTypeStr[] = {
    {"ranged_damage", "远程加成"}, {"melee_damage", "近战加成"}, {"poison_damage", "毒加成"},
    {"lucky", "欧气加成"},         {"atk_range", "射程加成"},    {"speed", "速度"},
    {"max_hp", "最大血量加成"},    {"crit", "暴击率加成"},       {"dodge", "闪避加成"},
};
constexpr std::pair<const char*, const char*> kCategories[] = {
    {"range", "远程"}, {"pierce", "穿刺"}, {"melee", "近战"},   {"poison", "毒"},
    {"blunt", "钝器"}, {"overtime", "持续"}, {"area", "范围"},
};

// The result points into the table and not into the key, so a temporary string may serve as key.
// Null means an unknown key, which callers either skip or replace with a fallback.
template <size_t N>
const char* lookup(const std::pair<const char*, const char*> (&table)[N], std::string_view key) {
  for (const auto& [k, v] : table) {
    if (key == k) return v;
  }
  return nullptr;
}

// `format` must take exactly one double. Text beyond 63 characters is cut off.
std::string printf_text(const char* format, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

// "%d": the whole-number part.
std::string whole_text(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

// The hero's weapon of this id: its own attack speed (0 when it is not mounted).
double mounted_atk_speed(eng::EntityId hero, const std::string& weapon_id) {
  // When the entity has no Player node the cast gives null and the speed counts as 0. The first
  // mounted weapon with the id ends the search, so of two equal weapons only the first one's speed
  // is used.
  auto* p = dynamic_cast<Player*>(combat::node_of(hero));
  if (!p) return 0.0;
  for (eng::EntityId wid : p->weapon_entity_array()) {
    C_Weapon* w = combat::find<C_Weapon>(wid);
    if (w && w->cfg && w->cfg->weapon_id == weapon_id) return w->attr.get("atk_speed").value_or(0.0);
  }
  return 0.0;
}

// Lines are added in display order: damage, scaling rates, categories, attributes. `hero` may be
// null, and the attribute lines then keep the plain text that parse_treasure_attr gave them.
void add_weapon_lines(ItemTip& tip, const WeaponCfg& w, const Row& row, C_RoleAttr* hero) {
  DataService& data = services_if_any()->data_service();
  const WeaponDamage d = data.calc_weapon_damage(w);
  tip.lines.push_back({"伤害", number_text(d.damage) + "(" + number_text(d.base_damage) + ")", d.damage, {}});
  if (const Json* rates = cell_of(row, "atk_type_rate"); rates && rates->is_object()) {
    for (auto it = rates->begin(); it != rates->end(); ++it) {
      const char* title = lookup(kDamageTypeStr, it.key());
      if (!title || !it->is_number()) continue;
      // A rate of 0.5 becomes 50 and prints as " 50%", padded to a width of three. Keys without a
      // title and values that aren't numbers were skipped above.
      tip.lines.push_back({title, printf_text("%3.0f", it->get<double>() * 100.0) + "%", it->get<double>(), {}});
    }
  }
  tip.lines.push_back({category_text(w.weapon_type), "", 0.0, {}});
  // The attribute lines, weapon_damage left out (the damage line shows it), some live.
  Json attrs = Json::object();
  // This is a copy, so the erase below leaves the item's row untouched.
  if (const Json* a = cell_of(row, "attr"); a && a->is_object()) attrs = *a;
  attrs.erase("weapon_damage");
  for (const AttrLineData& line : parse_treasure_attr(attrs)) {
    const double v = line.origin_value;
    std::string value = line.desc;
    if (hero) {
      if (line.attr_name == "cd") {
        // Attack speed counts on top of a base of 100. With 20 from the hero and 5 from the
        // weapon, speed is 125 and a cd of 1.5 shows as 1.20, with the row's value in brackets. A
        // sum of zero can't be divided by, so the row's value is shown instead.
        const double speed = 100.0 + hero->get_attr(Attr::atk_speed) + mounted_atk_speed(data.p_entity_id, w.weapon_id);
        value = printf_text("%3.2f", speed != 0 ? v / speed * 100.0 : v) + "(" + number_text(v) + ")";
      } else if (line.attr_name == "atk_range") {
        // The hero's range is added only for a weapon with range_change; any other shows its own
        // range without brackets.
        value = w.range_change ? whole_text(v + hero->get_attr(Attr::atk_range)) + "(" + number_text(v) + ")"
                               : whole_text(v);
      } else if (line.attr_name == "crit_rate" || line.attr_name == "crit_dam_rate" || line.attr_name == "hit_rate") {
        // The sum is cut to a whole number: 10 from the weapon and 7.5 from the hero show as 17.
        value = whole_text(v + hero->get_attr(line.attr_name)) + "(" + number_text(v) + ")";
      }
    }
    tip.lines.push_back({line.title, value, v, {}});
  }
}

constexpr std::pair<const char*, const char*> kSlotNames[] = {
    {"hat", "头盔"}, {"body", "衣服"}, {"glass", "眼镜"}, {"shoe", "鞋子"}, {"waist", "腰带"}, {"weapon", "武器"}};
constexpr std::pair<const char*, const char*> kKindNames[] = {{"weapon", "武器"}, {"treasure", "饰品"}};

// An empty text counts as one line, so a blank text still takes up a row.
int lines_of(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The slot is tried first, and item_type only when the slot is empty. An unlisted slot is shown as
// it stands, while an unlisted type gives "未知".
std::string item_kind_text(const Json& row) {
  const std::string slot = text_of(row, "slot");
  if (!slot.empty()) {
    const char* zh = lookup(kSlotNames, slot);
    return zh ? zh : slot;
  }
  const char* kind = lookup(kKindNames, text_of(row, "item_type"));
  return kind ? kind : "未知";
}

// The space is added only once something has been written, so an unlisted category leaves no gap:
// "range", an unlisted one and "poison" give "远程 毒".
std::string category_text(const std::vector<std::string>& weapon_type) {
  std::string cats;
  for (const std::string& t : weapon_type) {
    const char* zh = lookup(kCategories, t);
    if (!zh) continue;
    if (!cats.empty()) cats += " ";
    cats += zh;
  }
  return cats;
}

// A break can fall between any two characters, not just at spaces. With 4 units, "ab包c" uses 1, 2
// and 4, then "c" would make 5, so the result is "ab包", a line break and "c".
std::string wrap_text(const std::string& text, int units) {
  // Wide characters count two units, narrow ones one; a line breaks before it would pass.
  std::string out;
  int used = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // A byte that starts no known sequence counts as one, so the loop always advances.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 1;
    if (text[i] == '\n') {
      out += '\n';
      used = 0;
      ++i;
      continue;
    }
    const int w = len == 1 ? 1 : 2;
    // Testing `used > 0` keeps a character wider than the whole limit from leaving an empty line
    // before it.
    if (used + w > units && used > 0) {
      out += '\n';
      used = 0;
    }
    out.append(text, i, len);
    used += w;
    i += len;
  }
  return out;
}

eng::Color tip_rarity_color(int rarity) {
  static constexpr eng::Color kColors[] = {
      {0xf9 / 255.0f, 0xf5 / 255.0f, 0xf1 / 255.0f, 1}, {0x2f / 255.0f, 0xa7 / 255.0f, 0xf1 / 255.0f, 1},
      {0xcd / 255.0f, 0x41 / 255.0f, 0xe5 / 255.0f, 1}, {0xec / 255.0f, 0xad / 255.0f, 0x4b / 255.0f, 1},
      {0xe9 / 255.0f, 0x0b / 255.0f, 0x39 / 255.0f, 1}, {0xa0 / 255.0f, 0x4d / 255.0f, 0x1f / 255.0f, 1},
  };
  return kColors[std::clamp(rarity, 1, 6) - 1];
}

// With 3 pieces of a suit of 5 the count reads "(3/5)"; a tier at 3 is marked reached and one at 4
// is not. Piece counts that have no tier are left out.
void fill_suit_tip(ItemTip& tip, const std::string& suit_id, int count) {
  Services* s = services_if_any();
  const SuitCfg* suit = s ? s->setting().suits.find(suit_id) : nullptr;
  if (!suit) {
    // A piece naming a suit that no row has shows no suit block rather than a wrong one.
    tip.has_suit = false;
    return;
  }
  tip.has_suit = true;
  tip.suit_name = suit->desc;
  tip.suit_count = eng::cat("(", count, "/", suit->max_count, ")");
  tip.tiers.clear();
  for (int n = SuitCfg::kFirstTier; n <= std::min(suit->max_count, SuitCfg::kLastTier); ++n) {
    const SuitTier* t = suit->tier(n);
    if (!t) continue;
    tip.tiers.push_back({n, eng::cat("(", n, "):"), t->desc, count >= n});
  }
}

ItemTip item_tip(const ItemSlotData& data) {
  ItemTip tip;
  Services* s = services_if_any();
  const ItemCfg* cfg = data.cfg;
  // A record without its row is looked up by id. If that fails too, the tip carries just the name
  // or id and a notice that there is no data.
  if (!cfg && s) cfg = s->setting().item_cfg.find(data.id);
  if (!cfg) {
    tip.name = data.name.empty() ? data.id : data.name;
    tip.desc = "没有这件物品的数据";
    return tip;
  }
  const Row& row = cfg->row();
  // A name or description set in the record takes precedence over the row's text.
  tip.name = !data.name.empty() ? data.name : text_of(row, "name");
  tip.name_color = tip_rarity_color(cfg->rarity);
  tip.desc = !data.desc.empty() ? data.desc : text_of(row, "desc");
  if (tip.desc.empty()) tip.desc = kNoDesc;
  DataService& ds = s->data_service();
  C_RoleAttr* hero = combat::find<C_RoleAttr>(ds.p_entity_id);
  if (cfg->item_type == ItemType::weapon) {
    // A weapon needs a second row, found under the item's id; without it the tip has no attribute
    // lines.
    if (const WeaponCfg* w = s->setting().weapons.find(cfg->item_id)) add_weapon_lines(tip, *w, row, hero);
  } else {
    const Json* attrs = cell_of(row, "attr");
    for (const AttrLineData& line : parse_treasure_attr(attrs ? *attrs : Json::object())) {
      tip.lines.push_back({line.title, line.desc, line.origin_value, {}});
    }
  }
  const std::string suit_id = text_of(row, "suit_id");
  if (!suit_id.empty()) {
    // The count stays 0 when the dictionary doesn't list the suit, and the suit block is still
    // filled in.
    int count = 0;
    for (const auto& [id, n] : ds.get_suit_dic()) {
      if (id == suit_id) count = n;
    }
    fill_suit_tip(tip, suit_id, count);
  }
  return tip;
}

// The fourth field of each line carries the attribute's explanation, which item lines leave empty.
ItemTip role_tip(const AttrDisplay& attrs, const std::string& name, const std::string& desc) {
  ItemTip tip;
  tip.name = name;
  tip.name_color = kHeroNameColor;
  tip.desc = desc;
  for (const auto& [field, e] : attrs) tip.lines.push_back({e.title, e.value, e.origin_value, e.tips});
  return tip;
}

// --- the panel

AttrTipsPanel::AttrTipsPanel(std::string name, bool flip) : eng::Control(std::move(name)), flip_(flip) {
  set_mouse_filter(eng::MouseFilter::ignore);
  set_size({kWidth, 200});
  hide();
}

void AttrTipsPanel::move_to(eng::Vec2 point) {
  // The pointer's centre lands on the point: the pointer sits on the panel's top edge, at
  // its left end (its right end when flipped).
  const eng::Vec2 pointer{flip_ ? kWidth - 40 : 40, 0};
  // For a point of (500, 350) the panel's corner goes to (460, 350), or to x = 540 - kWidth when
  // flipped.
  target_ = point - pointer;
  // The old glide is stopped before either branch, since one left over from before the panel was
  // hidden would pull it away from the position set directly below.
  if (glide_) glide_->kill();
  glide_.reset();
  if (!visible()) {
    set_position(target_);
    show();
    return;
  }
  glide_ = create_tween();
  glide_->set_trans(eng::Trans::Quart).set_ease(eng::Ease::Out);
  glide_->tween_property<eng::Vec2>(
      this, [this] { return position(); }, [this](eng::Vec2 p) { set_position(p); }, target_, kGlideSeconds);
}

// Wrapping must come before set_size, because content_height counts the wrapped lines.
void AttrTipsPanel::show_tip(ItemTip tip) {
  tip_ = std::move(tip);
  desc_lines_ = wrap_text(tip_.desc, kDescUnits);
  tier_lines_.clear();
  for (const TipTier& t : tip_.tiers) tier_lines_.push_back(wrap_text(t.text, kTierUnits));
  set_size({kWidth, content_height()});
}

void AttrTipsPanel::display(const ItemSlotData& data, eng::Vec2 show_position) {
  move_to(show_position);
  // The content is that of the latest request, whatever glide is under way.
  show_tip(item_tip(data));
}

void AttrTipsPanel::display_role_attr(const AttrDisplay& attrs, const std::string& cname, const std::string& cdesc,
                                      eng::Vec2 show_position) {
  move_to(show_position);
  show_tip(role_tip(attrs, cname, cdesc));
}

// A one-line description with three attribute lines takes 66 + 34 + 10 + 120 = 230, plus kGap. The
// 76 for a suit is the 20, 12 and 44 that _draw steps through around the suit's heading.
double AttrTipsPanel::content_height() const {
  double h = 66 + 34.0 * lines_of(desc_lines_) + 10 + 40.0 * tip_.lines.size() + kGap;
  if (tip_.has_suit) {
    h += 76;
    for (const std::string& t : tier_lines_) h += 30.0 * lines_of(t) + 12;
  }
  return h;
}

void AttrTipsPanel::_draw(eng::Canvas& c) {
  const double w = size().x;
  c.draw_rect({{0, 0}, size()}, {0.08f, 0.07f, 0.1f, 0.94f});
  c.draw_rect_outline({{0, 0}, size()}, {0.9f, 0.85f, 0.7f, 0.6f}, 3.0);
  // The pointer.
  const double px = flip_ ? w - 40 : 40;
  // The base sits 40 from the panel's end, the same offset move_to uses, and the tip reaches 18
  // above the top edge, outside the panel's own rectangle.
  const eng::Vec2 tri[] = {{px - 14, 0}, {px + 14, 0}, {px, -18}};
  c.draw_polygon(tri, {0.9f, 0.85f, 0.7f, 0.9f});
  double y = 16;
  c.draw_text({20, y}, tip_.name, 34, tip_.name_color);
  y += 50;
  c.draw_text({20, y}, desc_lines_, 24, {0.8f, 0.8f, 0.8f, 1});
  y += 34.0 * lines_of(desc_lines_) + 10;
  for (const TipLine& l : tip_.lines) {
    c.draw_text({20, y}, l.title, 26, {0.95f, 0.95f, 0.95f, 1});
    if (!l.value.empty()) c.draw_text({w - 20, y}, l.value, 26, {1, 0.85f, 0.4f, 1}, eng::HAlign::right);
    y += 40;
  }
  if (!tip_.has_suit) return;
  y += 20;
  c.draw_line({20, y}, {w - 20, y}, {1, 1, 1, 0.3f}, 2);
  y += 12;
  c.draw_text({20, y}, tip_.suit_name, 28, kTierReached);
  c.draw_text({w - 20, y}, tip_.suit_count, 28, {0.95f, 0.95f, 0.95f, 1}, eng::HAlign::right);
  y += 44;
  for (size_t i = 0; i < tip_.tiers.size(); ++i) {
    const TipTier& t = tip_.tiers[i];
    const eng::Color col = t.reached ? kTierReached : kTierNotReached;
    c.draw_text({20, y}, t.title, 22, col);
    // tier_lines_ runs parallel to the tiers. The step below grows with the wrapped text: a tier
    // of two lines takes 2 * 30 + 12 = 72.
    const std::string& text = i < tier_lines_.size() ? tier_lines_[i] : t.text;
    c.draw_text({70, y}, text, 22, col);
    y += 30.0 * lines_of(text) + 12;
  }
}

}  // namespace kel
