/*
 * Turns the command line and an input script into plain option values, and writes results back as
 * one-line JSON. parse_args walks the arguments once, checks each value as it meets it, and stops
 * at the first bad one with a message instead of throwing. Settings of the driver land in fields
 * of Options, while the game's own options are only checked for shape and collected in game_args.
 * A script named on the way is read through the caller's callback and passed to parse_script,
 * which files its steps by frame. run_json and summary_json work separately from the parsing and
 * share career_object for the career entry.
 */
#include "sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sim {
namespace {

// The whole string must be a decimal number: "12x" and "" fail. Leading spaces and a sign pass,
// since strtoll takes them, so callers check the range themselves. `*out` keeps its old value on
// failure.
bool parse_int(const std::string& s, long long* out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale error from an
  // earlier call would make a good number fail. With the reset, 9223372036854775808, one above the
  // largest long long, is reported as a failure.
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || end == s.c_str() || *end != '\0') return false;
  *out = v;
  return true;
}

// Unlike parse_int this does not look at errno, and strtod also reads "nan" and "inf", so a true
// result can still carry NaN or infinity ("1e999" becomes infinity). Callers have to test the
// range or finiteness afterwards.
bool parse_double(const std::string& s, double* out) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return false;
  *out = v;
  return true;
}

// "1101,1102,1305": whole numbers, commas between them.
bool monster_list(const std::string& v) {
  std::istringstream in(v);
  std::string part;
  int n = 0;
  while (std::getline(in, part, ',')) {
    long long id = 0;
    // An empty part fails here too, so "1101,,1102" is refused by way of parse_int.
    if (!parse_int(part, &id) || id <= 0) return false;
    ++n;
  }
  // getline yields no last empty part after a closing comma: "1101," gives just "1101", so the
  // comma has to be looked for separately. The count is tested first because back() on an empty
  // string is undefined.
  return n > 0 && v.back() != ',';
}

// A whole number in [lo, hi].
bool whole_in(const std::string& v, long long lo, long long hi, long long* out) {
  // `*out` is written before the range is tested, so it may hold an out-of-range number when this
  // returns false.
  return parse_int(v, out) && *out >= lo && *out <= hi;
}

// The "\r" lets the empty lines of a script with Windows line ends count as blank.
bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Usage is shown by default, for mistakes in the arguments. Callers pass false where the message
// alone tells enough, such as a script error that already names its line.
ParseOutcome bad(std::string message, bool show_usage = true) {
  return {ParseOutcome::Kind::bad, std::move(message), show_usage};
}

// Options of the game's own command line (the developer arena's and the run's set-up),
// handed on as "--name=value" for the scene to read.
constexpr std::string_view kGameOptions[] = {"--hero",   "--weapons", "--treasures", "--monsters",     "--elite",  "--hazards",
                                             "--weapon", "--chapter", "--difficulty", "--popup", "--module", "--boss",
                                             "--test-adverts"};
// Flags of the game's command line, handed on as they are.
constexpr std::string_view kGameFlags[] = {"--run", "--resume"};

bool is_game_flag(std::string_view a) {
  for (std::string_view o : kGameFlags) {
    if (a == o) return true;
  }
  return false;
}

// The affix names of --elite (the enemy module's; the run driver does not link the game).
constexpr std::string_view kAffixNames[] = {"sturdy", "agile", "desperate", "deadly",
                                            "cannon", "spark", "tenacious", "resilient"};

// Either the single word "random" or a list of known names. "random,agile" is refused, because
// "random" is not itself an affix name. Case matters, and a name may be repeated.
bool affix_list(const std::string& v) {
  if (v == "random") return true;
  std::istringstream in(v);
  std::string part;
  int n = 0;
  while (std::getline(in, part, ',')) {
    bool known = false;
    for (std::string_view a : kAffixNames) known = known || part == a;
    if (!known) return false;
    ++n;
  }
  return n > 0 && v.back() != ',';
}

