#include "autoplay.h"

#include <algorithm>
#include <cmath>

#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/monster_spawner.h"
#include "game/battle/room.h"
#include "game/combat/c_role_attr.h"
#include "game/enemies/enemy.h"
#include "game/player/pickups.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/ui/popups/upgrade_modal.h"
#include "game/view/box.h"

namespace sim {

using Phase = kel::DreamScape::Phase;

void AutoPilot::step(kel::Runtime& rt, kel::DreamScape& scene, double delta) {
  kel::Player* hero = scene.player();
  if (!hero) return;
  eng::Vec2 dir{};
  // A level-up choice takes the first offer of each draw; other popups are closed.
  if (kel::UpgradeModal* host = scene.upgrade_modal(); host && host->is_open() && !host->closing()) {
    if (host->current_type() == kel::ShownType::Upgrade) spend_points(rt);
    if (host->current_type() != kel::ShownType::Settlement) host->close();
  }
  switch (scene.phase()) {
    case Phase::stage:
      rest_time_ = 0.0;
      dir = fight_direction(scene);
      hold_focus(rt, false);
      break;
    case Phase::rest:
      dir = rest_direction(rt, scene, delta);
      break;
    default:
      hold_focus(rt, false);
      break;
  }
  press_move(rt, dir);
}

void AutoPilot::spend_points(kel::Runtime& rt) {
  kel::DataService& data = rt.services().data_service();
  while (data.upgrade_point > 0) {
    std::vector<kel::UpgradePick> picks = data.gen_upgrade_list();
    if (picks.empty()) break;
    data.add_attr(picks.front().id);
    --data.upgrade_point;
  }
}

void AutoPilot::keep_alive(kel::DreamScape& scene) {
  kel::Player* hero = scene.player();
  // Far above any hit of the last stage, so that no single blow ends the run.
  if (kel::C_RoleAttr* a = hero ? hero->c_role_attr() : nullptr) {
    a->attr.set(kel::Attr::max_hp, kDeepHealth);
    a->attr.set(kel::Attr::hp, kDeepHealth);
  }
}

eng::Vec2 AutoPilot::fight_direction(kel::DreamScape& scene) const {
  kel::Player* hero = scene.player();
  const eng::Vec2 p = hero->global_position();
  eng::Vec2 push{};
  for (const eng::NodeRef<kel::Enemy>& ref : scene.generator()->enemies) {
    const kel::Enemy* e = ref.get();
    if (!e || e->is_destroyed) continue;
    const eng::Vec2 away = p - e->global_position();
    const double d = away.length();
    if (d < 1.0 || d > kThreatRadius) continue;
    push += away / (d * d);
  }
  // Away from the crowd and half around it: circling keeps the guns on the crowd longer
  // than running straight into a wall.
  eng::Vec2 dir{};
  if (push.length() > 0) {
    const eng::Vec2 away = push.normalized();
    dir = away + eng::Vec2{-away.y, away.x} * kCircle;
  }
  // The nearest coin within reach, when nothing presses hard.
  double best = kCoinRadius;
  eng::Vec2 coin{};
  for (const eng::NodeRef<kel::Item>& ref : scene.golds()) {
    const kel::Item* g = ref.get();
    if (!g) continue;
    const double d = (g->global_position() - p).length();
    if (d < best) {
      best = d;
      coin = (g->global_position() - p).normalized();
    }
  }
  dir += coin * 0.6;
  // Off the walls: a room's edge is a trap.
  if (kel::Room* room = scene.current_room()) {
    const eng::Vec2 lo = room->position() + eng::Vec2{450, 550};
    const eng::Vec2 hi = room->position() + room->viewport - eng::Vec2{450, 450};
    if (p.x < lo.x) dir.x += 1.0;
    if (p.x > hi.x) dir.x -= 1.0;
    if (p.y < lo.y) dir.y += 1.0;
    if (p.y > hi.y) dir.y -= 1.0;
  }
  return dir.length() > 0.05 ? dir.normalized() : eng::Vec2{};
}

eng::Vec2 AutoPilot::rest_direction(kel::Runtime& rt, kel::DreamScape& scene, double delta) {
  rest_time_ += delta;
  kel::Player* hero = scene.player();
  const eng::Vec2 p = hero->global_position();
  spend_points(rt);
  if (rest_time_ < kRestLimit) {
    for (const eng::NodeRef<kel::Box>& ref : scene.gen_boxes()) {
      const kel::Box* b = ref.get();
      if (!b || b->opened) continue;
      const eng::Vec2 to = b->global_position() - p;
      if (to.length() <= kBoxReach) {
        hold_focus(rt, true);
        return {};
      }
      hold_focus(rt, false);
      return to.normalized();
    }
  }
  hold_focus(rt, false);
  kel::Room* room = scene.current_room();
  if (!room || room->teleporters.empty()) return {};
  const eng::Vec2 to = room->teleporters.front()->global_position() - p;
  return to.length() > 1.0 ? to.normalized() : eng::Vec2{0, -1};
}

void AutoPilot::press_move(kel::Runtime& rt, eng::Vec2 dir) {
  if (dir == last_dir_) return;
  last_dir_ = dir;
  rt.inject_action("move_left", dir.x < 0, std::max(0.0, -dir.x));
  rt.inject_action("move_right", dir.x > 0, std::max(0.0, dir.x));
  rt.inject_action("move_up", dir.y < 0, std::max(0.0, -dir.y));
  rt.inject_action("move_down", dir.y > 0, std::max(0.0, dir.y));
}

void AutoPilot::hold_focus(kel::Runtime& rt, bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  rt.inject_action("focus", hold, hold ? 1.0 : 0.0);
}

}  // namespace sim
