/*
 * Draws items as tiles and turns clicks, the accept and select actions and focus changes into
 * signals; no item data is changed here. Input enters through _gui_input, which opens or closes
 * the pop-up and raises or withdraws tooltip requests. A pop-up button then emits a sell, merge or
 * exchange signal and closes the pop-up. The toggled flag ties these together: it decides whether
 * a click opens or closes, and whether a select press may ask for a tooltip.
 */
#include "game/ui/item_slots.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/combat/combat_context.h"
#include "game/core/input_service.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/run/shop_util.h"
#include "game/tables/row_access.h"
#include "game/view/box.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// Indexed by the SlotType value, so the order must follow that enum: CAP is 1 and gives "帽".
constexpr const char* kSlotLabels[] = {"包", "帽", "镜", "衣", "左", "右", "腰", "鞋"};

void ui_sound(const char* name) {
  if (Services* s = services_if_any()) s->music_res().ui_sound_play(name);
}

// The first character (UTF-8) of a text.
std::string first_char(const std::string& s) {
  if (s.empty()) return "?";
  // The UTF-8 lead byte gives the length: "包" starts with 0xE5, and 0xE5 >> 4 is 0xE, so three
  // bytes are taken. The min keeps a cut-off sequence within the string.
  const unsigned char b = static_cast<unsigned char>(s[0]);
  const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : 4;
  return s.substr(0, std::min(len, s.size()));
}

// Rows are 64 apart and 58 high, which leaves a gap of 6. Focus starts switched off;
// WeaponSlot::set_ring turns it on for the buttons it offers.
eng::Button* popup_button(eng::Control* parent, const char* name, const char* text, int row) {
  auto* b = parent->make_child<eng::Button>(name, text);
  b->set_rect({{0, row * 64.0}, {150, 58}});
  b->set_focus_mode(eng::FocusMode::none);
  return b;
}

bool is_click(const eng::GuiEvent& e) { return e.is_pointer_press() || e.is_action_pressed(eng::UiAction::accept); }
bool is_tip_press(const eng::GuiEvent& e) { return e.is_action_pressed(eng::UiAction::select); }
bool is_tip_release(const eng::GuiEvent& e) { return e.is_action_released(eng::UiAction::select); }

}  // namespace

// Only the hands have a part name of their own here; for other types WeaponSlot::part relies on
// the item's row.
const char* slot_of(SlotType t) {
  if (t == SlotType::HANDL) return "l";
  if (t == SlotType::HANDR) return "r";
  return "";
}

void draw_item_tile(eng::Canvas& c, const eng::Rect2& r, const ItemSlotData* data, bool focused) {
  if (focused) c.draw_rect({r.position - eng::Vec2{6, 6}, r.size + eng::Vec2{12, 12}}, {1, 1, 0.6f, 0.5f});
  if (!data) {
    c.draw_rect(r, {0.18f, 0.18f, 0.2f, 0.9f});
    c.draw_rect_outline(r, {0.45f, 0.45f, 0.5f, 1}, 3);
    return;
  }
  const eng::Color frame = rarity_color(data->rarity);
  c.draw_rect(r, {frame.r * 0.35f, frame.g * 0.35f, frame.b * 0.35f, 0.95f});
  c.draw_rect_outline(r, frame, 5);
  const std::string name = data->cfg ? text_of(data->cfg->row(), "name") : data->id;
  c.draw_text(r.position + r.size * 0.5, first_char(name), static_cast<int>(r.size.y * 0.45), {1, 1, 1, 1},
              eng::HAlign::center, eng::VAlign::center);
}

// --- TreasureSlot

TreasureSlot::TreasureSlot(std::string name) : eng::Control(std::move(name)) {
  set_size({kSize, kSize});
  set_mouse_filter(eng::MouseFilter::stop);
  set_focus_mode(eng::FocusMode::all);
  sell_container_ = make_child<eng::Control>("SellContainer");
  sell_container_->set_rect({{0, kSize + 6}, {150, 130}});
  sell_button_ = popup_button(sell_container_, "SellButton", "出售 0", 0);
  auto* close = popup_button(sell_container_, "CloseButton", "关闭", 1);
  sell_button_->pressed.connect(this, [this] {
    if (data_) teasure_sell.emit(data_->id);
    close_sell();
  });
  close->pressed.connect(this, [this] { close_sell(); });
  sell_container_->hide();
}

