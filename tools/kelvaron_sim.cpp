// kelvaron-sim: runs the game headless, as fast as the machine allows, with a fixed frame
// time and a seed; injects input actions from a script and writes screenshots at given
// frames; prints a one-line JSON summary. The arguments and the script are read by
// sim_options.cpp (the script's form is described there). With --autoplay a pilot plays
// seeded runs of the battle scene and one JSON line per run is printed instead.
#include <algorithm>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/io/file_util.h"
#include "autoplay.h"
#include "game/app/runtime.h"
#include "game/battle/dream_scape.h"
#include "game/battle/playgrounds/boss_playground.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/combat/challenge_service.h"
#include "game/battle/playgrounds/popup_playground.h"
#include "game/core/gd.h"
#include "game/services/data_service.h"
#include "game/core/save_game.h"
#include "game/ui/screens/main_menu.h"
#include "game/ui/screens/menu_item.h"
#include "game/tables/row_access.h"
#include "game/ui/wizard/character_selection.h"
#include "sim_options.h"

namespace {

kel::RuntimeOptions runtime_options(const sim::Options& o, std::uint64_t seed) {
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.has_seed = true;
  opt.seed = seed;
  opt.fixed_delta = o.delta;
  opt.width = o.width;
  opt.height = o.height;
  opt.args = o.game_args;
  return opt;
}

// The career record as it stands (none without a hub).
sim::CareerSummary career_summary() {
  sim::CareerSummary career;
  kel::Gd* g = kel::gd_if_any();
  if (!g) return career;
  const kel::LocalStorage& c = g->saver.local_storage();
  career.present = true;
  for (const char* f : {"career_game_over_count", "career_victory_count", "career_lose_count", "career_kill_normal",
                        "career_kill_elite", "career_money_add", "victory_difficulty"}) {
    career.totals.emplace_back(f, c.number(f).value_or(0));
  }
  career.heroes = c.character_unlock;
  career.items = c.item_unlock;
  career.difficulty_unlock = c.difficulty_unlock;
  career.chapter_unlock = c.chapter_unlock;
  return career;
}

// Presses the main menu's resume when it offers one; false when there is no saved run.
bool resume_from_menu(kel::Runtime& rt) {
  auto* menu = dynamic_cast<kel::MainMenu*>(rt.tree().current_scene());
  kel::MenuItem* item = menu ? menu->item("resume") : nullptr;
  if (!item || !item->visible()) return false;
  menu->on_menu_item_pressed("resume");
  return true;
}

// One seeded run played by the pilot until it ends or a cap stops it.
sim::RunLine play_run(const sim::Options& o, std::uint64_t seed) {
  sim::RunLine line;
  line.seed = seed;
  line.result = "cut";
  kel::RuntimeOptions opt = runtime_options(o, seed);
  // Set up in the wizard as a player sets a run up, so the career's locks hold and its game
  // over is booked; the command line's direct run is no way in here.
  opt.args.erase(std::remove(opt.args.begin(), opt.args.end(), std::string("--run")), opt.args.end());
  const kel::RunSetup asked = kel::RunSetup::from_args(o.game_args);
  const sim::SetUpWish wish{asked.hero, asked.weapon, asked.chapter, asked.difficulty};
  const auto wall_start = std::chrono::steady_clock::now();
  kel::Runtime rt(opt);
  if (!rt.init()) {
    line.result = "no start";
    return line;
  }
  // With --resume a saved run goes on through the menu's resume, else a new one is set up.
  const bool resume = std::find(o.game_args.begin(), o.game_args.end(), "--resume") != o.game_args.end();
  if (!(resume && resume_from_menu(rt))) kel::open_run_set_up();
  sim::AutoPilot pilot;
  // A whole run is about 1200 s of stages; anything past twice that is a stuck run.
  const long long cap = o.frames_given ? o.frames : static_cast<long long>(3000.0 / o.delta);
  constexpr int kEndFrames = 60;
  int over_frames = 0;
  bool played = false;
  long long f = 0;
  for (; f < cap; ++f) {
    auto [hb, he] = o.shots.equal_range(f + 1);
    for (auto it = hb; it != he; ++it) rt.request_screenshot(it->second);
    if (auto* wizard = dynamic_cast<kel::CharacterSelection*>(rt.tree().current_scene())) pilot.set_up(rt, *wizard, wish);
    auto* scene = dynamic_cast<kel::DreamScape*>(rt.tree().current_scene());
    if (scene) {
      if (o.immortal) pilot.keep_alive(*scene);
      pilot.step(rt, *scene, o.delta);
      line.stages = scene->get_curr_stage();
      line.kills = scene->kills();
      if (scene->phase() == kel::DreamScape::Phase::over) {
        const auto& result = rt.services().challenge().result;
        line.result = result && result->status ? "victory" : "death";
        // A second of the end panel, for a screenshot of it.
        if (++over_frames > kEndFrames) break;
      }
      // The rest after the last stage asked for (not one before the first stage began).
      if (scene->phase() == kel::DreamScape::Phase::stage) played = true;
      if (played && line.stages >= o.max_stages && scene->phase() == kel::DreamScape::Phase::rest) break;
    }
    if (!rt.frame()) break;
  }
  line.frames = f;
  line.cards = pilot.tally().cards;
  line.bought = pilot.tally().bought;
  line.worn = pilot.tally().worn;
  line.sold = pilot.tally().sold;
  line.purchases = pilot.tally().purchases;
  line.bounties = pilot.tally().bounties;
  line.payouts = pilot.tally().payouts;
  line.talks = pilot.tally().talks;
  line.gold = rt.services().data_service().gold();
  if (line.stages > 0) {
    const nlohmann::ordered_json& st = rt.services().challenge().initial_status();
    // Read as data: a resumed run's record may lack a key or hold another kind.
    line.hero = kel::text_of(st, "character");
    line.weapon = kel::text_of(st, "weapon");
    line.chapter = static_cast<int>(kel::int_of(st, "chapter"));
    line.difficulty = static_cast<int>(kel::int_of(st, "diff"));
  }
  line.career = career_summary();
  line.simulated_seconds = rt.simulated_seconds();
  line.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output carries the JSON summary alone; the log goes to standard error.
  eng::log::set_info_to_stderr(true);
  sim::Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  sim::ParseOutcome parsed =
      sim::parse_args(args, o, [](const std::string& path) { return eng::read_file(path); });
  if (parsed.kind == sim::ParseOutcome::Kind::help) {
    std::fputs(sim::usage_text().c_str(), stderr);
    return 0;
  }
  if (parsed.kind == sim::ParseOutcome::Kind::bad) {
    std::fprintf(stderr, "kelvaron-sim: %s\n", parsed.message.c_str());
    if (parsed.show_usage) std::fputs(sim::usage_text().c_str(), stderr);
    return 2;
  }

  if (o.user_dir) ::setenv("KELVARON_USER_DIR", o.user_dir->c_str(), 1);
  if (o.autoplay) {
    bool all_started = true;
    for (int r = 0; r < o.runs; ++r) {
      const sim::RunLine line = play_run(o, o.seed + static_cast<std::uint64_t>(r));
      all_started = all_started && line.result != "no start";
      std::cout << sim::run_json(line) << std::endl;
    }
    return all_started ? 0 : 1;
  }

  kel::RuntimeOptions opt = runtime_options(o, o.seed);
  if (!o.scene.empty()) opt.first_scene = o.scene;

  auto wall_start = std::chrono::steady_clock::now();
  kel::Runtime rt(opt);
  if (!rt.init()) return 1;

  std::vector<sim::ShotResult> shot_results;
  long long done = 0;
  for (long long f = 1; f <= o.frames; ++f) {
    auto [sb, se] = o.steps.equal_range(f);
    for (auto it = sb; it != se; ++it) {
      const sim::Step& s = it->second;
      if (s.verb == "tip") {
        kel::gd().show_tips(s.arg);
      } else if (s.verb == "touch" || s.verb == "lift") {
        rt.inject_event(eng::InputEvent::make_touch(0, s.verb == "touch", {s.x, s.y}));
      } else if (s.verb == "drag") {
        rt.inject_event(eng::InputEvent::make_drag(0, {s.x, s.y}, {}));
      } else {
        rt.inject_action(s.arg, s.verb == "press", s.strength);
      }
    }
    auto [hb, he] = o.shots.equal_range(f);
    std::vector<std::string> wanted;
    for (auto it = hb; it != he; ++it) {
      rt.request_screenshot(it->second);
      wanted.push_back(it->second);
    }
    bool go_on = rt.frame();
    done = f;
    for (auto& path : wanted) shot_results.push_back({f, path, rt.last_screenshot_ok()});
    if (!go_on) break;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  std::vector<std::pair<std::string, double>> stats;
  if (auto* pg = dynamic_cast<kel::EnemyPlayground*>(rt.tree().current_scene())) {
    stats = {{"kills", pg->kills()},   {"drops", pg->drops()},         {"dropped_gold", pg->dropped_gold()},
             {"alive", pg->alive()},   {"waves", pg->waves()},         {"hero_deaths", pg->hero_deaths()}};
  }
  if (auto* bp = dynamic_cast<kel::BossPlayground*>(rt.tree().current_scene())) {
    stats = {{"boss_kills", bp->kills()}, {"final_boss_events", bp->final_events()}, {"hero_deaths", bp->hero_deaths()}};
  }
  if (auto* pg = dynamic_cast<kel::PopupPlayground*>(rt.tree().current_scene())) {
    stats = {{"revives", pg->revives()}, {"defeats", pg->defeats()}};
  }
  const sim::CareerSummary career = career_summary();
  std::cout << sim::summary_json(done, rt.simulated_seconds(), wall, o.seed, shot_results, stats, career) << std::endl;
  for (const sim::ShotResult& s : shot_results) {
    if (!s.ok) return 1;
  }
  return 0;
}
