// The battle scene's popups, behind one seam: the popup host that shows the level-up
// choice, the shop, the pause and the run's settlement panel, and the revive offer. The
// scene only calls `shown(type)`, reads and sets `interactive`, and listens to
// `popup_closed` and `pop_state_changed`.
//
// `StandInPopupHost` stands in until the real popups are wired: the level-up, equipment
// and shop popups are passed over (one log line each, then closed on the next frame); the
// pause stops the tree behind a "paused" panel until the pause action comes again; the
// settlement panel shows the run's end (won or lost, stages, time, kills, gold) and stays.
#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/ui_layer.h"

namespace eng {
struct InputEvent;
class Label;
class Panel;
}  // namespace eng

namespace kel {

class Player;

// The same members and order as the popup module's kinds.
enum class ModalShownType { Upgrade = 0, Equip = 1, Shop = 2, Settlement = 3, Pause = 4 };

class BattlePopupHost {
 public:
  virtual ~BattlePopupHost() = default;
  virtual void setup(Player* hero) {}
  virtual void shown(ModalShownType type) = 0;
  virtual bool showing() const = 0;
  bool interactive = true;
  // A popup closed (the kind it was).
  eng::Signal<ModalShownType> popup_closed;
  // Opened (true) or closed (false), with how it closed (0 when opened).
  eng::Signal<bool, int> pop_state_changed;
  // Whether the revive offer can be made (a store plugin is present); without one a death
  // ends the run.
  virtual bool can_offer_revive() const { return false; }
};

// Whether an event presses the pause action: its key, button or the action itself (an
// injected action needs no binding).
bool pause_pressed(const eng::InputEvent& event);

// What the settlement panel shows of an ended run.
struct RunEndView {
  bool won = false;
  int stages = 0;
  long long seconds = 0;
  int kills = 0;
  double gold = 0.0;
};

class StandInPopupHost : public eng::UiLayer, public BattlePopupHost {
 public:
  static constexpr int kLayer = 40;
  explicit StandInPopupHost(std::string name = "UpgradeModal");

  void shown(ModalShownType type) override;
  bool showing() const override { return showing_; }
  // The run's end as the settlement panel shows it (set before `shown(Settlement)`).
  RunEndView end_view;
  bool end_shown() const { return end_shown_; }
  bool paused_by_host() const { return paused_; }
  // "01:15", "09:59", "1:02:03" past an hour.
  static std::string run_time_text(long long seconds);

  void _unhandled_input(const eng::InputEvent& event) override;

 private:
  eng::Task<> pass_over(ModalShownType type);
  void open_pause();
  void close_pause();
  void show_end();

  bool showing_ = false;
  bool paused_ = false;
  bool end_shown_ = false;
  eng::Panel* pause_panel_ = nullptr;
  eng::Panel* end_panel_ = nullptr;
  eng::Label* end_title_ = nullptr;
  eng::Label* end_lines_ = nullptr;
};

}  // namespace kel
