/*
 * Lays out three offer columns once and refills them from the data service. A press asks the run
 * data first; after a purchase, a raise or a paid refresh, display_items clears the columns and
 * rebuilds texts, tiles and buttons. Tiles and buttons are child nodes, while the texts are kept
 * in strings per column that _draw paints. Opening goes through shown, which fills the columns
 * before it chooses the focus. Gold changes reach only the refresh button, and only while the
 * module is in the tree.
 */
#include "game/ui/popups/shop_module.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/ui/popups/item_module_support.h"
#include "game/tables/row_access.h"
#include "game/ui/item_slots.h"
#include "game/ui/item_tooltip.h"
#include "game/view/attr_display.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// With a margin of 20 and gaps of 10 the columns start at 20, 370 and 720, and the last ends at
// 1060 of 1080. The constructor and _draw each work out x this way, so both must change together
// or the texts leave their buttons.
constexpr double kColumnWidth = 340;

}  // namespace

ShopWrapper::ShopWrapper() : PopupModule("ShopWrapper") {
  set_rect({{0, 1000}, {1080, 900}});
  set_mouse_filter(eng::MouseFilter::stop);
  for (int i = 0; i < kPlaces; ++i) {
    const double x = 20 + i * (kColumnWidth + 10);
    TreasureSlot* slot = make_child<TreasureSlot>(eng::cat("TreasureSlot", i + 1));
    slot->set_position({x + (kColumnWidth - TreasureSlot::kSize) / 2, 20});
    // The half of the 1080 wide screen the point lies in picks the panel, and the other is hidden
    // so that one tip shows at a time. Both panels are made after this loop, which works because
    // the lambda captures this and reads the members when the signal comes.
    slot->tooltip_requested.connect(this, [this](ItemSlotData d, eng::Vec2 p) {
      AttrTipsPanel* use = p.x > 540 ? tips_ : tips_flip_;
      (use == tips_ ? tips_flip_ : tips_)->hide();
      use->display(d, to_local(p));
    });
    slot->tooltip_denied.connect(this, [this] {
      tips_->hide();
      tips_flip_->hide();
    });
    slots_[i] = slot;
    buy_[i] = make_child<eng::Button>(eng::cat("ButtonOKIcon", i + 1), "购买");
    buy_[i]->set_rect({{x, 660}, {kColumnWidth, 90}});
    buy_[i]->set_focus_mode(eng::FocusMode::all);
    buy_[i]->pressed.connect(this, [this, i] { on_buy(i); });
    up_[i] = make_child<eng::Button>("ButtonUp", "升级");
    up_[i]->set_rect({{x, 560}, {kColumnWidth, 80}});
    up_[i]->pressed.connect(this, [this, i] { on_up(i); });
    lock_[i] = make_child<eng::Button>(eng::cat("LockCheckButton", i + 1), "锁定");
    lock_[i]->toggle_mode = true;
    lock_[i]->set_rect({{x + kColumnWidth - 100, 20}, {100, 60}});
    lock_[i]->toggled.connect(this, [this, i](bool on) { on_lock(i, on); });
  }
  refresh_ = make_child<eng::Button>("ButtonCancelIcon", "刷新 0");
  refresh_->set_rect({{390, 780}, {300, 90}});
  refresh_->set_focus_mode(eng::FocusMode::all);
  refresh_->pressed.connect(this, [this] { on_refresh(); });
  tips_ = make_child<AttrTipsPanel>("AttrTipsPanel", false);
  tips_flip_ = make_child<AttrTipsPanel>("AttrTipsPanelFlip", true);
  hide();
}

void ShopWrapper::_enter_tree() {
  PopupModule::_enter_tree();
  if (Services* s = services_if_any()) {
    gold_conn_ = s->event_bus().gold_changed.connect([this] { update_refresh_button(); });
  }
}

void ShopWrapper::_exit_tree() {
  // Assigning an empty connection drops the old one, so gold changes no longer call a module
  // outside the tree.
  gold_conn_ = {};
  PopupModule::_exit_tree();
}

