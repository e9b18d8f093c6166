// Toasts: short messages stacked in arrival order at the top of the screen, each for a
// few seconds. The container lives in the hub's pop-up layer for the whole process.
#pragma once

#include <string>

#include "engine/core/timer.h"
#include "engine/ui/control.h"
#include "game/core/overlays.h"

namespace kel {

class TipsPanel : public eng::Panel {
 public:
  TipsPanel();
  // Before the panel enters the list.
  void setup(std::string text, double duration = 1.5, std::string icon = {});
  void _ready() override;

  const std::string& text() const { return text_; }
  double duration() const { return duration_; }
  const std::string& icon() const { return icon_; }

 private:
  std::string text_;
  std::string icon_;
  double duration_ = 1.5;
};

class TipsContainer : public eng::VBoxContainer, public ToastList {
 public:
  TipsContainer();
  void _ready() override;
  void show_tips(const std::string& text, double duration = 1.5, const std::string& icon = {}) override;
  int count() const { return child_count(); }
};

}  // namespace kel
