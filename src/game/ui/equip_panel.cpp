/*
 * Shows what the hero wears and carries, with attributes, treasures and tooltips, and passes the
 * player's sales, merges and exchanges to the data service. The constructor creates the fixed
 * slots and wire() connects their signals; setup() then reads the hero's name, and update_all()
 * fills the panel from the service. Worn and bag slots are refilled in place, while attribute
 * lines and treasure slots are thrown away and rebuilt on each refresh. Item tooltips use one of
 * two mirrored panels, and attribute lines share a single popup.
 */
#include "game/ui/equip_panel.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kLineHeight = 46;
constexpr double kTooltipDrop = 20;

// The worn places: node name, part, slot type, position on the sheet.
struct Place {
  const char* node;
  const char* part;
  SlotType type;
  eng::Vec2 at;
};
// Entry i describes weapon_slots_[i], so the order matters: display_attrs() relies on index 3
// being the right hand. The part names are compared with the slot names of items, and
// on_slot_occupied() needs "l" and "r" to exist.
constexpr Place kPlaces[] = {
    {"WeaponSlot1", "glass", SlotType::GLASS, {40, 120}}, {"WeaponSlot2", "hat", SlotType::CAP, {200, 120}},
    {"WeaponSlot3", "l", SlotType::HANDL, {40, 290}},     {"WeaponSlot4", "r", SlotType::HANDR, {360, 290}},
    {"WeaponSlot5", "waist", SlotType::WAIST, {40, 460}}, {"WeaponSlot6", "body", SlotType::CLOTH, {360, 120}},
    {"WeaponSlot7", "shoe", SlotType::SHOE, {360, 460}},
};

// queue_free() removes the node later, so it is hidden at once; otherwise the old lines could
// still be drawn over their replacements.
void retire(eng::Node* n) {
  if (auto* c = eng::control_of(n)) c->hide();
  n->queue_free();
}

}  // namespace

// --- AttrLine

AttrLine::AttrLine(std::string t, std::string d, std::string tp, double v)
    : eng::Control("AttrLine"), title(std::move(t)), desc(std::move(d)), tips(std::move(tp)), origin_value(v) {
  set_size({460, kLineHeight});
  set_focus_mode(eng::FocusMode::all);
  set_mouse_filter(eng::MouseFilter::stop);
}

void AttrLine::_focus_changed(bool f) {
  if (f) {
    focused.emit(this, title, tips);
  } else {
    unfocused.emit(this, title, tips);
  }
}

// Hovering raises the same two signals as focus, so the popup serves mouse and keyboard alike.
void AttrLine::_hover_changed(bool h) { _focus_changed(h); }

void AttrLine::_draw(eng::Canvas& c) {
  if (has_focus()) c.draw_rect({{0, 0}, size()}, {1, 1, 1, 0.12f});
  // The colour follows the sign of origin_value, not the text shown: red below zero, green above,
  // grey at zero.
  const eng::Color value_color = origin_value < 0 ? eng::Color{1, 0.35f, 0.35f, 1}
                                 : origin_value > 0 ? eng::Color{0.55f, 1, 0.4f, 1}
                                                    : eng::Color{0.9f, 0.9f, 0.9f, 1};
  c.draw_text({8, size().y * 0.5}, title, 26, {0.92f, 0.92f, 0.92f, 1}, eng::HAlign::left, eng::VAlign::center);
  c.draw_text({size().x - 8, size().y * 0.5}, desc, 26, value_color, eng::HAlign::right, eng::VAlign::center);
}

// --- AttrPop

AttrPop::AttrPop() : eng::Control("AttrPop") {
  set_size({420, 180});
  set_mouse_filter(eng::MouseFilter::ignore);
  hide();
}

// Works in screen coordinates and opens the popup towards the middle of a 1080 by 1920 screen. For
// a 420 by 180 popup, an asker at (580, 1200) gives (580 - 420, 1200 - 180 - 10) = (160, 1010),
// while one at (300, 400) gives (300, 440).
eng::Vec2 AttrPop::place(eng::Vec2 p, eng::Vec2 size) {
  return {p.x > 540 ? p.x - size.x : p.x, p.y > 960 ? p.y - size.y - 10 : p.y + 40};
}

