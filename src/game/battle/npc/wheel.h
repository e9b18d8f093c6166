// The wheel ("rooms/wheel"): a clown's wheel of six sectors. The hero picks one of three
// stakes and pays it; the wheel spins for 3 s at full speed, slows for 3 s more, a marker
// shows the sector drawn, the payout flies to the hero as coins and a small lasting buff of
// the sector follows (WheelUtil's rules). A spin lasts 8 s; one at a time, and a visit has a
// drawn number of spins.
#pragma once

#include <array>
#include <string>

#include "engine/core/task.h"
#include "game/battle/npc/rest_npc.h"
#include "game/run/wheel_util.h"

namespace kel {

// The turning disc with its six sector markers.
class WheelDisc : public eng::Node2D {
 public:
  static constexpr double kRadius = 170.0;
  WheelDisc();
  std::array<eng::Node2D*, WheelUtil::kSectors> darts{};
  void _draw(eng::Canvas& c) override;
};

class Wheel : public RestNpc {
 public:
  static constexpr const char* kPath = "rooms/wheel";
  static constexpr const char* kDartScene = "rooms/items/dart";
  static constexpr const char* kBusyText = "在转呢 别摸~ 别摸~";
  static constexpr const char* kNoGoldText = "没钱别摸 没钱别摸";
  static constexpr const char* kCapText = "没电了 没电了";
  static constexpr double kFullSpeed = 0.5;

  Wheel();

  bool is_play = false;
  bool is_rotat = false;
  double rotation_speed = 0.0;

  // A visit: the stakes shown, the markers hidden, placed, a new spin cap, shown.
  void shown();
  void press(int choice, const std::string& action) override;
  bool busy() const override { return is_play; }

  WheelDisc* disc() const { return disc_; }
  void clear_darts();
  // The marker of the last spin's sector, or -1 when none shows.
  int shown_dart() const;
  // The last spin's result (payout and sector).
  const WheelResult& last_result() const { return last_; }
  void throw_dart(int choice);

  // The wheel's turning, once per frame (not scaled by frame time).
  void _process(double delta) override;

 private:
  eng::Task<> spin(int choice, WheelResult result);

  WheelDisc* disc_ = nullptr;
  WheelResult last_;
};

}  // namespace kel
