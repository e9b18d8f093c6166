// The game binary's command line: `--help` lists the options, an unknown option or a missing
// value is an error with a message (the binary then exits non-zero), and every option that
// takes a value takes it either as "--name=value" or as the next argument. What the scenes
// read comes out as "--name=value" (or the bare flag), in the order given.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kel {

struct GameOptions {
  // For the game's command line (OS arguments): "--scene=playgrounds/arena", "--arena", ...
  std::vector<std::string> args;
  // Replaces the user data folder (saves, settings, logs) for this start.
  std::optional<std::string> user_dir;
};

struct GameOptionsOutcome {
  enum class Kind { run, help, bad };
  Kind kind = Kind::run;
  std::string message;  // for bad: one line, without the program's name
};

// Reads the arguments (without the program's name).
GameOptionsOutcome parse_game_options(const std::vector<std::string>& argv, GameOptions& out);

std::string game_usage_text();

}  // namespace kel