// Enables but never disables; that is on_refresh's part. With a price of 12, a button disabled at
// 10 gold stays so at 11 and comes back at 12.
void ShopWrapper::update_refresh_button() {
  DataService* d = module_data();
  if (!d) return;
  const double price = d->calc_refresh_price();
  refresh_->set_text("刷新 " + number_text(price));
  // Disabled only while the purse does not reach the price: gold coming in enables it.
  if (refresh_->disabled() && price <= d->gold()) refresh_->set_disabled(false);
}

void ShopWrapper::shown() {
  show();
  display_items();
  // Each visit starts with the button enabled, even with too little gold; the refusal comes at the
  // press.
  refresh_->set_disabled(false);
  DataService* d = module_data();
  const double discount = d ? d->get_shop_discount() : 100.0;
  // The discount is the percentage still to pay, cut to a whole number and kept as two digits: 85
  // gives "85" and 5 gives "05". At 100 or more, or without run data, there is no sign.
  if (discount < 100) {
    const int v = static_cast<int>(discount);
    discount_ = v >= 10 ? eng::cat(v / 10 % 10, v % 10) : eng::cat(0, v);
  } else {
    discount_.clear();
  }
  update_refresh_button();
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("shop");
  // Place 0 comes first if it holds an offer, then the next one that does; with none the focus
  // goes to the refresh button.
  const int first = d && !d->shop_entries().empty() && d->shop_entries()[0] ? 0 : get_next_focus_button(0);
  eng::NodeRef<eng::Button> to(first >= 0 ? buy_[first] : refresh_);
  call_deferred([to] {
    if (eng::Button* b = to.get()) b->grab_focus();
  });
}

// An empty name is what makes _draw skip a column. The tile is made transparent rather than
// hidden, and display_items sets it opaque again for an offer.
void ShopWrapper::reset_column(int i) {
  columns_[i].clear();
  names_[i].clear();
  descs_[i].clear();
  buy_[i]->hide();
  up_[i]->hide();
  slots_[i]->set_modulate({1, 1, 1, 0});
}

int ShopWrapper::get_next_focus_button(int i) const {
  DataService* d = module_data();
  if (!d) return -1;
  const auto entries = d->shop_entries();
  // Starting at 1 and running to kPlaces tries i itself last: from place 1 the order is 2, 0, 1.
  for (int step = 1; step <= kPlaces; ++step) {
    const int j = (i + step) % kPlaces;
    if (j < static_cast<int>(entries.size()) && entries[j]) return j;
  }
  return -1;
}

void ShopWrapper::display_items() {
  DataService* d = module_data();
  if (!d) return;
  const auto entries = d->shop_entries();
  for (int i = 0; i < kPlaces; ++i) {
    reset_column(i);
    if (i >= static_cast<int>(entries.size()) || !entries[i]) continue;
    const ShopEntry& e = *entries[i];
    const Row& row = e.cfg->row();
    buy_[i]->show();
    buy_[i]->set_disabled(false);
    buy_[i]->set_text("购买 " + number_text(d->shop_price(e.price)));
    // Set without the signal, as toggled would run on_lock and show a toast on each redraw.
    lock_[i]->set_button_pressed_no_signal(e.locked);
    // The id replaces a missing name, so the column doesn't look empty to _draw.
    names_[i] = text_of(row, "name", e.id);
    const std::string desc = text_of(row, "desc");
    descs_[i] = wrap_text(desc.empty() ? "请配置[desc]字段:" + e.id : desc, 20);
    // Each line is "title|value". The bar is needed even without a value: _draw splits there, and
    // with no bar find gives npos, npos + 1 wraps to 0, and the whole text would also be drawn on
    // the right.
    columns_[i].push_back(item_kind_text(row) + "|");
    // Only weapons list categories; the suit mark appears only when no categories do.
    std::string cats = e.cfg->item_type == ItemType::weapon ? category_text(texts_of(row, "weapon_type")) : "";
    if (!cats.empty()) {
      columns_[i].push_back(cats + "|");
    } else if (!text_of(row, "suit_id").empty()) {
      columns_[i].push_back("套装|");
    }
    const Json* attrs = cell_of(row, "attr");
    for (const AttrLineData& l : parse_treasure_attr(attrs ? *attrs : Json::object())) {
      columns_[i].push_back(l.title + "|" + l.desc);
    }
    ItemSlotData sd;
    sd.rarity = e.cfg->rarity;
    sd.res = text_of(row, "icon_res");
    sd.id = e.id;
    sd.cfg = e.cfg;
    sd.show_type_brand = true;
    slots_[i]->set_treasure(sd);
    slots_[i]->set_modulate({1, 1, 1, 1});
    // reset_column has hidden the raise buttons, so they show only beside an offer and while
    // raises are left.
    if (d->round_shop_up_count() > 0) {
      up_[i]->show();
      up_[i]->set_text("升级 " + number_text(d->round_shop_up_price()));
    }
  }
  update_refresh_button();
}

