/*
 * Holds one picked item from `set_item` until it is worn, sold or released. `set_item` has to come
 * before `display_items`, which turns the catalogue row into the strings that `_draw` prints.
 * Wearing and selling both end in `finish`, which frees the world node and asks the host to close,
 * while `release` forgets the item and leaves the node alone.
 */
#include "game/ui/popups/picked_item_module.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/ui/item_slots.h"
#include "game/ui/item_tooltip.h"
#include "game/view/attr_display.h"

namespace kel {

using Json = nlohmann::ordered_json;

PickItemWrapper::PickItemWrapper() : PopupModule("PickItemWrapper") {
  set_rect({{0, 1000}, {1080, 900}});
  set_mouse_filter(eng::MouseFilter::stop);
  slot_ = make_child<TreasureSlot>("TreasureSlot");
  slot_->set_position({465, 30});
  tips_ = make_child<AttrTipsPanel>("AttrTipsPanel");
  slot_->tooltip_requested.connect(this, [this](ItemSlotData d, eng::Vec2 p) { tips_->display(d, to_local(p)); });
  slot_->tooltip_denied.connect(this, [this] { tips_->hide(); });
  ok_ = make_child<eng::Button>("ButtonOK", "装备");
  ok_->set_rect({{200, 760}, {300, 100}});
  ok_->set_focus_mode(eng::FocusMode::all);
  ok_->pressed.connect(this, [this] { on_wear(); });
  sell_ = make_child<eng::Button>("ButtonCancelIcon", "出售 0");
  sell_->set_rect({{580, 760}, {300, 100}});
  sell_->set_focus_mode(eng::FocusMode::all);
  sell_->pressed.connect(this, [this] { on_sell(); });
  hide();
}

bool PickItemWrapper::set_item(const std::string& item_id, eng::Node* linked_node) {
  // Both tests count: an item that was set while the module is hidden may still be replaced.
  if (item_ && visible()) {
    eng::log_info(eng::cat("a pick of ", eng::printable(item_id), " waits: another item is shown"));
    return false;
  }
  Services* s = services_if_any();
  const ItemCfg* cfg = s ? s->setting().item_cfg.find(item_id) : nullptr;
  if (!cfg) {
    eng::log_warning(eng::cat("picked item '", eng::printable(item_id), "' is no item of the tables"));
    return false;
  }
  item_ = cfg;
  node_ = eng::NodeRef<eng::Node>(linked_node);
  return true;
}

void PickItemWrapper::shown() {
  show();
  eng::NodeRef<eng::Button> ok(ok_);
  call_deferred([ok] {
    if (eng::Button* b = ok.get()) b->grab_focus();
  });
}

void PickItemWrapper::display_items() {
  lines_.clear();
  if (!item_) return;
  const Row& row = item_->row();
  name_ = text_of(row, "name", item_->item_id);
  desc_ = wrap_text(text_of(row, "desc"), 60);
  // Each line is "left|right". The kind and the categories end in a bare bar, so their right
  // column stays empty.
  lines_.push_back(item_kind_text(row) + "|");
  if (item_->item_type == ItemType::weapon) lines_.push_back(category_text(texts_of(row, "weapon_type")) + "|");
  const Json* attrs = cell_of(row, "attr");
  for (const AttrLineData& l : parse_treasure_attr(attrs ? *attrs : Json::object())) {
    lines_.push_back(l.title + "|" + l.desc);
  }
  // Rounded down just as `on_sell` does, so the button names the gold really paid: 12.7 reads 12
  // and pays 12.
  sell_->set_text("出售 " + number_text(std::floor(real_of(row, "sell_price"))));
  ItemSlotData sd;
  sd.id = item_->item_id;
  sd.rarity = item_->rarity;
  sd.res = text_of(row, "icon_res");
  sd.cfg = item_;
  slot_->set_treasure(sd);
}

void PickItemWrapper::finish() {
  if (eng::Node* n = node_.get()) n->queue_free();
  // Both are cleared before the signal, so a handler of `close_modal` finds no item and `set_item`
  // would take a new one.
  node_ = {};
  item_ = nullptr;
  close_modal.emit();
}

void PickItemWrapper::release() {
  item_ = nullptr;
  node_ = {};
}

void PickItemWrapper::on_wear() {
  Services* s = services_if_any();
  if (!s || !item_) return;
  // 0 means the item was worn. On any other answer the module stays open with its item, which can
  // still be sold.
  if (s->data_service().wear_item(item_->item_id) == 0) {
    finish();
    return;
  }
  if (Gd* g = gd_if_any()) g->show_tips("当前装备槽位不足");
  s->event_bus().slot_occupied.emit(item_->item_id);
}

void PickItemWrapper::on_sell() {
  Services* s = services_if_any();
  if (!s || !item_) return;
  const double price = std::floor(real_of(item_->row(), "sell_price"));
  // A price under 1 rounds down to 0: no gold is added, but the item is still given up.
  if (price > 0) s->data_service().add_gold(price);
  finish();
}

void PickItemWrapper::_draw(eng::Canvas& c) {
  c.draw_rect({{0, 0}, size()}, {0.1f, 0.1f, 0.12f, 0.95f});
  if (!item_) return;
  c.draw_text({540, 200}, name_, 36, tip_rarity_color(item_->rarity), eng::HAlign::center);
  double y = 260;
  for (const std::string& line : lines_) {
    // Split at the first bar, which every line from `display_items` has.
    const size_t bar = line.find('|');
    c.draw_text({240, y}, line.substr(0, bar), 26, {1, 1, 1, 1});
    c.draw_text({840, y}, line.substr(bar + 1), 26, {1, 0.85f, 0.4f, 1}, eng::HAlign::right);
    y += 38;
  }
  // `y` has moved past the lines: after three of them it is 260 + 3 * 38 = 374, and the
  // description starts at 394.
  c.draw_text({140, y + 20}, desc_, 22, {0.8f, 0.8f, 0.8f, 1});
}

}  // namespace kel
