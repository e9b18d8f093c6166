// kelvaron-sim's command line and input script: bounds that keep odd options from reaching
// the renderer and the clock, the script's line rules, and a summary that prints whatever
// bytes a screenshot path holds. The last tests run the real binary.
#include "sim_options.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// posix_spawn takes the child's environment as an argument. Handing it this process's own block is
// what carries a variable set with setenv over to the binary. POSIX leaves the declaration to the
// program.
extern char** environ;

namespace {

using Kind = sim::ParseOutcome::Kind;

// The reader passed to parse_args replaces the disk: "walk.txt" has text and every other path
// gives nullopt, so the "cannot read script" case needs no real file.
sim::ParseOutcome parse(const std::vector<std::string>& args, sim::Options& o) {
  return sim::parse_args(args, o, [](const std::string& path) -> std::optional<std::string> {
    // Two steps, at frames 30 and 90; AcceptedValuesReachTheOptions counts on both, and on the
    // earlier one being the press.
    if (path == "walk.txt") return "30 press move_right\n90 release move_right\n";
    return std::nullopt;
  });
}

TEST(SimArgs, OddValuesAreRefusedWithTheUsageText) {
  // A refused case gives only the beginning of the message it expects, so the full text, with the
  // value echoed, is spelled out once per option and shortened in its other cases. Set usage to
  // false where the refusal must come without the usage text.
  struct Case {
    std::vector<std::string> args;
    std::string message;  // "" for accepted
    bool usage = true;
  };
  // Accepted cases sit on the limits themselves: 8192x16 holds the largest and the smallest side
  // at once, and a delta of 1 is the top of its range. The refused ones lie just outside, such as
  // a side of 15 or 21 stages.
  const std::vector<Case> cases{
      {{"--size", "65536x65536"}, "--size wants WxH with 16 to 8192 pixels per side, got '65536x65536'"},
      {{"--size", "100000x100000"}, "--size wants WxH"},
      {{"--size", "3000000000x20"}, "--size wants WxH"},  // once wrapped to 1x20
      {{"--size", "15x960"}, "--size wants WxH"},
      {{"--size", "540"}, "--size wants WxH"},
      {{"--size", "8192x16"}, ""},
      {{"--delta", "inf"}, "--delta wants seconds above 0 and at most 1, got 'inf'"},
      {{"--delta", "1e10"}, "--delta wants seconds"},
      {{"--delta", "1e300"}, "--delta wants seconds"},
      {{"--delta", "nan"}, "--delta wants seconds"},
      {{"--delta", "0"}, "--delta wants seconds"},
      {{"--delta", "1"}, ""},
      {{"--frames", "-1"}, "--frames wants a count of 0 or more, got '-1'"},
      {{"--frames", "99999999999999999999"}, "--frames wants a count"},
      {{"--seed"}, "--seed needs a value"},
      {{"--fast"}, "unknown argument '--fast'"},
      {{"--weapons"}, "--weapons needs a value"},
      {{"--hero", ""}, "--hero needs a value"},
      {{"--screenshot", "1"}, "--screenshot wants FRAME:PATH, got '1'", false},
      {{"--screenshot", "1:\xff.png"}, ""},
      {{"--script", "missing.txt"}, "cannot read script missing.txt", false},
      {{"--script", "walk.txt", "--frames", "5"}, ""},
      {{"--monsters", "1101,1102,1305"}, ""},
      {{"--monsters", "1101,x"}, "--monsters wants whole numbers separated by commas, got '1101,x'"},
      {{"--monsters", "1101,"}, "--monsters wants whole numbers"},
      {{"--monsters", ""}, "--monsters wants whole numbers"},
      {{"--chapter", "0"}, "--chapter wants 1 to 5, got '0'"},
      {{"--difficulty", "6"}, "--difficulty wants 1 to 5, got '6'"},
      {{"--difficulty", "5"}, ""},
      {{"--runs", "0"}, "--runs wants a count from 1 to 100000, got '0'"},
      {{"--max-stages", "21"}, "--max-stages wants 1 to 20, got '21'"},
      {{"--run", "--resume", "--autoplay"}, ""},
      {{"--boss", "3101,2201"}, ""},
      {{"--boss", "31o1"}, "--boss wants whole numbers separated by commas, got '31o1'"},
      {{"--elite", "random"}, ""},
      {{"--elite", "cannon,spark"}, ""},
      {{"--elite", "cannon,shiny"}, "--elite wants 'random' or affix names separated by commas, got 'cannon,shiny'"},
      {{"--elite", "spark,"}, "--elite wants 'random' or affix names"},
      {{"--elite"}, "--elite needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    // Fresh options for each case, so a value read by an earlier case cannot make a later one
    // pass.
    sim::Options o;
    sim::ParseOutcome r = parse(c.args, o);
    if (c.message.empty()) {
      EXPECT_EQ(r.kind, Kind::run) << r.message;
      // An accepted case has no message to compare; that the values arrive is the next test's
      // work.
      continue;
    }
    EXPECT_EQ(r.kind, Kind::bad);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
    // and anything else gives npos. An empty expected text would match every message, which is why
    // accepted cases leave the loop above.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    EXPECT_EQ(r.show_usage, c.usage);
  }
}

TEST(SimArgs, AcceptedValuesReachTheOptions) {
  sim::Options o;
  ASSERT_EQ(parse({"--frames",     "120",
                   "--delta",      "0.02",
                   "--seed",       "-1",
                   "--scene",      "playgrounds/arena",
                   "--size",       "1080x1920",
                   "--screenshot", "60:a.png",
                   "--screenshot", "60:b.png",
                   "--script",     "walk.txt",
                   "--treasures",  "t-400010,t-300045",
                   "--hero",       "1002",
                   "--weapons",    "w-100071,w-100111",
                   "--elite",      "cannon"},
                  o)
                .kind,
            Kind::run);
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.delta, 0.02);
  // The seed is an unsigned 64-bit number, so -1 is accepted and wraps round to the largest one.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.scene, "playgrounds/arena");
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  // Both pictures asked for at frame 60 must survive; a container with one entry per frame would
  // keep a single path.
  EXPECT_EQ(o.shots.count(60), 2u);
  ASSERT_EQ(o.steps.size(), 2u);
  // The steps are ordered by frame, so begin() is the press at 30 and not the release at 90.
  EXPECT_EQ(o.steps.begin()->first, 30);
  EXPECT_EQ(o.steps.begin()->second.verb, "press");
  EXPECT_EQ(o.steps.begin()->second.arg, "move_right");
  // Options meant for the scene are joined into the form --name=value and keep their command-line
  // order. The whole vector is compared, so an option such as --seed or --size leaking into it
  // would fail here too.
  EXPECT_EQ(o.game_args, (std::vector<std::string>{"--treasures=t-400010,t-300045", "--hero=1002",
                                                   "--weapons=w-100071,w-100111", "--elite=cannon"}))
      << "on to the arena";
  EXPECT_EQ(parse({"-h"}, o).kind, Kind::help);

  // A second, untouched set of options: the first one was given --frames, which would spoil the
  // frames_given check at the end.
  sim::Options run;
  ASSERT_EQ(parse({"--run", "--hero", "1002", "--weapon", "w-100021", "--chapter", "2", "--difficulty", "3",
                   "--autoplay", "--runs", "4", "--max-stages", "2"},
                  run)
                .kind,
            Kind::run);
  // --autoplay, --runs and --max-stages do not appear here: they end up in fields of their own,
  // checked below.
  EXPECT_EQ(run.game_args, (std::vector<std::string>{"--run", "--hero=1002", "--weapon=w-100021", "--chapter=2",
                                                     "--difficulty=3"}))
      << "on to the battle scene";
  EXPECT_TRUE(run.autoplay);
  EXPECT_EQ(run.runs, 4);
  EXPECT_EQ(run.max_stages, 2);
  // Tells a frame count the user gave from the default one; this command line has no --frames.
  EXPECT_FALSE(run.frames_given);
}

TEST(SimScript, EachBadLineIsNamedAndGoodLinesAreRead) {
  struct Case {
    const char* text;
    const char* error;  // "" for accepted
  };
  // The accepted text begins with a comment, an empty line and a line of blanks, all of which are
  // skipped, so its six lines give three steps. In the refused ones the number after the file name
  // counts from 1: "ten press a" is the second line and is reported as s.txt:2.
  const Case cases[] = {
      {"# walk\n\n  \t\n10 press move_up 0.5\n20 release move_up\n30 tip 当前 金币\n", ""},
      {"10 press\n", "s.txt:1: missing action or text"},
      {"1 tip a\nten press a\n", "s.txt:2: expected '<frame> press|release|tip|touch|drag|lift ...'"},
      {"5 touch 540\n", "s.txt:1: touch wants a point: <x> <y>"},
      {"5 drag 1 inf\n", "s.txt:1: drag wants a point"},
      {"5 lift 1 2 3\n", "s.txt:1: unexpected '3' after the point"},
      {"-1 press a\n", "s.txt:1: expected"},
      {"5 jump a\n", "s.txt:1: expected"},
      {"5 press a 2\n", "s.txt:1: strength '2' is not between 0 and 1"},
      {"5 press a nan\n", "s.txt:1: strength 'nan' is not between 0 and 1"},
      {"5 press a -inf\n", "s.txt:1: strength '-inf'"},
      {"5 press a 0.5 more\n", "s.txt:1: unexpected 'more' after the action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::multimap<long long, sim::Step> steps;
    std::string error;
    const bool ok = sim::parse_script(c.text, "s.txt", steps, error);
    // Just one case is accepted, so the checks in this branch can name that script's own frames
    // and values. A second accepted case would need its own.
    if (*c.error == '\0') {
      ASSERT_TRUE(ok) << error;
      ASSERT_EQ(steps.size(), 3u);
      EXPECT_DOUBLE_EQ(steps.find(10)->second.strength, 0.5);
      // A tip takes the rest of its line, spaces included, whereas a press reads one word and then
      // an optional strength.
      EXPECT_EQ(steps.find(30)->second.arg, "当前 金币");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
}

TEST(SimSummary, BytesThatAreNoUtf8AreReplacedNotThrown) {
  // The byte 0xff can never occur in UTF-8, and the JSON library's dump throws on such a string
  // unless told otherwise. The second path is valid UTF-8 outside ASCII and has to come through
  // unchanged.
  const std::string line = sim::summary_json(2, 2.0 / 60, 0.1, 7, {{1, "\xff.png", true}, {2, "ok/路径.png", false}});
  nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["frames"], 2);
  EXPECT_EQ(j["seed"], 7);
  // These three bytes are U+FFFD, the replacement character, in UTF-8: one bad byte becomes one
  // such character and the rest of the name stays.
  EXPECT_EQ(j["screenshots"][0]["path"], "\xEF\xBF\xBD.png");
  EXPECT_EQ(j["screenshots"][1]["path"], "ok/路径.png");
  EXPECT_EQ(j["screenshots"][1]["ok"], false);
}

// Runs the real kelvaron-sim; its exit code, and what it printed on each stream.
struct SimRun {
  // Stays -1 when the binary could not be spawned, a value that no exit status or signal code can
  // take.
  int code = -1;
  std::string out, err;
};

// Runs a binary to its end and collects its output through files in dir. Files, unlike pipes,
// cannot fill up and block a child that prints a lot while the parent waits. Each call truncates
// the same two files, so a test that needs an earlier run's output uses the strings in its SimRun.
SimRun run_binary(const char* binary, const test_support::TempDir& dir, const std::vector<std::string>& args) {
  const std::string out_path = dir.file("out.txt"), err_path = dir.file("err.txt");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The redirections are carried out in the child only; the test process keeps its own standard
  // streams.
  posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv holds pointers into the strings of `all`, so that vector must not grow or change from
  // here until the spawn has returned.
  for (std::string& a : all) argv.push_back(a.data());
  // The argument list has to end with a null pointer, as it is passed without a length.
  argv.push_back(nullptr);
  ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
  SimRun r;
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a usable path to the binary. It returns
  // an error number and 0 for success.
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal is reported the way a shell does it: signal 11 gives 128 + 11 =
    // 139. A crash therefore never looks like exit code 0 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  // A file that cannot be opened reads as an empty string, so a failed spawn shows in the code and
  // not here.
  auto slurp = [](const std::string& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  return r;
}

SimRun run_sim(const test_support::TempDir& dir, const std::vector<std::string>& args) {
  return run_binary(KELVARON_SIM_BINARY, dir, args);
}

TEST(SimBinary, AScreenshotPathThatIsNoUtf8IsWrittenAndSummarised) {
  test_support::TempDir dir;
  const std::string shot = dir.file("\xff.png");
  // The screenshot is due at frame 1, within the two frames that are run.
  SimRun r = run_sim(dir, {"--frames", "2", "--screenshot", "1:" + shot});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot));
  // The summary is the last line; the game's log lines come before it.
  ASSERT_FALSE(r.out.empty());
  // The output ends with a newline, so the search starts one character before it and finds the end
  // of the line above the summary. For "log\n{}\n", 7 characters long, it starts at 5 and finds 3,
  // and the summary begins at 4. With npos the summary is the only line and begins at 0.
  const std::size_t from = r.out.rfind('\n', r.out.size() - 2);
  nlohmann::json j = nlohmann::json::parse(r.out.substr(from == std::string::npos ? 0 : from + 1));
  // Only the printed path is altered: the file found above has the raw byte in its name.
  EXPECT_EQ(j["screenshots"][0]["path"], dir.file("\xEF\xBF\xBD.png"));
  EXPECT_EQ(j["screenshots"][0]["ok"], true);
}

TEST(SimBinary, TheMonsterPlaygroundSpawnsTheIdsThatHaveRowsAndPrintsOnlyItsSummary) {
  test_support::TempDir dir;
  SimRun r = run_sim(dir, {"--scene", "playgrounds/enemies", "--monsters", "1101,424242,1305", "--frames", "240"});
  ASSERT_EQ(r.code, 0) << r.err;
  // One line on standard output, the summary; the log went to standard error.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  // The whole output can be parsed at once because the line count above has shown that there is
  // nothing but the summary.
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 240);
  EXPECT_EQ(j["scene"]["waves"], 1.0);
  // A monster may already have been killed within the 240 frames, so neither count is fixed on its
  // own, but their sum is: three ids asked for, one without a row, leaves two.
  EXPECT_EQ(j["scene"]["alive"].get<double>() + j["scene"]["kills"].get<double>(), 2.0) << "the two known ids came";
  EXPECT_NE(r.err.find("monster 424242: no row in the monster table"), std::string::npos) << r.err;
}

TEST(SimBinary, OutOfBoundOptionsExitWithTheUsageText) {
  test_support::TempDir dir;
  // The bounds are tested again on the real program, because the parser tests cannot show that a
  // refusal ends the process with code 2 and prints to standard error.
  for (const char* size : {"65536x65536", "100000x100000", "3000000000x20"}) {
    SimRun r = run_sim(dir, {"--frames", "1", "--size", size});
    EXPECT_EQ(r.code, 2) << size;
    EXPECT_NE(r.err.find("usage: kelvaron-sim"), std::string::npos) << r.err;
  }
  for (const char* delta : {"inf", "1e10", "1e300"}) {
    SimRun r = run_sim(dir, {"--frames", "1", "--delta", delta});
    EXPECT_EQ(r.code, 2) << delta;
    EXPECT_NE(r.err.find("kelvaron-sim: --delta wants seconds above 0 and at most 1"), std::string::npos) << r.err;
  }
}

TEST(SimBinary, AutoplayPrintsOneLinePerSeededRunAndTheSameSeedPlaysTheSameRun) {
  test_support::TempDir dir;
  SimRun r = run_sim(dir, {"--autoplay", "--runs", "2", "--seed", "7", "--max-stages", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
  std::vector<nlohmann::json> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  EXPECT_EQ(lines[0]["seed"], 7);
  // Each further run takes the next seed, so any line of a batch can be played again alone from
  // the seed it prints.
  EXPECT_EQ(lines[1]["seed"], 8);
  for (const nlohmann::json& j : lines) {
    // A run that clears the one stage it is allowed is stopped and reported as "cut"; the other
    // result accepted is a death.
    const bool passed = j["stages"] == 1 && j["result"] == "cut";
    EXPECT_TRUE(passed || j["result"] == "death") << j.dump();
    EXPECT_GT(j["simulated_seconds"].get<double>(), 30.0) << "the first stage lasts 30 s";
    EXPECT_GT(j["kills"].get<int>(), 0);
  }
  // Without --runs one line is printed, so the output parses as a single document. It is compared
  // with the first line of the batch, which had the same seed.
  SimRun again = run_sim(dir, {"--autoplay", "--seed", "7", "--max-stages", "1"});
  ASSERT_EQ(again.code, 0) << again.err;
  nlohmann::json j = nlohmann::json::parse(again.out);
  EXPECT_EQ(j["kills"], lines[0]["kills"]);
  EXPECT_EQ(j["gold"], lines[0]["gold"]);
  EXPECT_EQ(j["frames"], lines[0]["frames"]);
}

// The pilot sets its runs up in the wizard: the career's locks hold (a locked hero, chapter
// or difficulty falls back to the first one), and each run's game over is booked, so the
// totals add up over the runs and a rule unlocks at its threshold.
TEST(SimBinary, AutoplaySetsItsRunsUpInTheWizardAndTheCareerBooksThem) {
  test_support::TempDir dir;
  // An ofstream creates files but no folders, so the folder has to be there before the career is
  // written.
  std::filesystem::create_directories(dir.file("user"));
  {
    // A career a few kills short of the rule "20000 normal kills" (an item), difficulty 2 open.
    std::ofstream career(dir.file("user/9bf8504716757e7ae68598abb5f8559c.res"));
    // The stream is closed at the end of this block, which puts the text on disk before the binary
    // starts.
    career << R"({"career_kill_normal": 19950, "difficulty_unlock": 2})";
  }
  SimRun r = run_sim(dir, {"--autoplay", "--runs", "2", "--seed", "7", "--user-dir", dir.path(), "--hero", "1002",
                           "--chapter", "2", "--difficulty", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<nlohmann::json> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u) << r.out;
  // The running total starts from the number planted in the career file and grows by each run's
  // kills, so it can be compared after every run and not just at the end.
  double kills = 19950;
  int deaths = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& j = lines[i];
    EXPECT_EQ(j["hero"], "1001") << "hero 1002 is locked";
    EXPECT_EQ(j["weapon"], "w-100021");
    EXPECT_EQ(j["chapter"], 1) << "chapter 2 is locked";
    EXPECT_EQ(j["difficulty"], 2) << "difficulty 2 is open";
    // No --max-stages is given, so nothing should cut the run short; a cut run would not have a
    // game over to book.
    ASSERT_NE(j["result"], "cut") << "the run reached a game over";
    kills += j["kills"].get<double>();
    if (j["result"] == "death") ++deaths;
    const nlohmann::json& c = j["career"];
    EXPECT_EQ(c["career_game_over_count"], static_cast<double>(i + 1));
    // A run that ends in something other than a death still counts as a game over but not as a
    // loss.
    EXPECT_EQ(c["career_lose_count"], static_cast<double>(deaths));
    // A run reports its kills as one number while the career keeps normal and elite kills apart,
    // so the two are added before comparing. The planted file has no elite count, which leaves
    // 19950 as the whole starting sum.
    EXPECT_EQ(c["career_kill_normal"].get<double>() + c["career_kill_elite"].get<double>(), kills);
    const bool reached = c["career_kill_normal"].get<double>() >= 20000;
    const auto& items = c["item_unlock"];
    // Checked in both directions: the item must be missing below the threshold as well as present
    // from it on. At 19999 normal kills it has to be absent, at 20000 listed.
    EXPECT_EQ(std::find(items.begin(), items.end(), "t-500001") != items.end(), reached) << c.dump();
  }
  // Without this, two short runs could stay below the threshold and the unlock would never have
  // been tested.
  EXPECT_GE(lines[1]["career"]["career_kill_normal"].get<double>(), 20000) << "the two runs pass the threshold";
}

// With --resume the pilot goes on with the saved run through the menu's resume: the second
// stage only, not a new run from the first.
TEST(SimBinary, AutoplayResumesASavedRunThroughTheMenu) {
  // The saved run lives in dir; fresh has none, so the run used for comparison has to play both
  // stages.
  test_support::TempDir dir, fresh;
  SimRun first = run_sim(dir, {"--autoplay", "--seed", "3", "--max-stages", "1", "--user-dir", dir.path()});
  ASSERT_EQ(first.code, 0) << first.err;
  // The stage limit counts from the start of the saved run: with a limit of 2 and one stage
  // already behind it, one stage is left to play.
  SimRun resumed = run_sim(dir, {"--autoplay", "--seed", "3", "--max-stages", "2", "--resume", "--user-dir", dir.path()});
  ASSERT_EQ(resumed.code, 0) << resumed.err;
  SimRun whole = run_sim(fresh, {"--autoplay", "--seed", "3", "--max-stages", "2", "--user-dir", fresh.path()});
  ASSERT_EQ(whole.code, 0) << whole.err;
  const nlohmann::json r = nlohmann::json::parse(resumed.out);
  const nlohmann::json w = nlohmann::json::parse(whole.out);
  EXPECT_EQ(r["stages"], 2);
  // The resumed run must be more than 20 simulated seconds shorter. If the whole run took 75 s,
  // the resumed one would have to stay under 55 s; replaying the first stage would use up that
  // difference.
  EXPECT_LT(r["simulated_seconds"].get<double>() + 20, w["simulated_seconds"].get<double>()) << "one stage, not two";
}

// The run driver's --user-dir folder holds the career after the run, and the summary shows it.
TEST(SimBinary, TheCareerOfTheUserFolderIsInTheSummary) {
  // run_binary points KELVARON_USER_DIR at dir, while the option names the other folder. Finding
  // the files in user shows that the option wins over the variable.
  test_support::TempDir dir, user;
  SimRun r = run_sim(dir, {"--frames", "2", "--user-dir", user.path()});
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["career"]["career_game_over_count"], 0.0);
  EXPECT_EQ(j["career"]["difficulty_unlock"], 1);
  EXPECT_TRUE(j["career"]["character_unlock"].empty());
  EXPECT_TRUE(std::filesystem::exists(user.file("user/9bf8504716757e7ae68598abb5f8559c.res")));
  EXPECT_TRUE(std::filesystem::exists(user.file("user/save.gamedata")));
}

// The game binary: --help lists its options, an unknown option or a missing value stops it
// with a message and a non-zero exit before anything starts.
TEST(GameBinary, HelpAndBadOptions) {
  test_support::TempDir dir;
  SimRun help = run_binary(KELVARON_GAME_BINARY, dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: kelvaron"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--scene PATH"), std::string::npos);
  // Both messages go to standard error with code 2, whereas --help answers on standard output with
  // code 0. They are searched for anywhere in the text, so other lines around them do no harm.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--fullscreen"}, "kelvaron: unknown option '--fullscreen' (see --help)"},
      {{"--scene"}, "kelvaron: --scene needs a value"},
  };
  for (const auto& [args, message] : bad) {
    SimRun r = run_binary(KELVARON_GAME_BINARY, dir, args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

}  // namespace

TEST(SimBinary, ThePopupPlaygroundRevivesTheHeroThroughTheTestPlugin) {
  // The same key press is played in both cases and only the advert's answer differs, so exactly
  // one of the two counters has to reach 1 each time.
  const struct {
    const char* adverts;
    double revives;
    double defeats;
  } cases[] = {{"grant", 1, 0}, {"refuse", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adverts);
    test_support::TempDir dir;
    const std::string script = dir.file("confirm.txt");
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("30 press ui_accept\n32 release ui_accept\n", f);
    // Closing flushes the script; the binary opens the file by its path and would otherwise find
    // it empty.
    std::fclose(f);
    // The confirm key goes down at frame 30 and up at 32; the remaining frames up to 150 give the
    // answer time to reach the counters.
    SimRun r = run_sim(dir, {"--scene", "playgrounds/popups", "--popup", "revive", "--test-adverts", c.adverts,
                             "--script", script, "--frames", "150"});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"]["revives"], c.revives);
    EXPECT_EQ(j["scene"]["defeats"], c.defeats);
  }
}