void TreasureSlot::set_treasure(const ItemSlotData& data) {
  data_ = data;
  // Rarity 3 becomes index 2, which is L3. Values outside 1 to 6 are clamped first, so 0 gives L1
  // and 9 gives L6.
  quality = static_cast<Quality>(std::clamp(data.rarity, 1, 6) - 1);
  if (data.cfg && int_of(data.cfg->row(), "can_sell") > 0) {
    is_can_sell = true;
    sell_texts = {"出售", number_text(real_of(data.cfg->row(), "sell_price"))};
    sell_button_->set_text(sell_texts[0] + " " + sell_texts[1]);
  }
}

// Bottom centre of the tile in global coordinates: a tile at (300, 200) gives (375, 350).
eng::Vec2 TreasureSlot::marker() const { return global_position() + eng::Vec2{kSize * 0.5, kSize}; }

void TreasureSlot::close_sell() {
  sell_container_->hide();
  toggled = false;
}

bool TreasureSlot::_gui_input(const eng::GuiEvent& e) {
  if (is_click(e)) {
    // A tile that is empty or can't be sold leaves the click unconsumed.
    if (!data_ || !is_can_sell) return false;
    if (toggled) {
      close_sell();
    } else {
      toggled = true;
      sell_container_->show();
      // The tooltip is withdrawn as the pop-up opens, and a select press won't bring it back until
      // close_sell clears toggled.
      tooltip_denied.emit();
    }
    return true;
  }
  if (is_tip_press(e)) {
    if (data_ && !toggled) tooltip_requested.emit(*data_, marker());
    return true;
  }
  if (is_tip_release(e)) {
    tooltip_denied.emit();
    return true;
  }
  return false;
}

void TreasureSlot::_focus_changed(bool f) {
  focused = f;
  if (f && data_) {
    tooltip_requested.emit(*data_, marker());
  } else if (!f) {
    tooltip_denied.emit();
  }
}

void TreasureSlot::_draw(eng::Canvas& c) {
  draw_item_tile(c, {{0, 0}, size()}, data_ ? &*data_ : nullptr, focused);
  if (!data_) return;
  if (data_->count > 0) {
    c.draw_text({kSize - 10, kSize - 8}, std::to_string(data_->count), 30, {1, 1, 1, 1}, eng::HAlign::right,
                eng::VAlign::bottom);
  }
  if (data_->show_type_brand && data_->cfg) {
    static constexpr const char* kBadges[] = {"武", "装", "饰", "敌"};
    c.draw_circle({20, 20}, 18, {0.1f, 0.1f, 0.1f, 0.9f});
    c.draw_text({20, 20}, kBadges[static_cast<int>(data_->cfg->item_type)], 22, {1, 0.9f, 0.5f, 1},
                eng::HAlign::center, eng::VAlign::center);
  }
}

// --- WeaponSlot

WeaponSlot::WeaponSlot(std::string name, SlotType type) : eng::Control(std::move(name)), slot_type(type) {
  set_size({kSize, kSize});
  set_pivot_offset({kSize * 0.5, kSize * 0.5});
  set_mouse_filter(eng::MouseFilter::stop);
  set_focus_mode(eng::FocusMode::all);
  sell_container_ = make_child<eng::Control>("SellContainer");
  sell_container_->set_rect({{0, kSize + 6}, {150, 64 * 6}});
  int row = 0;
  for (const auto& [n, t] : {std::pair{"CloseButton", "关闭"}, {"SellButton", "出售 100"}, {"MergeButton", "合成"},
                             {"ExchangeButton", "更换"}, {"ExchangeLButton", "换左手"}, {"ExchangeRButton", "换右手"}}) {
    // All six buttons exist from the start but stay hidden. set_ring shows those that fit the item
    // and moves them into consecutive rows, so the row given here is provisional.
    popup_button(sell_container_, n, t, row++)->hide();
  }
  button("CloseButton")->pressed.connect(this, [this] { close_sell(); });
  button("SellButton")->pressed.connect(this, [this] { act("sell"); });
  button("MergeButton")->pressed.connect(this, [this] { act("merge"); });
  button("ExchangeButton")->pressed.connect(this, [this] { act("exchange"); });
  button("ExchangeLButton")->pressed.connect(this, [this] { act("l"); });
  button("ExchangeRButton")->pressed.connect(this, [this] { act("r"); });
  sell_container_->hide();
}

