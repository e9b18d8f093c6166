// The bounty popups of the popup host: the gambler's board (`RewardModal`), where the player
// pays to accept up to three offered bounties, and the payout (`RewardSettlementModal`),
// which lists the bounties that just ended with a success or failure mark. Both show their
// bounties on cards (`RewardItem`).
//
// An accepted offer is told by its task's `accepted` mark, not by its item id: a gold bounty
// has no item, and would otherwise show as open again and be accepted twice.
#pragma once

#include <array>
#include <string>

#include "engine/core/signal.h"
#include "game/combat/c_reward.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
class Label;
class Panel;
}  // namespace eng

namespace kel {

class AttrTipsPanel;
struct RewardCfg;

class RewardItem : public eng::Control {
 public:
  // Card titles by rarity 1..3.
  static const char* type_title(int rarity);

  explicit RewardItem(std::string name, bool show_mode);

  // The bounty row of a mission shown (null hides the card).
  void setup(const RewardCfg* task);
  // The prize shown; an empty id shows the bounty's rarity frame. The button reads "进行中...".
  void set_item_id(const std::string& id);
  void reset_item_id();
  void set_state(bool success);
  void grab_item();

  const std::string& item_id() const { return item_id_; }
  int64_t mission_id() const { return mission_id_; }
  bool state() const { return state_; }
  eng::Button* button_ok() const { return button_; }
  eng::Label* reward_type() const { return reward_type_; }
  eng::Label* condition_v() const { return condition_v_; }
  eng::Label* mission_type() const { return mission_type_; }
  eng::Label* buff_label(int i) const { return buff_labels_[i]; }
  eng::Label* value_label(int i) const { return value_labels_[i]; }
  eng::Label* state_mark() const { return state_mark_; }
  eng::Label* icon() const { return icon_; }
  eng::Panel* icon_frame() const { return icon_bg_; }
  AttrTipsPanel* tips() const { return tips_; }
  // The pointer over the icon frame: the prize's tooltip while there is one.
  void show_item_tip(bool on);

  eng::Signal<RewardItem*> accept_task;

 private:
  bool show_mode_ = false;
  bool state_ = false;
  int rarity_ = 1;
  int64_t mission_id_ = 0;
  std::string item_id_;
  eng::Panel* icon_bg_ = nullptr;
  eng::Label* icon_ = nullptr;
  eng::Label* reward_type_ = nullptr;
  eng::Label* condition_v_ = nullptr;
  eng::Label* mission_type_ = nullptr;
  std::array<eng::Label*, 4> buff_labels_{};
  std::array<eng::Label*, 4> value_labels_{};
  eng::Button* button_ = nullptr;
  eng::Label* state_mark_ = nullptr;
  AttrTipsPanel* tips_ = nullptr;
};

class RewardModal : public PopupModule {
 public:
  RewardModal();
  void shown() override;
  // Fills the cards from the run frame's offers.
  void set_tasks();
  void on_accept(RewardItem* card);
  RewardItem* card(int i) const { return cards_[i]; }
  eng::Label* gold_label() const { return gold_label_; }

  void _ready() override;

 private:
  void refresh_gold();
  std::array<RewardItem*, 3> cards_{};
  std::array<int, 3> task_index_{-1, -1, -1};
  eng::Label* gold_label_ = nullptr;
};

class RewardSettlementModal : public PopupModule {
 public:
  RewardSettlementModal();
  void shown() override;
  // Fills the cards from the run frame's last payout.
  void settlement();
  RewardItem* card(int i) const { return cards_[i]; }
  eng::Button* button_ok() const { return button_; }

 private:
  std::array<RewardItem*, 3> cards_{};
  eng::Button* button_ = nullptr;
};

}  // namespace kel