void ShopWrapper::on_buy(int i) {
  DataService* d = module_data();
  if (!d) return;
  const BuyOutcome r = d->buy_shop_item(i);
  if (r.result != BuyResult::bought) return;  // the run data told why (toast, slot_occupied)
  if (Services* s = services_if_any()) s->music_res().ui_sound_play("sound_cost");
  display_items();
  // The search starts after the place just bought, so the focus moves on to the next offer, or to
  // the refresh button when none is left.
  const int next = get_next_focus_button(i);
  eng::NodeRef<eng::Button> to(next >= 0 ? buy_[next] : refresh_);
  call_deferred([to] {
    if (eng::Button* b = to.get()) b->grab_focus();
  });
}

// A refused change gives no toast. Nothing is redrawn, as the toggle already shows its new state.
void ShopWrapper::on_lock(int i, bool on) {
  DataService* d = module_data();
  if (!d || !d->set_offer_locked(i, on)) return;
  module_toast(on ? "锁定成功" : "已解除锁定");
}

void ShopWrapper::on_up(int i) {
  DataService* d = module_data();
  if (d && d->shop_item_up(i)) display_items();
}

void ShopWrapper::on_refresh() {
  DataService* d = module_data();
  // Turns away a second call that arrives while the first is still at work, for instance from a
  // signal raised on the way.
  if (refreshing_ || !d) return;
  refreshing_ = true;
  if (d->calc_refresh_price() > d->gold()) {
    refresh_->set_disabled(true);
    module_toast("当前金币不足");
  } else if (d->buy_refresh()) {
    display_items();
  }
  refreshing_ = false;
}

void ShopWrapper::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size()}, {0.12f, 0.1f, 0.08f, 0.95f});
  for (int i = 0; i < kPlaces; ++i) {
    const double x = 20 + i * (kColumnWidth + 10);
    c.draw_rect_outline({{x, 10}, {kColumnWidth, 640}}, {1, 1, 1, 0.2f}, 2);
    if (names_[i].empty()) continue;
    c.draw_text({x + kColumnWidth / 2, 185}, names_[i], 30, {1, 1, 1, 1}, eng::HAlign::center);
    c.draw_text({x + 12, 225}, descs_[i], 20, {0.8f, 0.8f, 0.8f, 1});
    double y = 330;
    for (const std::string& line : columns_[i]) {
      const size_t bar = line.find('|');
      // Recognised by its exact text, so this and the line pushed in display_items must stay the
      // same.
      const bool suit = line == "套装|";
      c.draw_text({x + 12, y}, line.substr(0, bar), 24, suit ? kTierReached : eng::Color{1, 1, 1, 1});
      c.draw_text({x + kColumnWidth - 12, y}, line.substr(bar + 1), 24, {1, 0.85f, 0.4f, 1}, eng::HAlign::right);
      y += 34;
    }
  }
  if (!discount_.empty()) c.draw_text({1040, 790}, discount_ + "折", 40, {1, 0.4f, 0.3f, 1}, eng::HAlign::right);
}

}  // namespace kel