void AttrPop::display(eng::Control* from, const std::string& title, const std::string& desc) {
  title_ = title;
  desc_ = wrap_text(desc, 30);
  show();
  eng::NodeRef<eng::Control> asker(from);
  eng::NodeRef<AttrPop> self(this);
  // The text is set at once but the position only in the deferred call. By then a refresh may have
  // removed the line that asked, so both nodes are held by reference and checked.
  call_deferred([asker, self] {
    AttrPop* pop = self.get();
    eng::Control* f = asker.get();
    if (!pop || !f) return;
    const eng::Vec2 at = place(f->global_position(), pop->size());
    const eng::Control* parent = parent_control(pop);
    // place() answers in screen coordinates, while set_position() counts from the parent.
    pop->set_position(parent ? parent->to_local(at) : at);
  });
}

void AttrPop::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size()}, {0.05f, 0.05f, 0.08f, 0.95f});
  c.draw_rect_outline({{0, 0}, size()}, {0.9f, 0.8f, 0.5f, 0.8f}, 2);
  c.draw_text({14, 12}, title_, 28, {1, 0.85f, 0.4f, 1});
  c.draw_text({14, 54}, desc_, 22, {0.9f, 0.9f, 0.9f, 1});
}

// --- EquipPanel

EquipPanel::EquipPanel() : eng::Control("EquipPanel") {
  set_size({1080, 1000});
  set_mouse_filter(eng::MouseFilter::stop);
  figure_anchor_ = make_child<eng::Control>("FigureAnchor");
  figure_anchor_->set_position({270, 420});
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    WeaponSlot* w = make_child<WeaponSlot>(kPlaces[i].node, kPlaces[i].type);
    w->set_position(kPlaces[i].at);
    weapon_slots_[i] = w;
    wire(w, false);
  }
  for (int i = 0; i < 4; ++i) {
    WeaponSlot* b = make_child<WeaponSlot>(eng::cat("BagSlot", i + 1));
    // Four bag slots at x 40, 200, 360 and 520.
    b->set_position({40 + 160.0 * i, 640});
    b->bag_index = i;
    bag_slots_[i] = b;
    wire(b, true);
  }
  attr_list_ = make_child<eng::Control>("AttrList");
  attr_list_->set_position({580, 110});
  treasure_list_ = make_child<eng::Control>("TreasureListContainer");
  treasure_list_->set_position({40, 830});
  desc_button_ = make_child<eng::Button>("CharacterDescButton", "英雄");
  desc_button_->set_rect({{40, 30}, {120, 60}});
  // The hero's description shows only while the button is held down.
  desc_button_->button_down.connect(this, [this] { display_role_attr(); });
  desc_button_->button_up.connect(this, [this] { close_tooltip(); });
  attr_pop_ = make_child<AttrPop>();
  tips_ = make_child<AttrTipsPanel>("AttrTipsPanel", false);
  tips_flip_ = make_child<AttrTipsPanel>("AttrTipsPanelFlip", true);
  if (Services* s = services_if_any()) {
    // Unlike the connections above, this one names no owner; it is held through occupied_conn_
    // instead.
    occupied_conn_ = s->event_bus().slot_occupied.connect([this](std::string id) { on_slot_occupied(id); });
  }
}

// Called once per slot, from the constructor; a second call would connect the handlers twice and
// could sell twice on one click. `bag` decides whether the slot reports by bag index or by part
// name.
void EquipPanel::wire(WeaponSlot* slot, bool bag) {
  slot->tooltip_requested.connect(this, [this](ItemSlotData d, eng::Vec2 p) { show_tooltip(d, p); });
  slot->tooltip_denied.connect(this, [this] { close_tooltip(); });
  DataService* data = services_if_any() ? &services_if_any()->data_service() : nullptr;
  // Without services the slot still shows tooltips, but selling, merging and exchanging stay
  // unconnected, even if services appear later. The handlers below keep this raw pointer, so the
  // data service must outlive the panel's connections.
  if (!data) return;
  if (bag) {
    slot->weapon_sell_bag.connect(this, [data](int index) { data->sell_bag(index); });
    slot->equip_exchange.connect(this, [data](std::string part, int index) { data->equip_exchange(part, index); });
  } else {
    slot->weapon_sell.connect(this, [data](std::string part) { data->sell_equip(part); });
    slot->item_merge.connect(this, [data](std::string part) { data->item_merge(part); });
    // Focusing a worn place closes the sale prompts of the other worn places only; opening a
    // prompt, handled below, closes those of the bag as well.
    slot->weapon_focused.connect(this, [this](WeaponSlot* from) {
      for (WeaponSlot* w : weapon_slots_) {
        if (w != from) w->close_sell();
      }
    });
  }
  slot->sell_ui_show.connect(this, [this](WeaponSlot* from) {
    for (WeaponSlot* w : weapon_slots_) {
      if (w != from) w->close_sell();
    }
    for (WeaponSlot* w : bag_slots_) {
      if (w != from) w->close_sell();
    }
  });
}