// Matches the bare name exactly, so "--hero 1001" is accepted as two arguments, while
// "--hero=1001" is an unknown argument even though that is the form handed on.
bool is_game_option(std::string_view a) {
  for (std::string_view o : kGameOptions) {
    if (a == o) return true;
  }
  return false;
}

}  // namespace

// Defaults, ranges and affix names are spelled out here by hand. A change to the defaults in
// Options, to kMinSide, kMaxSide or kMaxDelta, to the limits in parse_args or to kAffixNames needs
// the same change in this text.
std::string usage_text() {
  return "usage: kelvaron-sim [--frames N] [--delta SECONDS] [--seed N] [--scene PATH]\n"
         "                    [--script FILE] [--screenshot FRAME:PATH]... [--size WxH]\n"
         "                    [--hero ID] [--weapons ID[,ID]] [--treasures t-ID,t-ID...]\n"
         "                    [--monsters ID,ID,...] [--elite random|AFFIX,AFFIX] [--hazards ID,...]\n"
         "                    [--popup KIND] [--module KIND] [--test-adverts grant|refuse]\n"
         "                    [--run [--resume]] [--weapon ID] [--chapter N] [--difficulty N]\n"
         "                    [--autoplay] [--runs N] [--max-stages N] [--immortal]\n"
         "                    [--boss ID,ID,...] [--user-dir DIR]\n"
         "  --delta   seconds per frame, above 0 and at most 1 (default 1/60)\n"
         "  --size    the frame in pixels, 16 to 8192 per side (default 540x960)\n"
         "  --user-dir  the folder of saves and the career (default: KELVARON_USER_DIR or the\n"
         "              user data folder); the summary's \"career\" shows the career after the run\n"
         "  the developer arena (--scene playgrounds/arena):\n"
         "  --hero       the hero row (default 1001)\n"
         "  --weapons    the weapon rows the hero wears, one per hand (default w-100011,w-100021)\n"
         "  --treasures  the treasures the hero wears (a treasure named twice is worn twice)\n"
         "  the monster playground (--scene playgrounds/enemies):\n"
         "  --monsters   the monster ids to spawn around the hero, e.g. 1101,1102,1305\n"
         "  --elite      spawn them as elites: 'random' draws their affixes, or name them from\n"
         "               sturdy, agile, desperate, deadly, cannon, spark, tenacious, resilient\n"
         "  --hazards    map hazards (weapon_detail ids) placed around the hero, e.g. 2\n"
         "  the plain monster playground (--scene playgrounds/monster_playground):\n"
         "  --monsters   the one monster at the room's centre (the first id), e.g. 1202\n"
         "  the skill playground (--scene playgrounds/skill_playground): its buttons place\n"
         "               followers and map hazards (press them with touch/lift in a script)\n"
         "  the trail line and the frame-animated test monster: --scene playgrounds/trail_line,\n"
         "               --scene playgrounds/frame_monster; the stress-test monsters:\n"
         "               --scene playgrounds/1101, playgrounds/1105, playgrounds/1110\n"
         "  a run of the battle scene (--run, or --autoplay):\n"
         "  --run         start a new run: --hero ID (default 1001), --weapon ID (default the\n"
         "                hero's start weapon), --chapter 1..5, --difficulty 1..5 (default 1, 1);\n"
         "                --resume continues the saved run instead when there is one\n"
         "  --autoplay    a pilot sets each run up in the run set-up wizard (the career's locks\n"
         "                hold: a locked --hero, --chapter or --difficulty falls back to the first\n"
         "                one) and plays it; its game over is booked in the career; one JSON line\n"
         "                per run (with the set-up and the career after it) on standard output;\n"
         "                with --resume a saved run goes on through the menu's resume instead\n"
         "  --runs N      seeded runs in one process (seeds SEED, SEED+1, ...; default 1)\n"
         "  --max-stages N  end a run after N passed stages (default 20, a whole run)\n"
         "  --immortal    the pilot's hero never dies (to time a whole run)\n"
         "  the popup playground (--scene playgrounds/popups):\n"
         "  --popup      the popup open at the start: victory, defeat, pause or revive\n"
         "  the shop playground (--scene playgrounds/shop):\n"
         "  --module     the module open at the start: level, shop, pick or reward (the bounty\n"
         "               board); or the rest's begger, demon or wheel above the hero\n"
         "  the boss playground (--scene playgrounds/bosses):\n"
         "  --boss       the boss ids to fight one after another, e.g. 3101 or 2101,3201\n"
         "  any scene:\n"
         "  --test-adverts grant|refuse  a store plugin that answers every advert itself\n";
}

