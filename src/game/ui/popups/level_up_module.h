// The level-up module of the popup host: while upgrade points remain it offers a row of
// attribute cards; picking one adds that attribute to the hero and spends a point, a paid
// refresh draws the offer anew, and the last point spent closes the host. The choices come
// from the run data (gen_upgrade_list), drawn with the level at which the point was earned.
// Cards fade out before anything changes; a press while they fade is ignored, so a double
// press never charges or picks twice.
#pragma once

#include <vector>

#include "engine/core/task.h"
#include "game/run/level_up.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace kel {

class PickUpgradeWrapper : public PopupModule {
 public:
  static constexpr double kDissolveSeconds = 0.25;
  PickUpgradeWrapper();

  void setup() override;
  void shown() override;
  void display() override { display_items(); }
  void display_items();
  void refresh_items();
  // The refresh button and a card's pick (both ignored while the cards dissolve).
  void on_refresh();
  void on_pick(int index);

  const std::vector<UpgradePick>& items() const { return items_; }
  const std::vector<eng::Button*>& cards() const { return cards_; }
  eng::Button* refresh_button() const { return refresh_; }
  eng::Label* count_label() const { return count_label_; }
  bool busy() const { return busy_; }

 private:
  eng::Task<> refresh_task();
  eng::Task<> pick_task(int index);
  eng::Task<> remove_cards();
  void show_price();

  std::vector<UpgradePick> items_;
  std::vector<eng::Button*> cards_;
  eng::Control* card_container_ = nullptr;
  eng::Label* count_label_ = nullptr;
  eng::Button* refresh_ = nullptr;
  bool busy_ = false;
};

}  // namespace kel
