// The game's command line: the hub's "--key=value" split and the log line made of it, and
// the developer start options. The input is the arguments separated by NUL bytes. Any
// arguments give unique keys without leading dashes, a log line that is valid JSON whatever
// bytes they hold, and a start scene only from "--scene=", "--arena" or "--run". The game binary's
// options: what they accept comes out as "--name=value" or a bare flag, and reads again
// into the same arguments.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "game/app/game_options.h"
#include "game/app/runtime.h"
#include "game/core/gd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = fuzz::split(input, '\0');

  const auto parsed = kel::Gd::parse_cmdline(args);
  FUZZ_CHECK(parsed.size() <= args.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    FUZZ_CHECK(parsed[i].first.empty() || parsed[i].first.front() != '-', parsed[i].first);
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(parsed[j].first != parsed[i].first, parsed[i].first);
  }
  const std::string text = kel::Gd::cmdline_text(parsed);
  const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(back.is_object() && back.size() <= parsed.size(), text.substr(0, 200));

  const std::string scene = kel::debug_start_scene(args);
  if (!scene.empty()) {
    bool asked = false;
    for (const std::string& a : args) asked = asked || a == "--arena" || a == "--run" || a == "--scene=" + scene;
    FUZZ_CHECK(asked, scene);
  }

  kel::GameOptions options;
  const kel::GameOptionsOutcome outcome = kel::parse_game_options(args, options);
  if (outcome.kind == kel::GameOptionsOutcome::Kind::bad) FUZZ_CHECK(!outcome.message.empty());
  if (outcome.kind == kel::GameOptionsOutcome::Kind::run) {
    for (const std::string& a : options.args) FUZZ_CHECK(a.rfind("--", 0) == 0, a);
    kel::GameOptions again;
    FUZZ_CHECK(kel::parse_game_options(options.args, again).kind == kel::GameOptionsOutcome::Kind::run);
    FUZZ_CHECK(again.args == options.args, "the arguments for the scenes read back the same");
  }
  return 0;
}
