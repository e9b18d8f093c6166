// What kelvaron-sim is asked to do: its arguments and its input script, read into plain
// values, and the one-line JSON summary it prints. Kept out of main() so that the tests and
// the fuzzer can feed it any text without starting the game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// One scripted input: press or release an action, show a toast, or a finger going down,
// moving or coming up at a point of the 1080 x 1920 screen.
struct Step {
  std::string verb;  // "press", "release", "tip", "touch", "drag" or "lift"
  std::string arg;   // the action, or the toast's text
  double strength = 1.0;
  double x = 0.0;
  double y = 0.0;
};

inline constexpr int kMinSide = 16;
// Larger frames are no screen the game is meant for, and the software renderer's buffer
// would run to gigabytes.
inline constexpr int kMaxSide = 8192;
// A frame longer than a second is no frame; it also keeps the clock far from overflowing.
inline constexpr double kMaxDelta = 1.0;

struct Options {
  long long frames = 600;
  bool frames_given = false;
  double delta = 1.0 / 60.0;
  std::uint64_t seed = 1;
  std::string scene;  // "" leaves the game's first scene
  std::multimap<long long, Step> steps;          // by frame
  std::multimap<long long, std::string> shots;   // screenshot paths by frame
  int width = 540;
  int height = 960;
  // Handed on to the game's command line, in their order: the developer arena reads
  // "--hero=...", "--weapons=..." and "--treasures=...", the monster playground
  // "--monsters=...".
  std::vector<std::string> game_args;
  // Autoplay: `runs` seeded runs of the battle scene (seeds seed, seed + 1, ...), each
  // played by the pilot until its end, `max_stages` passed stages, or `frames` frames when
  // they are given.
  bool autoplay = false;
  int runs = 1;
  int max_stages = 20;
  // The pilot refills the hero's hit points every frame (to time a whole run).
  bool immortal = false;
  // Replaces the user data folder (saves, the career, settings) for this run.
  std::optional<std::string> user_dir;
};

// The career record after the run, for the summary's "career" entry.
struct CareerSummary {
  bool present = false;
  std::vector<std::pair<std::string, double>> totals;  // field -> value, in order
  std::vector<std::string> heroes;                      // unlocked heroes
  std::vector<std::string> items;                       // unlocked items
  int difficulty_unlock = 1;
  int chapter_unlock = 1;
};

// One purchase of the autoplay pilot: the item, what it cost, and each attribute of the
// hero it moved.
struct Purchase {
  std::string id;
  double cost = 0.0;
  std::vector<std::pair<std::string, double>> changes;
};

// The one line printed per autoplay run.
struct RunLine {
  std::uint64_t seed = 0;
  int stages = 0;
  std::string result;  // "victory", "death" or "cut" (stopped by a cap)
  int kills = 0;
  double gold = 0.0;
  double simulated_seconds = 0.0;
  double wall_seconds = 0.0;
  long long frames = 0;
  // What the pilot did at the settlements and rests.
  int cards = 0;
  int bought = 0;
  int worn = 0;
  int sold = 0;
  std::vector<Purchase> purchases;
  // What the wizard's run start wrote ("" and 0 when no run began).
  std::string hero;
  std::string weapon;
  int chapter = 0;
  int difficulty = 0;
  // The career record after the run.
  CareerSummary career;
  int bounties = 0;  // bounties accepted at the gambler's board
  int payouts = 0;   // bounty payouts confirmed
  int talks = 0;  // presses the gamble characters of the rests answered
};
std::string run_json(const RunLine& line);

// Gives a script file's text, or nullopt when it cannot be read.
using ReadText = std::function<std::optional<std::string>(const std::string& path)>;

struct ParseOutcome {
  enum class Kind { run, help, bad };
  Kind kind = Kind::run;
  std::string message;  // for bad: what is wrong, one line without the program's name
  bool show_usage = false;
};

// Reads the arguments (without the program's name) into `out`.
ParseOutcome parse_args(const std::vector<std::string>& args, Options& out, const ReadText& read_script);

// Adds the script's steps; at the first bad line, false and "<source>:<line>: <what>".
// Lines: "<frame> press <action> [strength 0..1]", "<frame> release <action>",
// "<frame> tip <text>", "<frame> touch|drag|lift <x> <y>"; blank lines and lines starting
// with # are skipped.
bool parse_script(std::string_view text, const std::string& source, std::multimap<long long, Step>& steps,
                  std::string& error);

std::string usage_text();

struct ShotResult {
  long long frame = 0;
  std::string path;
  bool ok = false;
};

// The summary line. Texts that are not valid UTF-8 (a screenshot path is whatever the shell
// passed) have their bad bytes replaced, so printing it never fails.
// `stats`: counts the scene reports (the monster playground's kills and drops), in order.
std::string summary_json(long long frames, double simulated_seconds, double wall_seconds, std::uint64_t seed,
                         const std::vector<ShotResult>& shots,
                         const std::vector<std::pair<std::string, double>>& stats = {},
                         const CareerSummary& career = {});

}  // namespace sim