eng::Button* WeaponSlot::button(const char* name) const {
  return dynamic_cast<eng::Button*>(sell_container_->find_child(name));
}

// The item's own slot wins and the place's type is the fallback. A hand whose item row names no
// slot gives "l" or "r"; a bag place of type NO then gives "".
std::string WeaponSlot::part() const {
  if (data_ && data_->cfg) {
    const std::string slot = text_of(data_->cfg->row(), "slot");
    if (!slot.empty()) return slot;
  }
  return slot_of(slot_type);
}

void WeaponSlot::set_weapon(const std::optional<ItemSlotData>& data) {
  data_ = data;
  if (!data_ || !data_->cfg) {
    max_label_shown_ = false;
    return;
  }
  const Row& row = data_->cfg->row();
  // The price is rounded down before formatting, so 12.9 becomes 12.
  button("SellButton")->set_text("出售 " + number_text(std::floor(real_of(row, "sell_price"))));
  // An empty next_item_id means there is no higher grade to merge into, which _draw marks with
  // "MAX".
  max_label_shown_ = text_of(row, "next_item_id").empty();
}

eng::Vec2 WeaponSlot::marker() const { return global_position() + eng::Vec2{kSize * 0.5, kSize}; }

void WeaponSlot::set_ring(std::vector<eng::Button*> ring) {
  // Closing hides only the container, so the previous ring's buttons are still marked as shown.
  // Without this loop, a place whose bag weapon gave way to armour would keep showing the hand
  // buttons.
  for (eng::Button* b : ring_) b->hide();
  ring_ = std::move(ring);
  for (size_t i = 0; i < ring_.size(); ++i) {
    eng::Button* b = ring_[i];
    b->show();
    b->set_position({0, 64.0 * i});
    b->set_focus_mode(eng::FocusMode::all);
    if (i > 0) {
      b->set_focus_neighbor(eng::Side::bottom, ring_[i - 1]);
      ring_[i - 1]->set_focus_neighbor(eng::Side::top, b);
    }
  }
  if (ring_.size() > 1) {
    ring_.back()->set_focus_neighbor(eng::Side::top, ring_.front());
    ring_.front()->set_focus_neighbor(eng::Side::bottom, ring_.back());
  }
}

// Needs data_ to be set, which _gui_input checks. The close comes before the battle test, so an
// open pop-up can still be closed during a battle, though none can be opened.
void WeaponSlot::click() {
  if (toggled) {
    close_sell();
    return;
  }
  // Items are rearranged only between stages.
  if (combat::battle_on()) return;
  toggled = true;
  if (!bag_index) {
    eng::Button* merge = button("MergeButton");
    Services* s = services_if_any();
    merge->set_disabled(!(s && EquipUtil::is_can_bag_merge(part(), s->data_service().p_entity_id)));
    set_ring({button("CloseButton"), merge, button("SellButton")});
  } else if (data_->cfg && data_->cfg->item_type == ItemType::weapon) {
    // A bag weapon can go to either hand and so gets two exchange buttons; other bag items go to
    // the part their row names.
    set_ring({button("CloseButton"), button("ExchangeRButton"), button("ExchangeLButton"), button("SellButton")});
  } else {
    set_ring({button("CloseButton"), button("ExchangeButton"), button("SellButton")});
  }
  sell_container_->show();
  sell_ui_show.emit(this);
  // The call runs later, when the button may be gone, so it goes through a checked reference.
  eng::NodeRef<eng::Button> close(button("CloseButton"));
  call_deferred([close] {
    if (eng::Button* b = close.get()) b->grab_focus();
  });
  tooltip_requested.emit(*data_, marker());
}

