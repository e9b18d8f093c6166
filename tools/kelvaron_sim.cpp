// kelvaron-sim: runs the game headless, as fast as the machine allows, with a fixed frame
// time and a seed; injects input actions from a script and writes screenshots at given
// frames; prints a one-line JSON summary.
//
// Script lines (blank lines and lines starting with # are skipped):
//   <frame> press <action> [strength]
//   <frame> release <action>
//   <frame> tip <text>          shows a toast through the global hub
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/runtime.h"
#include "game/core/gd.h"

namespace {

struct Step {
  std::string verb;
  std::string arg;
  double strength = 1.0;
};

void usage() {
  std::fprintf(stderr,
               "usage: kelvaron-sim [--frames N] [--delta SECONDS] [--seed N] [--scene PATH]\n"
               "                    [--script FILE] [--screenshot FRAME:PATH]... [--size WxH]\n"
               "                    [--treasures t-ID,t-ID...]  (the arena's hero wears them)\n");
}

bool parse_int(const std::string& s, long long* out) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  *out = v;
  return true;
}

bool parse_double(const std::string& s, double* out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return false;
  *out = v;
  return true;
}

bool load_script(const std::string& path, std::multimap<long long, Step>* steps) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "kelvaron-sim: cannot read script %s\n", path.c_str());
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string frame_s, verb;
    ls >> frame_s >> verb;
    long long frame = 0;
    if (!parse_int(frame_s, &frame) || frame < 0 || (verb != "press" && verb != "release" && verb != "tip")) {
      std::fprintf(stderr, "kelvaron-sim: %s:%d: expected '<frame> press|release|tip ...'\n", path.c_str(), n);
      return false;
    }
    Step s{verb, "", 1.0};
    if (verb == "tip") {
      std::getline(ls >> std::ws, s.arg);
    } else {
      ls >> s.arg;
      std::string strength;
      if (ls >> strength && !parse_double(strength, &s.strength)) {
        std::fprintf(stderr, "kelvaron-sim: %s:%d: bad strength '%s'\n", path.c_str(), n, strength.c_str());
        return false;
      }
    }
    if (s.arg.empty()) {
      std::fprintf(stderr, "kelvaron-sim: %s:%d: missing action or text\n", path.c_str(), n);
      return false;
    }
    steps->emplace(frame, s);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long long frames = 600;
  double delta = 1.0 / 60.0;
  kel::RuntimeOptions opt;
  opt.headless = true;
  opt.has_seed = true;
  opt.seed = 1;
  std::multimap<long long, Step> steps;
  std::multimap<long long, std::string> shots;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "kelvaron-sim: %s needs a value\n", a.c_str());
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (a == "--frames") {
      if (!value(&v) || !parse_int(v, &frames) || frames < 0) return usage(), 2;
    } else if (a == "--delta") {
      if (!value(&v) || !parse_double(v, &delta) || !(delta > 0)) return usage(), 2;
    } else if (a == "--seed") {
      if (!value(&v) || !parse_int(v, &n)) return usage(), 2;
      opt.seed = static_cast<uint64_t>(n);
    } else if (a == "--scene") {
      if (!value(&opt.first_scene)) return usage(), 2;
    } else if (a == "--treasures") {
      if (!value(&v)) return usage(), 2;
      opt.args.push_back("--treasures=" + v);
    } else if (a == "--script") {
      if (!value(&v) || !load_script(v, &steps)) return 2;
    } else if (a == "--screenshot") {
      if (!value(&v)) return usage(), 2;
      size_t colon = v.find(':');
      if (colon == std::string::npos || !parse_int(v.substr(0, colon), &n) || n < 0 || colon + 1 >= v.size()) {
        std::fprintf(stderr, "kelvaron-sim: --screenshot wants FRAME:PATH, got '%s'\n", v.c_str());
        return 2;
      }
      shots.emplace(n, v.substr(colon + 1));
    } else if (a == "--size") {
      long long w = 0, h = 0;
      size_t x = 0;
      if (!value(&v) || (x = v.find('x')) == std::string::npos || !parse_int(v.substr(0, x), &w) ||
          !parse_int(v.substr(x + 1), &h) || w < 16 || h < 16) {
        return usage(), 2;
      }
      opt.width = static_cast<int>(w);
      opt.height = static_cast<int>(h);
    } else {
      std::fprintf(stderr, "kelvaron-sim: unknown argument '%s'\n", a.c_str());
      usage();
      return 2;
    }
  }
  opt.fixed_delta = delta;

  auto wall_start = std::chrono::steady_clock::now();
  kel::Runtime rt(opt);
  if (!rt.init()) return 1;

  nlohmann::ordered_json shot_results = nlohmann::ordered_json::array();
  long long done = 0;
  for (long long f = 1; f <= frames; ++f) {
    auto [sb, se] = steps.equal_range(f);
    for (auto it = sb; it != se; ++it) {
      const Step& s = it->second;
      if (s.verb == "tip") {
        kel::gd().show_tips(s.arg);
      } else {
        rt.inject_action(s.arg, s.verb == "press", s.strength);
      }
    }
    auto [hb, he] = shots.equal_range(f);
    std::vector<std::string> wanted;
    for (auto it = hb; it != he; ++it) {
      rt.request_screenshot(it->second);
      wanted.push_back(it->second);
    }
    bool go_on = rt.frame();
    done = f;
    for (auto& path : wanted) shot_results.push_back({{"frame", f}, {"path", path}, {"ok", rt.last_screenshot_ok()}});
    if (!go_on) break;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  nlohmann::ordered_json summary;
  summary["frames"] = done;
  summary["simulated_seconds"] = rt.simulated_seconds();
  summary["wall_seconds"] = wall;
  summary["seed"] = opt.seed;
  summary["screenshots"] = shot_results;
  std::cout << summary.dump() << std::endl;
  for (auto& s : shot_results) {
    if (!s["ok"].get<bool>()) return 1;
  }
  return 0;
}
