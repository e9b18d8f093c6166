#include "game/app/game_options.h"

#include <string_view>

namespace kel {

namespace {

enum class Value { none, required, optional };

struct OptionSpec {
  std::string_view name;
  Value value;
  // For an optional value: the words that, as the next argument, are taken as its value.
  std::string_view next_words[2] = {};
};

// Every option of the game binary. The developer ones open a scene that players never reach.
constexpr OptionSpec kOptions[] = {
    {"--scene", Value::required},    {"--arena", Value::none},          {"--hero", Value::required},
    {"--weapons", Value::required},  {"--treasures", Value::required},  {"--monsters", Value::required},
    {"--hazards", Value::required},    {"--popup", Value::required},    {"--test-adverts", Value::optional, {"grant", "refuse"}},
    {"--user-dir", Value::required},
};

bool is_next_word(const OptionSpec& spec, const std::string& a) {
  for (std::string_view w : spec.next_words) {
    if (!w.empty() && a == w) return true;
  }
  return false;
}

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

GameOptionsOutcome bad(std::string message) { return {GameOptionsOutcome::Kind::bad, std::move(message)}; }

}  // namespace

std::string game_usage_text() {
  return "usage: kelvaron [--help] [--user-dir DIR]\n"
         "               [--scene PATH | --arena] [--hero ID] [--weapons ID[,ID]]\n"
         "               [--treasures t-ID,...] [--monsters ID,...] [--hazards ID,...] [--popup KIND]\n"
         "               [--test-adverts [grant|refuse]]\n"
         "  --help        shows this list and exits\n"
         "  --user-dir    the folder of saves, settings and logs (default: the user data folder,\n"
         "                or KELVARON_USER_DIR)\n"
         "developer scenes (not on the player's path):\n"
         "  --scene PATH  opens that scene first: playgrounds/arena, playgrounds/gallery,\n"
         "                playgrounds/enemies\n"
         "  --arena       the same as --scene playgrounds/arena\n"
         "  --hero ID     the arena's hero row (default 1001)\n"
         "  --weapons     the arena's weapon rows, one per hand\n"
         "  --treasures   the treasures the arena's hero wears\n"
         "  --monsters    the monster ids of the monster playground\n"
         "  --hazards     the map hazards (weapon_detail ids) the monster playground places\n"
         "  --popup KIND  the popup playground's popup at the start: victory, defeat, pause, revive\n"
         "  --test-adverts [grant|refuse]  a stand-in store plugin whose adverts are granted\n"
         "                (the default) or refused\n"
         "Every option that takes a value also takes it as --name=value.\n";
}

GameOptionsOutcome parse_game_options(const std::vector<std::string>& argv, GameOptions& out) {
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--help" || a == "-h") return {GameOptionsOutcome::Kind::help, ""};
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const OptionSpec* spec = a.rfind("--", 0) == 0 ? find_option(name) : nullptr;
    if (!spec) {
      return bad(a.rfind("-", 0) == 0 ? "unknown option '" + name + "' (see --help)"
                                      : "unexpected argument '" + a + "' (see --help)");
    }
    std::string value;
    if (spec->value == Value::none) {
      if (eq != std::string::npos) return bad(name + " takes no value");
      out.args.push_back(name);
      continue;
    }
    if (spec->value == Value::optional && eq == std::string::npos &&
        (i + 1 >= argv.size() || !is_next_word(*spec, argv[i + 1]))) {
      out.args.push_back(name);
      continue;
    }
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < argv.size() && argv[i + 1].rfind("--", 0) != 0) {
      value = argv[++i];
    } else {
      return bad(name + " needs a value");
    }
    if (value.empty()) return bad(name + " needs a value");
    if (name == "--user-dir") {
      out.user_dir = value;
    } else {
      out.args.push_back(name + "=" + value);
    }
  }
  return {};
}

}  // namespace kel