// `which` is "sell", "merge", "exchange" or a hand, "l" or "r". A bag item is reported by its
// index, a worn one by its part.
void WeaponSlot::act(const char* which) {
  const std::string w = which;
  if (w == "sell") {
    if (bag_index) {
      weapon_sell_bag.emit(*bag_index);
    } else {
      weapon_sell.emit(part());
    }
  } else if (w == "merge") {
    item_merge.emit(part());
  } else if (bag_index) {
    // From bag place 2, "r" emits ("r", 2), while "exchange" on an item whose slot is "hat" emits
    // ("hat", 2).
    equip_exchange.emit(w == "exchange" ? part() : w, *bag_index);
  }
  close_sell();
  ui_sound("click");
}

void WeaponSlot::close_sell() {
  // Without this guard, closing a place that is already closed would play the sound and pull the
  // focus to it.
  if (!toggled) return;
  tooltip_denied.emit();
  sell_container_->hide();
  toggled = false;
  ui_sound("click");
  for (eng::Button* b : ring_) {
    if (b == button("MergeButton")) continue;
    b->set_focus_neighbor(eng::Side::top, nullptr);
    b->set_focus_neighbor(eng::Side::bottom, nullptr);
    b->set_focus_mode(eng::FocusMode::none);
  }
  // Focus goes back to the tile because the pop-up that held it is now hidden. The reference
  // covers a slot destroyed before the deferred call runs.
  eng::NodeRef<WeaponSlot> self(this);
  call_deferred([self] {
    if (WeaponSlot* s = self.get()) s->grab_focus();
  });
}

void WeaponSlot::shake() {
  // A shake still running is stopped first, or two tweens would write the rotation together. The
  // last target below, 0.0, leaves the tile straight even after an interrupted shake.
  if (shake_) shake_->kill();
  shake_ = create_tween();
  for (double r : {0.12, -0.12, 0.08, -0.08, 0.0}) {
    shake_->tween_property<double>(
        this, [this] { return rotation(); }, [this](double v) { set_rotation(v); }, r, 0.05);
  }
}

bool WeaponSlot::_gui_input(const eng::GuiEvent& e) {
  // An empty place takes no input at all, which is what lets click and the requests below
  // dereference data_.
  if (!data_) return false;
  bool used = false;
  if (is_click(e)) {
    click();
    used = true;
  } else if (is_tip_press(e)) {
    if (!toggled) tooltip_requested.emit(*data_, marker());
    used = true;
  } else if (is_tip_release(e)) {
    tooltip_denied.emit();
    used = true;
  }
  if (used) ui_sound("hover");
  return used;
}

void WeaponSlot::_focus_changed(bool f) {
  // An open pop-up moves the focus to its close button; toggled keeps the tile highlighted
  // meanwhile.
  focused = f || toggled;
  if (f) {
    InputService* in = input_service();
    if (in && in->using_gamepad) weapon_focused.emit(this);
  }
}

void WeaponSlot::_draw(eng::Canvas& c) {
  const eng::Rect2 r{{0, 0}, size()};
  draw_item_tile(c, r, data_ ? &*data_ : nullptr, focused);
  if (!data_) {
    c.draw_text(r.position + r.size * 0.5, kSlotLabels[static_cast<int>(slot_type)], 40, {0.6f, 0.6f, 0.65f, 1},
                eng::HAlign::center, eng::VAlign::center);
    return;
  }
  if (max_label_shown_) c.draw_text({kSize - 8, 6}, "MAX", 22, {1, 0.85f, 0.3f, 1}, eng::HAlign::right);
}

}  // namespace kel
