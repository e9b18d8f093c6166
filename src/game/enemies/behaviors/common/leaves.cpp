/*
 * Lets monster trees pause, test elapsed time and shake the cameras. Cooldown books a timeout on
 * its first tick and a later tick collects the result through ended_, while HasCooldown books
 * nothing and compares the clock with a stamp on the blackboard.
 */
#include "game/enemies/behaviors/common/leaves.h"

#include <cmath>
#include <limits>

#include "engine/camera/camera_host.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/core/gd.h"

namespace kel {

// --- cooldown

Cooldown::Cooldown(int cd, int cd_min, int cd_max)
    : eng::ActionLeaf("cooldown"), cooldown(cd), cooldown_min(cd_min), cooldown_max(cd_max) {}

void Cooldown::_enter_tree() {
  // A node can enter the tree more than once; drawn_ keeps the first draw.
  if (drawn_ || cooldown_max <= 0) return;
  drawn_ = true;
  // The cast cuts the fraction: from 2 to 5, a draw of 4.7 waits 4 s.
  cooldown = static_cast<int>(eng::global_rng().randf_range(cooldown_min, cooldown_max));
}

eng::BtStatus Cooldown::tick(eng::Node*, eng::Blackboard&) {
  // Both flags are reset, so the next tick begins a new wait.
  if (ended_) {
    ended_ = false;
    waiting_ = false;
    return eng::BtStatus::SUCCESS;
  }
  if (!waiting_) {
    Gd* g = gd_if_any();
    if (!g) return eng::BtStatus::FAILURE;
    waiting_ = true;
    g->timer.set_timeout(cooldown * 1000.0, this, [this] { ended_ = true; });
  }
  return eng::BtStatus::RUNNING;
}

// --- has_cooldown

HasCooldown::HasCooldown(std::string key, double cd, bool inst)
    : eng::ConditionLeaf("has_cooldown"), cooldown(cd), cooldown_key(std::move(key)), instantly(inst) {}

eng::BtStatus HasCooldown::tick(eng::Node* actor, eng::Blackboard& bb) {
  auto refuse = [&](const std::string& why) {
    if (!reported_) {
      // Both refusals share this flag, so only the first one is logged.
      reported_ = true;
      const std::string who = actor ? actor->name() : std::string("no actor");
      eng::log_error("has_cooldown (" + who + "): " + why + "; the leaf answers FAILURE");
    }
    return eng::BtStatus::FAILURE;
  };
  if (cooldown_key.empty()) return refuse("no blackboard key is set");
  const double now = static_cast<double>(eng::clock().ticks_msec());
  double last = 0.0;
  if (bb.has(cooldown_key)) {
    // NaN as the fallback tells an unreadable value apart from a real stamp of 0.
    last = bb.get<double>(cooldown_key, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(last)) return refuse("the key '" + cooldown_key + "' holds no time stamp");
  }
  if (last == 0.0) {
    bb.set(cooldown_key, now);
    // With `instantly` the 0 holds for this tick only, as now is already stored. At a cooldown of
    // 10 s, a first tick at 12000 ms succeeds; one at 8000 ms fails, and later ticks measure from
    // 8000.
    last = instantly ? 0.0 : now;
  }
  return now - last > cooldown * 1000.0 ? eng::BtStatus::SUCCESS : eng::BtStatus::FAILURE;
}

// --- screen_shake

const eng::ShakePreset ScreenShake::kCollisionShake{.amplitude = 18.0, .frequency = 18.0, .duration = 0.25, .decay = 2.0};

ScreenShake::ScreenShake() : eng::ActionLeaf("screen_shake"), preset(kCollisionShake) {}

eng::BtStatus ScreenShake::tick(eng::Node*, eng::Blackboard&) {
  if (eng::SceneTree* t = tree()) eng::shake_cameras(*t, preset);
  return eng::BtStatus::SUCCESS;
}

}  // namespace kel
