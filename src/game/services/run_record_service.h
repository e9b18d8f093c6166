// What the run reports at its milestones: a game over is booked into the career (statistics,
// unlocks, the career file) and each stage pass is pinged to analytics. The run frame and
// the stage pass reach it through RunRecordPort.
#pragma once

#include "game/combat/run_frame_ports.h"

namespace kel {

class Bi;

class RunRecordService : public RunRecordPort {
 public:
  // Without analytics the stage pings are not sent.
  explicit RunRecordService(Bi* bi = nullptr) : bi_(bi) {}
  void game_over_save_data(eng::EntityId player) override;
  void send_update(int passed_stage) override;
  void send_insert(int diff, int64_t hero_number) override;

 private:
  Bi* bi_;
};

}  // namespace kel
