#include "game/ui/popups/run_exit.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/services.h"
#include "game/services/new_run_status.h"

namespace kel {

std::string scene_or_stand_in(const std::string& path) {
  Gd* g = gd_if_any();
  if (!g || g->has_scene(path)) return path;
  static std::set<std::string> said;
  if (said.insert(path).second) {
    eng::log_info(eng::cat("scene '", path, "' is not there yet; '", kStandInScene, "' stands in"));
  }
  return kStandInScene;
}

eng::Task<> leave_run(RunExit exit) {
  Services* s = services_if_any();
  if (!s || !s->gd_if_any()) co_return;
  Gd& g = s->gd();
  ChallengeService& run = s->challenge();
  s->music_res().music_upper();
  if (exit.new_run) {
    s->event_bus().game_restart.emit();
  } else {
    s->event_bus().game_over.emit();
  }
  run.reset_game();
  if (exit.same_setup) run.reset_start_game();
  co_await g.sleep(kRunExitWait);
  // The services may have gone while the time passed (a test or the process ending).
  s = services_if_any();
  if (!s || !s->gd_if_any()) co_return;
  CheckPointPort* cp = s->challenge().check_point();
  if (exit.new_run && cp) cp->clear();
  if (exit.same_setup) {
    // Written before the new battle scene is loaded (not after, where the old scene and this
    // task are gone): its later restart finds the start weapon again.
    const nlohmann::ordered_json& weapon = s->challenge().initial_status()["weapon"];
    if (weapon.is_string()) note_start_weapon(cp, weapon.get<std::string>());
    s->challenge().set_battle_status(true);
  }
  const std::string scene = scene_or_stand_in(exit.scene);
  if (exit.background) {
    s->gd().start_change_scene(scene);
  } else {
    s->gd().change_scene(scene);
  }
}

}  // namespace kel
