// The boss banner: a band of speed lines across the screen with the boss's name, shown
// while a boss makes its entrance (through the screen-effect service).
#pragma once

#include <string>

#include "engine/ui/control.h"
#include "game/core/effect_service.h"

namespace kel {

class KindLabel;

class SpeedEffect : public eng::Control, public BossEntry {
 public:
  static constexpr double kHeight = 260.0;

  explicit SpeedEffect(std::string name = "SpeedEffect");

  const std::string& boss_name() const { return boss_name_; }
  void set_boss_name(const std::string& name) override;
  void set_banner_shown(bool shown) override { set_visible(shown); }
  const std::string& shown_name() const;

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 private:
  KindLabel* name_label_ = nullptr;
  std::string boss_name_;
  double time_ = 0.0;
};

}  // namespace kel
