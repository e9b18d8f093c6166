/*
 * Draws the wheel, takes a stake on it and plays the spin out. press() settles the outcome at
 * once: it refuses or charges, has WheelUtil draw the sector and payout, and hands that result to
 * the spin() coroutine, which stages it and pays it out. spin() and _process() share is_rotat and
 * rotation_speed: the coroutine switches the fast turn on and off, while _process() moves the disc
 * and lets it run down. is_play stays set from the accepted press until the payout, and presses in
 * between are turned away.
 */
#include "game/battle/npc/wheel.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/skeleton_sprite.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/ui/control.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/constant.h"
#include "game/core/services.h"
#include "game/player/player.h"
#include "game/run/npc_gift.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/view/box.h"

namespace kel {

namespace {
constexpr double kFastTurn = 3.0;
constexpr double kSlowTurn = 3.0;
constexpr double kCelebrate = 2.0;

// A sector's marker: the dart stuck in the disc.
class DartMark : public eng::Node2D {
 public:
  DartMark() : eng::Node2D("Dart") {}
  void _draw(eng::Canvas& c) override {
    c.draw_line({0, 0}, {0, -44}, eng::Color::hex(0x303030), 6.0);
    c.draw_circle({0, 0}, 12.0, eng::Color::hex(0xe90b39));
  }
};
}  // namespace

// --- WheelDisc

WheelDisc::WheelDisc() : eng::Node2D("WheelSprite") {
  for (int s = 0; s < WheelUtil::kSectors; ++s) {
    auto* holder = make_child<eng::Node2D>("Dart" + std::to_string(s));
    // A marker's holder sits at the middle of its sector: sector 0 covers 0 to 60 degrees, so its
    // dart stands at 30. As descendants of the disc, the darts turn with it.
    const double mid = (s + 0.5) * 2.0 * M_PI / WheelUtil::kSectors;
    holder->set_position(eng::Vec2::from_angle(mid) * (kRadius * 0.62));
    darts[static_cast<size_t>(s)] = holder->make_child<DartMark>();
    darts[static_cast<size_t>(s)]->hide();
  }
}

void WheelDisc::_draw(eng::Canvas& c) {
  const int n = WheelUtil::kSectors;
  for (int s = 0; s < n; ++s) {
    const double a0 = s * 2.0 * M_PI / n;
    const double a1 = (s + 1) * 2.0 * M_PI / n;
    const double mid = (a0 + a1) / 2.0;
    // Each sector as a thick arc in the colour of the rarity its payout rate stands for.
    c.draw_arc({0, 0}, kRadius * 0.55, a0, a1, rarity_color(s + 1), kRadius * 0.9, 16);
    c.draw_line({0, 0}, eng::Vec2::from_angle(a0) * kRadius, eng::Color::hex(0x202020), 4.0);
    c.draw_text(eng::Vec2::from_angle(mid) * (kRadius * 0.85), std::to_string(s), 28, eng::Color::hex(0x202020),
                eng::HAlign::center, eng::VAlign::center);
  }
  c.draw_circle_outline({0, 0}, kRadius, eng::Color::hex(0xf9f5f1), 6.0);
}

// --- Wheel

Wheel::Wheel() : RestNpc("Wheel", NpcKind::wheel, "wheel", "sound_wheel") {
  disc_ = make_child<WheelDisc>();
  disc_->set_position({0, -400});
  add_choice("Choose1", {-160, 160}, "转一次");
  add_choice("Choose2", {0, 160}, "转一次");
  add_choice("Choose3", {160, 160}, "转一次");
}

void Wheel::shown() {
  set_disabled(false);
  const Row* row = WheelUtil::current_row(hero());
  for (int i = 0; i < choice_count(); ++i) {
    // The columns count from 1 and the choices from 0: choice 0 shows money_cost1, the column
    // press() charges for it.
    price_tag(i)->set_text(row ? std::to_string(int_of(*row, "money_cost" + std::to_string(i + 1))) : "-");
  }
  clear_darts();
  place();
  WheelUtil::reset_count(hero());
}

void Wheel::clear_darts() {
  for (eng::Node2D* d : disc_->darts) d->hide();
}

int Wheel::shown_dart() const {
  // press() clears the markers before it starts a spin, so the first visible one is the answer.
  for (int s = 0; s < WheelUtil::kSectors; ++s) {
    if (disc_->darts[static_cast<size_t>(s)]->visible()) return s;
  }
  return -1;
}

void Wheel::press(int choice, const std::string& action) {
  if (is_play) {
    toast(kBusyText);
    return;
  }
  // Past the busy check, any action takes away the last spin's marker, even one that is refused
  // below.
  clear_darts();
  if (action != Constant::Actions::FOCUS) return;
  Services* s = services_if_any();
  const eng::EntityId id = hero();
  const Row* row = WheelUtil::current_row(id);
  C_RoleAttr* attr = combat::find<C_RoleAttr>(id);
  if (!s || !row || !attr) {
    eng::log_error("wheel: no wheel row for this stage; the spin does nothing");
    return;
  }
  const std::string index = std::to_string(choice + 1);
  // A free spin is not held back by the stake: the trinket pays it.
  const bool free = attr->get_attr(Attr::wheel_free_count) >= 1;
  // A free spin costs 0, so it passes the check below without gold. A paid one may use up the last
  // of it, since only a cost above the gold is refused.
  const double cost = free ? 0.0 : real_of(*row, "money_cost" + index);
  if (cost > gold()) {
    toast(kNoGoldText);
    return;
  }
  if (WheelUtil::is_count_max(id)) {
    toast(kCapText);
    return;
  }
  const bool lucky = attr->get_attr(Attr::wheel_lucky_count) >= 1;
  const std::optional<WheelResult> result =
      WheelUtil::run_wheel(id, index, s->data_service().wheel_rng, lucky ? WheelUtil::kTrinketLuck : 0.0);
  // The draw comes before any payment: without a result no gold is spent and neither trinket is
  // used up.
  if (!result) return;
  // Set before spin() starts, so that a second press cannot charge for an overlapping spin.
  is_play = true;
  if (free) use_npc_trinket(id, "wheel_free_count");
  s->data_service().cost_gold(cost);
  sound("sound_cost");
  if (lucky) use_npc_trinket(id, "wheel_lucky_count");
  start(spin(choice, *result));
}

// The result is taken by value because the coroutine outlives press() and its local copy.
// money_index picks the dart and the cheer, so it must lie in 0 to 5.
eng::Task<> Wheel::spin(int choice, WheelResult result) {
  last_ = result;
  sprite()->set_animation(0, "go", true);
  is_rotat = true;
  rotation_speed = kFullSpeed;
  sound("sound_wheel_rot");
  throw_dart(choice);
  disc_->darts[static_cast<size_t>(result.money_index)]->show();
  co_await wait(kFastTurn);
  // Only the flag falls here. rotation_speed keeps its value, and _process() slows the disc down
  // from it during the next wait.
  is_rotat = false;
  co_await wait(kSlowTurn);
  static const char* const kCheer[WheelUtil::kSectors] = {nullptr, nullptr, "lihua_01", "lihua_01", "lihua_02",
                                                          "lihua_03"};
  static const char* const kCheerSound[WheelUtil::kSectors] = {nullptr,
                                                               nullptr,
                                                               "sound_wheel_award_0",
                                                               "sound_wheel_award_0",
                                                               "sound_wheel_award_1",
                                                               "sound_wheel_award_2"};
  // Sectors 0 and 1 have no cheer. The others play theirs on track 1, beside the "go" animation on
  // track 0.
  if (const char* cheer = kCheer[result.money_index]) {
    sprite()->set_animation(1, cheer, true);
    sound(kCheerSound[result.money_index]);
  }
  co_await wait(kCelebrate);
  sprite()->clear_track(1);
  sprite()->set_animation(0, "idle", true);
  Services* s = services_if_any();
  // The hero is looked up again because the waits give it time to go. Without it no coins drop,
  // but the steps after this block still run.
  Player* p = hero_node();
  if (s && p) {
    const int r = static_cast<int>(WheelUtil::scatter_radius(result.money));
    for (double coin : WheelUtil::payout_coins(result.money)) {
      const eng::Vec2 off{static_cast<double>(eng::global_rng().randi_range(-r, r)),
                          static_cast<double>(eng::global_rng().randi_range(-r, r))};
      s->data_service().drop_gold_show(coin, p->global_position() + off);
    }
  }
  WheelUtil::wheel_buff(hero(), result.money_index);
  // Within this class only this line frees the wheel again: a return added above it would leave
  // press() answering that it is busy.
  is_play = false;
  if (C_RoundData* rd = combat::find<C_RoundData>(hero())) rd->round_type_add("wheel_award_c", result.money);
}

void Wheel::throw_dart(int) {
  // Every stake throws the same dart here.
  if (Player* p = hero_node()) throw_prop(kDartScene, p->global_position(), disc_->global_position());
}

// The disc turns by rotation_speed once per frame. After the fast turn, nine steps of 0.9 bring
// 0.5 down to about 0.19, then the gentler 0.98 takes over, and at 0.001 or less the disc stands
// still.
void Wheel::_process(double) {
  const auto turn = [this] { disc_->set_rotation(disc_->rotation() + rotation_speed); };
  if (is_rotat) {
    turn();
  } else if (rotation_speed > 0.2) {
    rotation_speed *= 0.9;
    turn();
  } else if (rotation_speed > 0.001) {
    rotation_speed *= 0.98;
    turn();
  }
}

}  // namespace kel
