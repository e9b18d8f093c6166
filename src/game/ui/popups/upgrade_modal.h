// The battle popup host: one full-screen panel of the battle scene that shows one module at a
// time (level-up choices, a picked item, the shop, the run settlement, the pause menu, the
// bounty board and the bounty payout).
//
// What the battle scene uses:
//   host->shown(ShownType::Settlement);   // opens (or switches to) a module
//   co_await eng::wait_for(host->popup_closed);
// and follows pop_state_changed(open, type) to dim the field and take the hero's control
// away while a popup is open. The host runs, fades and takes input while the game is paused.
// A kind that is not one of its modules (the rest characters' popups) says so once in the log
// and closes on the next frame, with the same signals as a real popup, so a caller waiting on
// popup_closed goes on.
//
// The pause key (ui_cancel; with a gamepad, ui_joypad_start, and ui_cancel only to close)
// is read before any interface layer sees the press: it opens the pause menu when nothing is
// shown and closes a closeable module, and does nothing while `interactive` is off or a
// stand-alone popup (Modal::index) is open. A window that loses the focus opens the pause
// menu too, when nothing is open and the game runs.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/tween.h"
#include "engine/ui/control.h"

namespace eng {
class Button;
class UiLayer;
}  // namespace eng

namespace kel {

class PopupModule;

// The kinds the host opens (the battle scene's ModalShownType has the same values). A kind
// without a module in make_popup_module is answered for by a stand-in until it exists.
enum class ShownType : int {
  Upgrade = 0,
  Equip = 1,
  Shop = 2,
  Settlement = 3,
  Pause = 4,
  RewardBoard = 5,
  RewardPayout = 6,
  Begger = 7,
  Demon = 8,
  Wheel = 9,
};
using ModalShownType = ShownType;
inline constexpr int kShownTypeCount = 10;
const char* shown_type_name(ShownType type);

class UpgradeModal : public eng::Control, public eng::InputRouter {
 public:
  UpgradeModal();
  ~UpgradeModal() override;

  // The module of a kind; null for a kind that has none (yet).
  PopupModule* module(ShownType type) const;

  // While false the pause key is ignored (the on-screen pause button is not).
  bool interactive = true;
  bool closeable() const { return closeable_; }
  void set_closeable(bool closeable);
  ShownType current_type() const { return current_type_; }
  bool closing() const { return closing_; }
  // Open: shown, or fading in; not once the fade-out began.
  bool is_open() const { return visible() && !closing_; }

  eng::Signal<> popup_opened;
  eng::Signal<> popup_closed;
  // (true, type) when a module opens (again on a switch), (false, type) once it has closed.
  eng::Signal<bool, ShownType> pop_state_changed;

  // Once, when the hero exists: every module's setup.
  void setup(eng::Node* player);
  void shown(ShownType type);
  void close();
  void toggle_pause();
  // A dropped item taken by the hero: the picked-item module shows it.
  void on_item_picked(const std::string& item_id, eng::Node* node);
  // The window lost the focus: the pause menu opens when nothing is open.
  void on_focus_lost();
  void show_module(ShownType type);
  void _on_close_button_pressed() { close(); }

  // Named parts, for the battle scene and tests.
  eng::Control* shop_brand() const { return shop_brand_; }
  eng::Control* gold_container() const { return gold_container_; }
  eng::Label* gold_label() const { return gold_label_; }
  eng::Button* close_button() const { return close_button_; }

  // --- InputRouter: the pause key, before the interface layers
  int input_priority() const override;
  bool input_enabled() const override { return is_inside_tree(); }
  bool route_input(const eng::InputEvent& event) override;

  void _enter_tree() override;
  void _exit_tree() override;
  void _ready() override;

 private:
  void fade_in();
  void fade_out();
  void finish_close();
  void open_stand_in(ShownType type);
  void refresh_gold();

  std::array<PopupModule*, kShownTypeCount> modules_{};
  std::array<bool, kShownTypeCount> said_missing_{};
  eng::Control* shop_brand_ = nullptr;
  eng::Control* gold_container_ = nullptr;
  eng::Label* gold_label_ = nullptr;
  eng::Button* close_button_ = nullptr;
  std::shared_ptr<eng::Tween> fade_tween_;
  eng::SceneTree* registered_ = nullptr;
  ShownType current_type_ = ShownType::Upgrade;
  bool closeable_ = true;
  bool closing_ = false;
  bool gold_hidden_ = false;  // for good, once the settlement showed
  int stand_in_seq_ = 0;
};

// The host in an interface layer of its own under `parent`: the layer runs while the game is
// paused and blocks what lies below while the host is open.
UpgradeModal* add_popup_host(eng::Node* parent, int layer = 40);

}  // namespace kel
