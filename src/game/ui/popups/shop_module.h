// The shop module of the popup host: the three offers side by side (tile, name,
// description, kind, categories or suit mark, attribute lines) with their buy buttons,
// lock toggles and, while a hero skill grants them, rarity raises; and the paid refresh of
// the unlocked offers. Every rule is the run data's (buy_shop_item, set_offer_locked,
// shop_item_up, buy_refresh); the module draws the offers again after each.
//
// A refresh refused for want of gold disables the button until the gold reaches the price
// again: gold that comes in during the visit (a sale in the character sheet) enables it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace kel {

class AttrTipsPanel;
class TreasureSlot;

class ShopWrapper : public PopupModule {
 public:
  static constexpr int kPlaces = 3;
  ShopWrapper();

  void shown() override;
  void display_items();
  // The next place after i that holds an offer (wrapping), -1 when none does.
  int get_next_focus_button(int i) const;
  void on_buy(int i);
  void on_lock(int i, bool on);
  void on_up(int i);
  void on_refresh();

  // What a place shows, for the tests: heading lines then attribute lines, "title|value".
  const std::vector<std::string>& column(int i) const { return columns_[i]; }
  eng::Button* buy_button(int i) const { return buy_[i]; }
  eng::Button* up_button(int i) const { return up_[i]; }
  eng::Button* lock_button(int i) const { return lock_[i]; }
  eng::Button* refresh_button() const { return refresh_; }
  // The discount sign's two digits, or "" while it is hidden.
  std::string discount_digits() const { return discount_; }

  void _enter_tree() override;
  void _exit_tree() override;
  void _draw(eng::Canvas& c) override;

 private:
  void reset_column(int i);
  void update_refresh_button();

  std::array<std::vector<std::string>, kPlaces> columns_;
  std::array<std::string, kPlaces> names_, descs_;
  std::array<TreasureSlot*, kPlaces> slots_{};
  std::array<eng::Button*, kPlaces> buy_{}, up_{}, lock_{};
  eng::Button* refresh_ = nullptr;
  AttrTipsPanel* tips_ = nullptr;
  AttrTipsPanel* tips_flip_ = nullptr;
  std::string discount_;
  bool refreshing_ = false;
  eng::ScopedConnection gold_conn_;
};

}  // namespace kel
