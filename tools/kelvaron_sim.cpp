// kelvaron-sim: runs the game headless, as fast as the machine allows, with a fixed frame
// time and a seed; injects input actions from a script and writes screenshots at given
// frames; prints a one-line JSON summary. The arguments and the script are read by
// sim_options.cpp (the script's form is described there).
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_event.h"
#include "engine/io/file_util.h"
#include "game/app/runtime.h"
#include "game/battle/playgrounds/boss_playground.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/core/gd.h"
#include "sim_options.h"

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

  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.has_seed = true;
  opt.seed = o.seed;
  opt.fixed_delta = o.delta;
  opt.width = o.width;
  opt.height = o.height;
  if (!o.scene.empty()) opt.first_scene = o.scene;
  opt.args = o.game_args;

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
  std::cout << sim::summary_json(done, rt.simulated_seconds(), wall, o.seed, shot_results, stats) << std::endl;
  for (const sim::ShotResult& s : shot_results) {
    if (!s.ok) return 1;
  }
  return 0;
}