// The id is stored even when the lookups fail; with no services or no attributes the name stays as
// it was, and an unknown character clears it.
void EquipPanel::setup(eng::EntityId player) {
  entity_id_ = player;
  Services* s = services_if_any();
  C_RoleAttr* attr = combat::find<C_RoleAttr>(player);
  if (!s || !attr) return;
  // Table keys are texts, so the number is cut to a whole one first: 1001.0 must become "1001",
  // where to_string on a double would give "1001.000000".
  const std::string key = std::to_string(static_cast<long long>(attr->get_attr(Attr::character_id)));
  const CharacterCfg* row = s->setting().characters.find(RowKey(key));
  character_name_ = row ? row->name : std::string();
}

void EquipPanel::update_all() {
  display_attrs();
  display_treasures();
  display_equips();
  eng::NodeRef<eng::Control> anchor(figure_anchor_);
  // Runs after the current call, so the anchor is held by reference and the services are fetched
  // again.
  call_deferred([anchor] {
    Services* s = services_if_any();
    if (s && anchor.get()) s->data_service().move_character_to(anchor.get(), true);
  });
}

void EquipPanel::update_attrs() {
  // A hidden panel skips the work, so it needs update_all() when it is shown again.
  if (visible()) display_attrs();
}

void EquipPanel::display_attrs() {
  Services* s = services_if_any();
  // Returns before anything is retired: with no player entity the previous lines stay on the
  // panel.
  if (!s || s->data_service().p_entity_id == eng::kNoEntity) return;
  for (AttrLine* l : attr_lines_) retire(l);
  attr_lines_.clear();
  double y = 0;
  for (const auto& [field, e] : s->data_service().get_role_attrs()) {
    AttrLine* line = attr_list_->make_child<AttrLine>(e.title, e.value, e.tips, e.origin_value);
    line->set_position({0, y});
    y += kLineHeight;
    line->focused.connect(this, [this](AttrLine* l, std::string t, std::string d) { attr_pop_->display(l, t, d); });
    line->unfocused.connect(this, [this](AttrLine*, std::string, std::string) { attr_pop_->close(); });
    // The right-hand place at x 360 is the neighbour of the list at x 580, so left and right from
    // a line both lead there.
    line->set_focus_neighbor(eng::Side::left, weapon_slots_[3]);
    line->set_focus_neighbor(eng::Side::right, weapon_slots_[3]);
    attr_lines_.push_back(line);
  }
  // Set again on each rebuild, because the line it pointed to before has just been retired.
  if (!attr_lines_.empty()) weapon_slots_[3]->set_focus_neighbor(eng::Side::right, attr_lines_.front());
}

void EquipPanel::display_treasures() {
  Services* s = services_if_any();
  // Old slots go before the services check, so without services the list ends up empty, unlike the
  // attribute lines.
  for (TreasureSlot* t : treasure_slots_) retire(t);
  treasure_slots_.clear();
  if (!s) return;
  double x = 0;
  for (const ItemSlotData& entry : s->data_service().get_treasure_list()) {
    TreasureSlot* t = treasure_list_->make_child<TreasureSlot>();
    t->set_scale({0.6, 0.6});
    t->set_position({x, 0});
    // Positions are not scaled with the slot, so the step is the shrunken width plus a gap of 8.
    x += TreasureSlot::kSize * 0.6 + 8;
    t->set_treasure(entry);
    t->tooltip_requested.connect(this, [this](ItemSlotData d, eng::Vec2 p) { show_tooltip(d, p); });
    t->tooltip_denied.connect(this, [this] { close_tooltip(); });
    t->teasure_sell.connect(this, [](std::string id) {
      if (Services* sv = services_if_any()) sv->data_service().sell_treasure(id);
    });
    treasure_slots_.push_back(t);
  }
}