// Steps go straight into the caller's map, so those before a bad line stay there when this returns
// false. Lines need not be sorted by frame, and steps of the same frame keep their script order,
// because a multimap inserts equal keys after the ones it has.
bool parse_script(std::string_view text, const std::string& source, std::multimap<long long, Step>& steps,
                  std::string& error) {
  std::istringstream in{std::string(text)};
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(n) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before blank lines and comments are skipped, so the number in an error is the line's
    // real place in the script.
    ++n;
    if (blank(line) || line[0] == '#') continue;
    std::istringstream ls(line);
    std::string frame_s, verb;
    // The frame is read as text and converted later, so "12x press" is refused as a whole instead
    // of being split into 12 and "x". A line that lacks a word leaves its string empty, which the
    // check below refuses.
    ls >> frame_s >> verb;
    long long frame = 0;
    const bool touch = verb == "touch" || verb == "drag" || verb == "lift";
    if (!parse_int(frame_s, &frame) || frame < 0 || (verb != "press" && verb != "release" && verb != "tip" && !touch)) {
      return fail("expected '<frame> press|release|tip|touch|drag|lift ...'");
    }
    Step s{verb, "", 1.0};
    if (touch) {
      std::string xs, ys, extra;
      // The finiteness tests are needed because parse_double lets "nan" and "inf" through. A line
      // such as "30 touch 540 960" passes and becomes a step at frame 30 with x 540 and y 960.
      if (!(ls >> xs >> ys) || !parse_double(xs, &s.x) || !parse_double(ys, &s.y) || !std::isfinite(s.x) ||
          !std::isfinite(s.y)) {
        return fail(verb + " wants a point: <x> <y>");
      }
      if (ls >> extra) return fail("unexpected '" + extra + "' after the point");
      steps.emplace(frame, std::move(s));
      continue;
    }
    if (verb == "tip") {
      // The toast's text is the rest of the line with its inner spaces, so no strength or extra
      // word is looked for after it.
      std::getline(ls >> std::ws, s.arg);
    } else {
      ls >> s.arg;
      std::string strength;
      if (ls >> strength) {
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well.
        if (!parse_double(strength, &s.strength) || !(s.strength >= 0.0 && s.strength <= 1.0)) {
          return fail("strength '" + strength + "' is not between 0 and 1");
        }
      }
      std::string extra;
      if (ls >> extra) return fail("unexpected '" + extra + "' after the action");
    }
    if (s.arg.empty()) return fail("missing action or text");
    steps.emplace(frame, std::move(s));
  }
  return true;
}

