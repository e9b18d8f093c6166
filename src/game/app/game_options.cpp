/*
 * Turns the command line into GameOptions, one argument at a time. The part before any '=' is
 * looked up in a single table, whose rule decides whether a value is refused, demanded or picked
 * up only when recognised. The user folder goes to its own field; the other options are appended
 * to the argument list as a bare name or as name=value, so both spellings come out alike. The
 * first help request or bad argument ends the parse.
 */
#include "game/app/game_options.h"

#include <string_view>

namespace kel {

namespace {

enum class Value { none, required, optional };

struct OptionRule {
  std::string_view name;
  Value value;
  // For an optional value: the words that, as the next argument, are taken as its value.
  std::string_view next_words[2] = {};
};

// Every option of the game binary. The developer ones open a scene that players never reach.
constexpr OptionRule kOptions[] = {
    {"--scene", Value::required},    {"--arena", Value::none},          {"--hero", Value::required},
    {"--weapons", Value::required},  {"--treasures", Value::required},  {"--monsters", Value::required},
    {"--popup", Value::required},    {"--test-adverts", Value::optional, {"grant", "refuse"}},
    {"--user-dir", Value::required}, {"--run", Value::none},            {"--resume", Value::none},
    {"--weapon", Value::required},   {"--chapter", Value::required},    {"--difficulty", Value::required},
    {"--elite", Value::required},    {"--boss", Value::required},       {"--module", Value::required},
    {"--hazards", Value::required},
};

// Unused slots of next_words are empty views, so they are skipped; otherwise an empty argument
// would match them and be taken as a value.
bool is_next_word(const OptionRule& rule, const std::string& a) {
  for (std::string_view w : rule.next_words) {
    if (!w.empty() && a == w) return true;
  }
  return false;
}

// The match is exact and case-sensitive, with no abbreviations. The pointer leads into the
// constant table, so it stays valid for the whole run; null means an unknown name.
const OptionRule* find_option(std::string_view name) {
  for (const OptionRule& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

GameOptionsOutcome bad(std::string message) { return {GameOptionsOutcome::Kind::bad, std::move(message)}; }

}  // namespace

// This text is written by hand, not built from kOptions, so a new option has to be added in both
// places.
std::string game_usage_text() {
  return "usage: kelvaron [--help] [--user-dir DIR]\n"
         "               [--scene PATH | --arena] [--hero ID] [--weapons ID[,ID]]\n"
         "               [--treasures t-ID,...] [--monsters ID,...] [--elite AFFIXES] [--hazards ID,...]\n"
         "               [--boss ID,...] [--popup KIND] [--module KIND] [--test-adverts [grant|refuse]]\n"
         "               [--run [--resume] [--hero ID] [--weapon ID] [--chapter N] [--difficulty N]]\n"
         "  --help        shows this list and exits\n"
         "  --user-dir    the folder of saves, settings and logs (default: the user data folder,\n"
         "                or KELVARON_USER_DIR)\n"
         "  --run         starts a run at once instead of the main menu: --hero ID (default\n"
         "                1001), --weapon ID (default the hero's first), --chapter 1..5 and\n"
         "                --difficulty 1..5 (default 1 and 1); --resume continues the saved run\n"
         "developer scenes (not on the player's path):\n"
         "  --scene PATH  opens that scene first: playgrounds/arena, playgrounds/gallery,\n"
         "                playgrounds/enemies, playgrounds/bosses, playgrounds/popups,\n"
         "                playgrounds/shop, playgrounds/skill_playground,\n"
         "                playgrounds/monster_playground, playgrounds/frame_monster,\n"
         "                playgrounds/trail_line, and the stress-test monsters\n"
         "                playgrounds/1101, playgrounds/1105, playgrounds/1110\n"
         "  --arena       the same as --scene playgrounds/arena\n"
         "  --hero ID     the arena's hero row (default 1001)\n"
         "  --weapons     the arena's weapon rows, one per hand\n"
         "  --treasures   the treasures the arena's hero wears\n"
         "  --monsters    the monster ids of the monster playground (the plain one takes the first)\n"
         "  --elite       its monsters as elites: random, or affix names separated by commas\n"
         "  --hazards     the map hazards (weapon_detail ids) the monster playground places\n"
         "  --boss        the boss ids of the boss playground, fought one after another\n"
         "  --module KIND the shop playground's module at the start: level, shop, pick, reward, or\n"
         "                the rest's begger, demon, wheel\n"
         "  --popup KIND  the popup playground's popup at the start: victory, defeat, pause, revive\n"
         "  --test-adverts [grant|refuse]  a stand-in store plugin whose adverts are granted\n"
         "                (the default) or refused\n"
         "Every option that takes a value also takes it as --name=value.\n";
}

// Appends to `out` without clearing it, and options read before a help or bad result stay in it.
// For example, --hero 1001 --arena gives the args "--hero=1001" and "--arena".
GameOptionsOutcome parse_game_options(const std::vector<std::string>& argv, GameOptions& out) {
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Arguments are read in order, so an unknown option ahead of --help is reported instead of the
    // help.
    if (a == "--help" || a == "-h") return {GameOptionsOutcome::Kind::help, ""};
    const std::size_t eq = a.find('=');
    // Only the first '=' splits, so a value may contain more of them. Without one, eq is npos and
    // substr returns the whole argument.
    const std::string name = a.substr(0, eq);
    const OptionRule* rule = a.rfind("--", 0) == 0 ? find_option(name) : nullptr;
    if (!rule) {
      return bad(a.rfind("-", 0) == 0 ? "unknown option '" + name + "' (see --help)"
                                      : "unexpected argument '" + a + "' (see --help)");
    }
    std::string value;
    if (rule->value == Value::none) {
      if (eq != std::string::npos) return bad(name + " takes no value");
      out.args.push_back(name);
      continue;
    }
    // A following word that is not listed is left for the next turn of the loop: "--test-adverts
    // --run" yields two bare options, while "--test-adverts grant" falls through and takes the
    // word.
    if (rule->value == Value::optional && eq == std::string::npos &&
        (i + 1 >= argv.size() || !is_next_word(*rule, argv[i + 1]))) {
      out.args.push_back(name);
      continue;
    }
    // A separate value may not start with "--", so "--hero --run" reports the missing value rather
    // than swallowing the next option. A single dash is accepted, and the '=' form has no such
    // limit.
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < argv.size() && argv[i + 1].rfind("--", 0) != 0) {
      // Advancing i here uses up the value, so the loop does not read it again as an argument.
      value = argv[++i];
    } else {
      return bad(name + " needs a value");
    }
    // Catches both "--hero=" and an empty next argument.
    if (value.empty()) return bad(name + " needs a value");
    if (name == "--user-dir") {
      out.user_dir = value;
    } else {
      // Repeated options are all kept in their order here, whereas a repeated --user-dir keeps the
      // last one.
      out.args.push_back(name + "=" + value);
    }
  }
  return {};
}

}  // namespace kel
