/*
 * Feeds argument lists to kel::parse_game_options and compares the outcome's kind and message, and
 * the args and user_dir it leaves in a GameOptions. Two of the tests walk a table of cases, one
 * for lists that are accepted and one for lists that are refused. Each row parses into a fresh
 * GameOptions, so no row sees the arguments of the one before. The last test holds the help text
 * against the option names and the registered playground scenes.
 */
#include "game/app/game_options.h"

#include <gtest/gtest.h>

#include "engine/core/scene_registry.h"
#include "game/battle/playgrounds/playground_scenes.h"

#include <string>
#include <vector>

namespace {

using kel::GameOptions;
using kel::GameOptionsOutcome;
using Kind = GameOptionsOutcome::Kind;

// An option with a value comes out as one "--name=value" string whichever way it was typed, while
// bare flags and the order stay as they were. So "--run --difficulty 2 --resume --chapter=3" is
// five arguments in and four out, the "2" being joined to its option.
TEST(GameOptions, BothFormsOfAValueGiveTheSameArgumentsForTheScenes) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"--scene", "playgrounds/arena"}, {"--scene=playgrounds/arena"}},
      {{"--scene=playgrounds/arena"}, {"--scene=playgrounds/arena"}},
      {{"--arena", "--hero", "1002", "--weapons=w-100115,w-100085"},
       {"--arena", "--hero=1002", "--weapons=w-100115,w-100085"}},
      {{"--scene", "playgrounds/enemies", "--monsters", "1101,1305"},
       {"--scene=playgrounds/enemies", "--monsters=1101,1305"}},
      // A value may hold an equals sign of its own.
      {{"--treasures=t-1=2"}, {"--treasures=t-1=2"}},
      // The options of the other playgrounds, as the run driver hands them on.
      {{"--scene", "playgrounds/enemies", "--elite", "cannon,spark"}, {"--scene=playgrounds/enemies", "--elite=cannon,spark"}},
      {{"--scene=playgrounds/bosses", "--boss", "3101,2201"}, {"--scene=playgrounds/bosses", "--boss=3101,2201"}},
      {{"--scene=playgrounds/shop", "--module", "pick"}, {"--scene=playgrounds/shop", "--module=pick"}},
      // The stand-in store plugin's value may be left out.
      {{"--test-adverts", "--popup", "revive"}, {"--test-adverts", "--popup=revive"}},
      {{"--test-adverts", "refuse"}, {"--test-adverts=refuse"}},
      {{"--test-adverts=grant"}, {"--test-adverts=grant"}},
      // A run at once, as the run driver hands it on to the battle scene.
      {{"--run", "--difficulty", "2", "--resume", "--chapter=3"}, {"--run", "--difficulty=2", "--resume", "--chapter=3"}},
  };
  for (const Case& c : cases) {
    GameOptions o;
    const GameOptionsOutcome r = kel::parse_game_options(c.argv, o);
    EXPECT_EQ(r.kind, Kind::run) << r.message;
    EXPECT_EQ(o.args, c.args);
  }
}

TEST(GameOptions, UnknownOptionsAndMissingValuesAreErrorsThatSayWhat) {
  struct Case {
    std::vector<std::string> argv;
    const char* message;
  };
  // An empty text after the equals sign counts as a missing value, and so does a next argument
  // that is itself an option: "--hero --arena" does not make "--arena" the hero.
  const std::vector<Case> cases = {
      {{"--fullscreen"}, "unknown option '--fullscreen' (see --help)"},
      {{"--scene=playgrounds/arena", "--sceen=x"}, "unknown option '--sceen' (see --help)"},
      {{"-x"}, "unknown option '-x' (see --help)"},
      {{"playgrounds/arena"}, "unexpected argument 'playgrounds/arena' (see --help)"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene="}, "--scene needs a value"},
      {{"--hero", "--arena"}, "--hero needs a value"},
      {{"--arena=yes"}, "--arena takes no value"},
  };
  for (const Case& c : cases) {
    GameOptions o;
    const GameOptionsOutcome r = kel::parse_game_options(c.argv, o);
    // The failure label reads argv[0], so every row needs at least one argument.
    EXPECT_EQ(r.kind, Kind::bad) << c.argv[0];
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(GameOptions, HelpListsEveryOptionAndTheUserFolderIsNotPassedOn) {
  GameOptions o;
  // Help is the outcome even after an option that would have started a run.
  EXPECT_EQ(kel::parse_game_options({"--arena", "--help"}, o).kind, Kind::help);
  for (const char* name : {"--help", "--user-dir", "--scene", "--arena", "--hero", "--weapons", "--treasures", "--monsters",
                           "--popup", "--test-adverts", "--run", "--resume", "--weapon", "--chapter", "--difficulty",
                           "--elite", "--boss", "--module"}) {
    EXPECT_NE(kel::game_usage_text().find(name), std::string::npos) << name;
  }
  // Every developer scene is named, so that none is reachable only by reading the code.
  eng::SceneRegistry reg;
  kel::register_playground_scenes(reg);
  for (const std::string& path : reg.paths()) {
    if (path.rfind("playgrounds/", 0) == 0) EXPECT_NE(kel::game_usage_text().find(path), std::string::npos) << path;
  }
  GameOptions u;
  ASSERT_EQ(kel::parse_game_options({"--user-dir", "/tmp/k", "--arena"}, u).kind, Kind::run);
  EXPECT_EQ(u.user_dir, "/tmp/k");
  // The folder is kept in user_dir, and both "--user-dir" and its value are gone from what the
  // scenes get.
  EXPECT_EQ(u.args, (std::vector<std::string>{"--arena"}));
}

}  // namespace