// Later values replace earlier ones for plain settings, while scripts, screenshots and game
// arguments add up. On a bad result `out` keeps what was read before the mistake, so it should be
// used only when the kind is run.
ParseOutcome parse_args(const std::vector<std::string>& args, Options& out, const ReadText& read_script) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    // Takes the next argument whatever it looks like and moves the loop past it: "--scene --run"
    // makes "--run" the scene. `a` still refers to the option's name afterwards, so the messages
    // can use it.
    auto value = [&] {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    long long n = 0;
    if (a == "--help" || a == "-h") return {ParseOutcome::Kind::help, "", true};
    if (is_game_flag(a)) {
      out.game_args.push_back(a);
      continue;
    }
    if (a == "--autoplay") {
      out.autoplay = true;
      continue;
    }
    if (a == "--immortal") {
      out.immortal = true;
      continue;
    }
    // Tested before a value is fetched, so a misspelt last argument is called unknown rather than
    // said to lack a value. A new option with a value needs its name here and its own branch
    // below, or it falls into the final else and is read as a size.
    const bool takes_value = a == "--frames" || a == "--delta" || a == "--seed" || a == "--scene" ||
                             a == "--script" || a == "--screenshot" || a == "--size" || a == "--runs" ||
                             a == "--max-stages" || a == "--user-dir" || is_game_option(a);
    if (!takes_value) return bad("unknown argument '" + a + "'");
    if (!value()) return bad(a + " needs a value");
    if (is_game_option(a)) {
      // Only a check: `n` is dropped and the text itself is handed on.
      if ((a == "--chapter" || a == "--difficulty") && !whole_in(v, 1, 5, &n)) {
        return bad(a + " wants 1 to 5, got '" + v + "'");
      }
      if ((a == "--monsters" || a == "--boss" || a == "--hazards") && !monster_list(v)) {
        return bad(a + " wants whole numbers separated by commas, got '" + v + "'");
      }
      if (a == "--elite" && !affix_list(v)) {
        return bad("--elite wants 'random' or affix names separated by commas, got '" + v + "'");
      }
      // An empty row list is no set-up the arena can be asked for.
      if (v.empty()) return bad(a + " needs a value");
      out.game_args.push_back(a + "=" + v);
      continue;
    }
    if (a == "--runs") {
      if (!whole_in(v, 1, 100000, &n)) return bad("--runs wants a count from 1 to 100000, got '" + v + "'");
      out.runs = static_cast<int>(n);
    } else if (a == "--max-stages") {
      if (!whole_in(v, 1, 20, &n)) return bad("--max-stages wants 1 to 20, got '" + v + "'");
      out.max_stages = static_cast<int>(n);
    } else if (a == "--frames") {
      if (!parse_int(v, &out.frames) || out.frames < 0) return bad("--frames wants a count of 0 or more, got '" + v + "'");
      // Lets a caller tell an explicit 600 from the default of 600.
      out.frames_given = true;
    } else if (a == "--delta") {
      if (!parse_double(v, &out.delta) || !(out.delta > 0.0 && out.delta <= kMaxDelta)) {
        return bad("--delta wants seconds above 0 and at most 1, got '" + v + "'");
      }
    } else if (a == "--seed") {
      if (!parse_int(v, &n)) return bad("--seed wants a whole number, got '" + v + "'");
      // Read as a signed number, so -1 is accepted and wraps to 18446744073709551615, while a seed
      // above 9223372036854775807 is refused.
      out.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--scene") {
      out.scene = v;
    } else if (a == "--user-dir") {
      if (v.empty()) return bad("--user-dir needs a folder");
      out.user_dir = v;
    } else if (a == "--script") {
      std::optional<std::string> text = read_script(v);
      if (!text) return bad("cannot read script " + v, false);
      std::string error;
      if (!parse_script(*text, v, out.steps, error)) return bad(error, false);
    } else if (a == "--screenshot") {
      // Split at the first colon, so the path may hold more of them: "120:C:/a.png" is frame 120
      // and path "C:/a.png". An empty frame or an empty path is refused.
      std::size_t colon = v.find(':');
      if (colon == std::string::npos || !parse_int(v.substr(0, colon), &n) || n < 0 || colon + 1 >= v.size()) {
        return bad("--screenshot wants FRAME:PATH, got '" + v + "'", false);
      }
      out.shots.emplace(n, v.substr(colon + 1));
    } else {  // --size
      long long w = 0, h = 0;
      std::size_t x = v.find('x');
      // The bounds are tested on long long, before the casts to int below, so a huge number is
      // refused rather than cut down. For "540x" the second substr is empty, which parse_int
      // refuses.
      if (x == std::string::npos || !parse_int(v.substr(0, x), &w) || !parse_int(v.substr(x + 1), &h) || w < kMinSide ||
          h < kMinSide || w > kMaxSide || h > kMaxSide) {
        return bad("--size wants WxH with 16 to 8192 pixels per side, got '" + v + "'");
      }
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
    }
  }
  // The default outcome: kind run, with no message.
  return {};
}

