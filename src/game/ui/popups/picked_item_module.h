// The picked-item module of the popup host: an item picked up in the world (a drop, a box
// item, a demon's offer) with its kind, categories, attribute lines and description; the
// player wears it or sells it on the spot, and closing the popup instead leaves it where it
// was. While the module shows an item, another pick is refused (set_item answers false and
// the world item stays), so the buttons always act on the item they show.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
}

namespace kel {

struct ItemCfg;
class AttrTipsPanel;
class TreasureSlot;

class PickItemWrapper : public PopupModule {
 public:
  PickItemWrapper();

  // The item and the world node that stands for it; false (nothing changes) while another
  // item shows, or for an id with no catalogue row.
  bool set_item(const std::string& item_id, eng::Node* linked_node = nullptr);
  void shown() override;
  void display() override { display_items(); }
  void display_items();
  void on_wear();
  void on_sell();
  // The module was closed without a choice: the item stays in the world.
  void release();

  const ItemCfg* item() const { return item_; }
  const std::vector<std::string>& lines() const { return lines_; }
  eng::Button* wear_button() const { return ok_; }
  eng::Button* sell_button() const { return sell_; }

  void _draw(eng::Canvas& c) override;

 private:
  void finish();

  const ItemCfg* item_ = nullptr;
  eng::NodeRef<eng::Node> node_;
  std::vector<std::string> lines_;
  std::string name_, desc_;
  TreasureSlot* slot_ = nullptr;
  AttrTipsPanel* tips_ = nullptr;
  eng::Button* ok_ = nullptr;
  eng::Button* sell_ = nullptr;
};

}  // namespace kel
