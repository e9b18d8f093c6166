// The two characters of the rest that only open screens: the armory trader opens the shop,
// the gambler the bounty board. Each stands where the run frame places it in the current
// room, offers one prompt on its FocusDetectBox, and starts disabled and hidden; `shown()`
// enables, places and shows it. The trader also refills the hero's shop upgrades for the
// rest when the hero has the shop-upgrade skill (the count is set, not added).
#pragma once

#include <string>

#include "engine/core/signal.h"
#include "game/battle/npc/rest_npc.h"

namespace kel {

class ControlTipsItem;
class FocusDetectBox;

class RestScreenNpc : public RestCharacter {
 public:
  RestScreenNpc(std::string name, NpcKind kind, std::string prompt, std::string label);

  FocusDetectBox* focus_box() const { return focus_; }
  void shown();
  // Only the focus action acts.
  void _handle_action_pressed(ControlTipsItem* ctrl);

  void _ready() override;
  void _draw(eng::Canvas& c) override;

 protected:
  virtual void on_shown() {}
  virtual void on_focus() = 0;

 private:
  std::string label_;
  FocusDetectBox* focus_ = nullptr;
};

class ArmoryTrader : public RestScreenNpc {
 public:
  ArmoryTrader();
  eng::Signal<> request_open_shop;

 protected:
  void on_shown() override;
  void on_focus() override { request_open_shop.emit(); }
};

class Gambler : public RestScreenNpc {
 public:
  Gambler();
  eng::Signal<> request_open_reward;

 protected:
  void on_focus() override { request_open_reward.emit(); }
};

}  // namespace kel