namespace {

// The totals go in first, so a total that shares a name with one of the four unlock keys is
// overwritten by it.
nlohmann::ordered_json career_object(const CareerSummary& career) {
  nlohmann::ordered_json c = nlohmann::ordered_json::object();
  for (const auto& [k, v] : career.totals) c[k] = v;
  c["character_unlock"] = career.heroes;
  c["item_unlock"] = career.items;
  c["difficulty_unlock"] = career.difficulty_unlock;
  c["chapter_unlock"] = career.chapter_unlock;
  return c;
}

}  // namespace

// ordered_json prints keys in the order they are assigned, so the order of these lines is the
// order of the output.
std::string run_json(const RunLine& line) {
  using Json = nlohmann::ordered_json;
  Json j;
  j["seed"] = line.seed;
  j["stages"] = line.stages;
  j["result"] = line.result;
  j["kills"] = line.kills;
  j["gold"] = line.gold;
  j["simulated_seconds"] = line.simulated_seconds;
  j["wall_seconds"] = line.wall_seconds;
  j["frames"] = line.frames;
  j["cards"] = line.cards;
  j["bought"] = line.bought;
  j["worn"] = line.worn;
  j["sold"] = line.sold;
  // An explicit array, so that a run without purchases prints [] and not null. It is stored under
  // "purchases"; the key "bought" above holds the plain count.
  Json bought = Json::array();
  for (const Purchase& p : line.purchases) {
    Json changes = Json::object();
    for (const auto& [name, v] : p.changes) changes[name] = v;
    bought.push_back({{"id", p.id}, {"cost", p.cost}, {"changes", changes}});
  }
  j["purchases"] = bought;
  j["hero"] = line.hero;
  j["weapon"] = line.weapon;
  j["chapter"] = line.chapter;
  j["difficulty"] = line.difficulty;
  // Without a record the key is left out, so a reader does not take the default unlocks of 1 for
  // real ones.
  if (line.career.present) j["career"] = career_object(line.career);
  j["bounties"] = line.bounties;
  j["payouts"] = line.payouts;
  j["talks"] = line.talks;
  // The indent of -1 keeps the object on one line. The replace handler matters because dump throws
  // on invalid UTF-8 by default.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string summary_json(long long frames, double simulated_seconds, double wall_seconds, std::uint64_t seed,
                         const std::vector<ShotResult>& shots,
                         const std::vector<std::pair<std::string, double>>& stats,
                         const CareerSummary& career) {
  using Json = nlohmann::ordered_json;
  Json list = Json::array();
  for (const ShotResult& s : shots) list.push_back({{"frame", s.frame}, {"path", s.path}, {"ok", s.ok}});
  Json summary;
  summary["frames"] = frames;
  summary["simulated_seconds"] = simulated_seconds;
  summary["wall_seconds"] = wall_seconds;
  summary["seed"] = seed;
  summary["screenshots"] = std::move(list);
  // A scene that reports nothing gets no "scene" key at all, rather than an empty object.
  if (!stats.empty()) {
    Json scene = Json::object();
    for (const auto& [k, v] : stats) scene[k] = v;
    summary["scene"] = std::move(scene);
  }
  if (career.present) summary["career"] = career_object(career);
  return summary.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace sim