void EquipPanel::display_equips() {
  Services* s = services_if_any();
  if (!s) return;
  const EquipList list = s->data_service().get_equip_list();
  // Prompts close before the contents change, so that none stays open over a different item.
  for (WeaponSlot* w : weapon_slots_) w->close_sell();
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    const std::string part = kPlaces[i].part;
    // The hands have their own fields in the list; other places are looked up by slot name among
    // the equips.
    if (part == "l" || part == "r") {
      weapon_slots_[i]->set_weapon(part == "l" ? list.l : list.r);
      continue;
    }
    std::optional<ItemSlotData> worn;
    for (const ItemSlotData& e : list.equips) {
      // There is no break, so the last of several entries for one part wins. With no match `worn`
      // stays empty, which replaces whatever the place held before.
      if (e.slot == part) worn = e;
    }
    weapon_slots_[i]->set_weapon(worn);
  }
  for (size_t i = 0; i < bag_slots_.size(); ++i) {
    bag_slots_[i]->bag_index = static_cast<int>(i);
    // Indexed by slot, so the list must have an entry for each bag slot.
    bag_slots_[i]->set_weapon(list.bag[i]);
  }
}

// Returns nullptr for a part that kPlaces does not name.
WeaponSlot* EquipPanel::place_of(const std::string& part) const {
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    if (part == kPlaces[i].part) return weapon_slots_[i];
  }
  return nullptr;
}

void EquipPanel::close_pop() {
  for (WeaponSlot* w : weapon_slots_) w->_on_close_button_pressed();
  for (WeaponSlot* w : bag_slots_) w->_on_close_button_pressed();
}

void EquipPanel::close_tooltip() {
  tips_->hide();
  tips_flip_->hide();
}

void EquipPanel::show_tooltip(const ItemSlotData& data, eng::Vec2 point) {
  // `point` is a copy in screen coordinates. The side is chosen on those, and only the final
  // position is converted to the panel's own.
  point.y += kTooltipDrop;
  // Right of the middle: the normal tooltip; at the middle or left of it, the mirrored one.
  AttrTipsPanel* use = point.x > kHalfWidth ? tips_ : tips_flip_;
  AttrTipsPanel* other = use == tips_ ? tips_flip_ : tips_;
  other->hide();
  use->display(data, to_local(point));
}

// Takes the character from the challenge's initial status, not from the player entity that setup()
// reads, and falls back to "1001" when none is given there. It uses only the normal tooltip, so
// the mirrored one is hidden first.
void EquipPanel::display_role_attr() {
  Services* s = services_if_any();
  if (!s) return;
  const std::string character = text_of(s->challenge().initial_status(), "character", "1001");
  const Row* row = s->setting().character.row(RowKey(character));
  if (!row) return;
  const Json* attrs = cell_of(*row, "attr");
  tips_flip_->hide();
  const eng::Vec2 centre = desc_button_->global_position() + desc_button_->size() * 0.5;
  // A row without an "attr" cell is shown as having no attributes, by way of an empty object.
  tips_->display_role_attr(DataService::parse_role_attrs(attrs ? *attrs : Json::object()), text_of(*row, "name"),
                           text_of(*row, "desc"), to_local(centre));
}

void EquipPanel::on_slot_occupied(const std::string& item_id) {
  Services* s = services_if_any();
  const ItemCfg* cfg = s ? s->setting().item_cfg.find(item_id) : nullptr;
  if (!cfg) return;
  eng::log_info(eng::cat("slot was already weared!! ", item_id));
  if (cfg->item_type == ItemType::weapon) {
    // A weapon can go in either hand, so both shake. The results are used unchecked because
    // kPlaces contains both names.
    place_of("l")->shake();
    place_of("r")->shake();
  } else if (cfg->item_type == ItemType::equip) {
    // The slot name comes from table data and may match no place, hence the check.
    if (WeaponSlot* w = place_of(text_of(cfg->row(), "slot"))) w->shake();
  }
}

void EquipPanel::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size()}, {0.1f, 0.09f, 0.12f, 0.92f});
  c.draw_text({180, 40}, character_name_, 40, kHeroNameColor);
  // This heading and the next sit 30 above the bag slots (y 640) and the treasure list (y 830)
  // placed in the constructor; move them together.
  c.draw_text({40, 610}, "背包", 24, {0.8f, 0.8f, 0.8f, 1});
  c.draw_text({40, 800}, "道具", 24, {0.8f, 0.8f, 0.8f, 1});
}

}  // namespace kel
