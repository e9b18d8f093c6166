/*
 * Runs the offer of attribute cards as a loop: the list in `items_` is turned into buttons, and a
 * press starts a coroutine that fades them out, changes the run data and builds the next row.
 * `busy_` is raised before either coroutine starts and keeps the handlers from starting another. A
 * refresh keeps the points and pays gold; a pick spends a point and either draws again or closes
 * the host.
 */
#include "game/ui/popups/level_up_module.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/button.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/services/data_service.h"
#include "game/ui/popups/item_module_support.h"
#include "game/ui/item_tooltip.h"
#include "game/view/attr_display.h"

namespace kel {

PickUpgradeWrapper::PickUpgradeWrapper() : PopupModule("PickUpgradeWrapper") {
  set_rect({{0, 1000}, {1080, 900}});
  set_mouse_filter(eng::MouseFilter::stop);
  count_label_ = make_child<eng::Label>("UpgradeCountLabel", "");
  count_label_->font_size = 36;
  count_label_->set_rect({{40, 20}, {600, 50}});
  card_container_ = make_child<eng::Control>("CardContainer");
  card_container_->set_rect({{20, 90}, {1040, 560}});
  refresh_ = make_child<eng::Button>("ButtonCancelIcon", "刷新 0");
  refresh_->set_rect({{390, 700}, {300, 100}});
  refresh_->set_focus_mode(eng::FocusMode::all);
  refresh_->pressed.connect(this, [this] { on_refresh(); });
  hide();
}

void PickUpgradeWrapper::setup() { refresh_items(); }

void PickUpgradeWrapper::refresh_items() {
  if (DataService* d = module_data()) items_ = d->gen_upgrade_list();
}

// Takes the list already kept in the run data rather than drawing one, and leaves the card area
// empty until `display_items` fills it.
void PickUpgradeWrapper::shown() {
  show();
  DataService* d = module_data();
  if (d) items_ = d->upgrade_pick_list;
  for (eng::Button* c : cards_) c->queue_free();
  cards_.clear();
  count_label_->set_text(eng::cat("剩余升级点数 ", d ? d->upgrade_point : 0));
}

void PickUpgradeWrapper::show_price() {
  DataService* d = module_data();
  const double price = d ? d->calc_attr_refresh_price(d->attr_refresh_count) : 0.0;
  refresh_->set_text("刷新 " + number_text(price));
}

void PickUpgradeWrapper::display_items() {
  for (eng::Button* c : cards_) c->queue_free();
  cards_.clear();
  const double w = 250, gap = 10;
  for (size_t i = 0; i < items_.size(); ++i) {
    const UpgradePick& p = items_[i];
    auto* card = card_container_->make_child<eng::Button>(eng::cat("Card", i), p.title + "\n" + p.desc);
    // Cards stand 260 apart, so four of them take 4 * 250 + 3 * 10 = 1030 of the container's 1040.
    card->set_rect({{i * (w + gap), 0}, {w, 520}});
    card->font_size = 36;
    card->set_focus_mode(eng::FocusMode::all);
    card->set_modulate(tip_rarity_color(p.rarity));
    // The card remembers a position in `items_`, not an id, so the list and the cards must be
    // replaced together.
    const int index = static_cast<int>(i);
    card->pressed.connect(this, [this, index] { on_pick(index); });
    cards_.push_back(card);
  }
  show_price();
  // The deferred call holds a node reference instead of `this`, so it does nothing if the button
  // is gone by then.
  eng::NodeRef<eng::Button> r(refresh_);
  call_deferred([r] {
    if (eng::Button* b = r.get()) b->grab_focus();
  });
}

eng::Task<> PickUpgradeWrapper::remove_cards() {
  if (cards_.empty()) co_return;
  for (eng::Button* c : cards_) {
    std::shared_ptr<eng::Tween> t = c->create_tween();
    t->tween_modulate_alpha(c, 0.0, kDissolveSeconds);
  }
  // All the fades run at once, so one wait of the same length covers them; the cards are freed
  // only after it.
  co_await eng::tree_sleep(*tree(), kDissolveSeconds, true);
  for (eng::Button* c : cards_) c->queue_free();
  cards_.clear();
}

void PickUpgradeWrapper::on_refresh() {
  DataService* d = module_data();
  if (busy_ || !d) return;
  // The price is checked before the cards go and paid after.
  if (d->calc_attr_refresh_price(d->attr_refresh_count) > d->gold()) {
    module_toast("当前金币不足");
    return;
  }
  busy_ = true;
  start(refresh_task());
}

eng::Task<> PickUpgradeWrapper::refresh_task() {
  co_await remove_cards();
  if (DataService* d = module_data()) {
    // Pay before raising the count: the price is computed from the count, and the other order
    // would charge for the next refresh.
    d->cost_gold(d->calc_attr_refresh_price(d->attr_refresh_count));
    d->attr_refresh_count += 1;
  }
  refresh_items();
  display_items();
  busy_ = false;
}

void PickUpgradeWrapper::on_pick(int index) {
  if (busy_ || index < 0 || index >= static_cast<int>(items_.size())) return;
  busy_ = true;
  start(pick_task(index));
}

eng::Task<> PickUpgradeWrapper::pick_task(int index) {
  // The id is copied before the first wait, so the pick does not depend on `items_` staying
  // unchanged during the fade.
  const std::string id = items_[index].id;
  co_await remove_cards();
  DataService* d = module_data();
  if (!d) co_return;
  d->add_attr(id);
  d->upgrade_point = std::max(0, d->upgrade_point - 1);
  // A pick starts the count over, so the next refresh is priced like a first one.
  d->attr_refresh_count = 0;
  count_label_->set_text(eng::cat("剩余升级点数 ", d->upgrade_point));
  busy_ = false;
  if (d->upgrade_point > 0) {
    refresh_items();
    display_items();
  } else {
    close_modal.emit();
  }
}

}  // namespace kel
