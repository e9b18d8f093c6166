// The HUD's bounty tracker: up to three rows, one per running bounty, each with the bounty's
// rarity title, the kind of task and "(progress / target)". Redrawn every 2 s from the run
// frame's records, so a change shows within that time.
#pragma once

#include <array>

#include "engine/core/clock.h"
#include "engine/ui/control.h"

namespace eng {
class Label;
}

namespace kel {

struct RewardData;

class RewardMainLabel : public eng::Control {
 public:
  static constexpr eng::Nanos kInterval = 2'000'000'000;
  // The tracker's texts of a condition ("击杀敌人") and of a rarity ("·青铜挑战").
  static const char* desc_of(std::string_view data_type);
  static const char* title_of(int rarity);
  // Progress and target as the row shows them.
  static std::pair<int, int> progress_of(const RewardData& r, int passed_stage);

  RewardMainLabel();
  // Redraws the rows now.
  void refresh();

  eng::Label* label_name(int i) const { return rows_[i].name; }
  eng::Label* label_mission(int i) const { return rows_[i].mission; }
  eng::Label* label_progress(int i) const { return rows_[i].progress; }

  void _process(double delta) override;

 private:
  struct Row {
    eng::Label* name = nullptr;
    eng::Label* mission = nullptr;
    eng::Label* progress = nullptr;
  };
  std::array<Row, 3> rows_{};
  eng::Nanos sum_ = 0;
};

}  // namespace kel
