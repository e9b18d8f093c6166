/*
 * Drives the Gd hub through a scene tree frame by frame: toasts, the loading overlay, timeouts,
 * scene changes and the watch on the engine log at start. The toast container joins the tree only
 * at the end of the first frame, so services must start and a frame must run before the overlays
 * are used. A scene change looks its path up in the registry and resumes the waiting task once the
 * load ends, fails or is replaced. The watch tests prepare a log file before start() and swap
 * end_process for a counter, so the test process survives.
 */
#include "game/core/gd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/project_settings.h"
#include "game/core/engine_log_monitor.h"
#include "game/core/event_bus.h"
#include "game/ui/loading.h"
#include "game/ui/tips.h"
#include "support/game_fixture.h"

using namespace kel;
using test_support::GameFixture;

namespace {

// The hub's overlays as the interface module makes them.
TipsContainer& toasts(Gd& g) { return *static_cast<TipsContainer*>(g.tips.get()); }
// Both casts are unchecked and the pointer is used at once, so these helpers may be called only
// after the overlays have been made.
Loading& overlay(Gd& g) { return *static_cast<Loading*>(g.loading.get()); }

class GdTest : public GameFixture {
 protected:
  void register_scene(const std::string& path) {
    // The path is captured by copy because the factory runs after this call has returned. The node
    // is named after the last segment, "a" for "rooms/a"; without a slash, npos + 1 wraps to 0 and
    // the whole path is used.
    registry.add(path, [path] { return std::make_unique<eng::Node>(path.substr(path.rfind('/') + 1)); });
  }
  std::string current_scene_name() const {
    return tree->current_scene() ? tree->current_scene()->name() : std::string("<none>");
  }
};

TEST_F(GdTest, LayersToastsAndOverlayExistAfterTheFirstFrame) {
  eng::log::Capture log;
  services->start();
  gd().show_tips("too early");  // the container joins at the end of the frame
  EXPECT_EQ(log.count("tips container not ready!!"), 1);
  frame();
  Gd& g = gd();
  ASSERT_TRUE(g.poplayer.valid());
  EXPECT_EQ(tree->root()->get_node("Poplayer/GlobalTipsContainer"), g.tips.get());
  EXPECT_EQ(tree->root()->get_node("Poplayer/Loading"), g.loading.get());
  EXPECT_NE(tree->root()->get_node("EffectLayer"), nullptr);
  EXPECT_NE(tree->root()->get_node("UnderEffectLayer"), nullptr);
  EXPECT_NE(tree->root()->get_node("BabyLayer"), nullptr);
  EXPECT_EQ(tree->root()->child(0), &g);
  EXPECT_EQ(log.count("global ready"), 1);

  // Three toasts stack in order and each leaves after its own duration.
  g.show_tips("当前金币不足");
  g.show_tips("锁定成功", 2.0);
  g.show_tips("已解除锁定");
  frame();
  ASSERT_EQ(toasts(g).count(), 3);
  EXPECT_EQ(static_cast<TipsPanel*>(toasts(g).child(0))->text(), "当前金币不足");
  // After 1.6 s the two toasts with the default duration are gone and the one given 2.0 s remains.
  // Another 0.5 s makes 2.1 and removes that one too.
  seconds(1.6);
  EXPECT_EQ(toasts(g).count(), 1);
  seconds(0.5);
  EXPECT_EQ(toasts(g).count(), 0);
}

TEST_F(GdTest, PauseHoldsBackTimeoutsAndLoadsWhileSleepCountsOn) {
  start();
  register_scene("rooms/a");
  Gd& g = gd();
  int fired = 0;
  g.timer.set_timeout(100, [&] { ++fired; });
  std::vector<uint64_t> slept;
  // A static function takes everything as parameters, which are copied into the coroutine's frame.
  // Captures of a temporary lambda would be gone once the task had suspended.
  struct S {
    static eng::Task<> nap(Gd* g, std::vector<uint64_t>* out, eng::SceneTree* t) {
      co_await g->sleep(0.5);
      out->push_back(t->process_frames());
    }
  };
  g.start(S::nap(&g, &slept, tree.get()));
  g.start_change_scene("rooms/a");
  // The pause comes before any frame has run, so neither the timeout nor the load can have
  // finished earlier.
  g.pause_game();
  seconds(1.0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(slept.size(), 1u);                // sleep counted during the pause
  EXPECT_EQ(current_scene_name(), "<none>");  // the load waited
  g.resume_game();
  frame();
  EXPECT_EQ(fired, 1);  // due during the pause: runs at the first frame after it
  frame(2);
  EXPECT_EQ(current_scene_name(), "a");
}

TEST_F(GdTest, SecondRequestForAPathWinsAndTheFirstWaiterIsReleased) {
  start();
  register_scene("rooms/a");
  struct S {
    // The path is taken by value so that it lives in the coroutine's frame; a reference to the
    // caller's temporary would dangle after the first suspension.
    static eng::Task<> go(Gd* g, std::string path, int* resumed) {
      co_await g->async_change_scene(path);
      ++*resumed;
    }
  };
  int first = 0, second = 0;
  eng::Node* owner = tree->root()->make_child<eng::Node>("owner");
  owner->start(S::go(&gd(), "rooms/a", &first));
  // The second request for the path releases the first waiter at once, before any scene has
  // changed. Code after the co_await can therefore not assume that the new scene is there.
  owner->start(S::go(&gd(), "rooms/a", &second));
  EXPECT_EQ(first, 1);  // released at once, with nothing to change
  EXPECT_EQ(owner->running_tasks(), 1);
  frame(5);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(owner->running_tasks(), 0);
  EXPECT_EQ(current_scene_name(), "a");
  EXPECT_EQ(tree->root()->get_node("a"), tree->current_scene());  // only one instance made
  EXPECT_EQ(gd().pending_loads(), 0);
}

TEST_F(GdTest, FailedLoadLogsReleasesTheCallerAndLiftsTheOverlay) {
  start();
  // A scene is already in place, so the test can tell that a failed load leaves it alone.
  tree->set_current_scene(std::make_unique<eng::Node>("menu"));
  eng::log::Capture log;
  // The overlay is shown by hand, so finding it hidden at the end means that the failed load
  // lifted it.
  overlay(gd()).fade_in();
  bool resumed = false;
  struct S {
    static eng::Task<> go(Gd* g, bool* r) {
      co_await g->async_change_scene("rooms/nowhere");
      *r = true;
    }
  };
  gd().start(S::go(&gd(), &resumed));
  frame(30);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(log.count("load error: rooms/nowhere"), 1);
  EXPECT_EQ(current_scene_name(), "menu");
  EXPECT_FALSE(overlay(gd()).visible());
  EXPECT_EQ(toasts(gd()).count(), 1);
}

TEST_F(GdTest, LoadingOverlayShowsProgressAsWholePercent) {
  // The percentage is cut off, not rounded: 37.5 shows as 37 and 99.9 as 99, so 100% appears only
  // when the load is complete.
  EXPECT_EQ(Loading::progress_text(0.375), "Loading... 37%");
  EXPECT_EQ(Loading::progress_text(0.0), "Loading... 0%");
  EXPECT_EQ(Loading::progress_text(1.0), "Loading... 100%");
  EXPECT_EQ(Loading::progress_text(0.999), "Loading... 99%");
}

TEST(GdCommandLine, ParsesKeysAndValues) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> want;
  };
  // All leading dashes are dropped and the rest is split at "=", with anything after a second "="
  // lost: "--a=b=c" gives a and b. A repeated key keeps its last value, and a lone dash leaves an
  // empty key.
  const Case cases[] = {
      {{"--level=3"}, {{"level", "3"}}},
      {{"--fullscreen"}, {{"fullscreen", ""}}},
      {{"---three=x"}, {{"three", "x"}}},
      {{"--a=b=c"}, {{"a", "b"}}},
      {{"--empty="}, {{"empty", ""}}},
      {{"plain"}, {{"plain", ""}}},
      {{"=value"}, {{"", "value"}}},
      {{"--k=1", "--k=2"}, {{"k", "2"}}},
      {{"-"}, {{"", ""}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gd::parse_cmdline(c.args), c.want) << (c.args.empty() ? "<none>" : c.args[0]);
  }
  EXPECT_EQ(Gd::cmdline_text({{"level", "3"}}), R"({"level":"3"})");
  // Bad UTF-8 in an argument is printed with replacements, never a crash.
  EXPECT_FALSE(Gd::cmdline_text({{"x", std::string("\xff\xfe", 2)}}).empty());
}

TEST_F(GdTest, ListFindMatchesEveryConditionKey) {
  auto list = nlohmann::ordered_json::parse(R"([{"id":1,"k":"a"},{"id":2,"k":"b","x":1},{"k":"b"}])");
  // The conditions must all hold, but a row may have more keys than were asked for: row 2 matches
  // although its id is not mentioned.
  const auto* hit = Gd::list_find(list, nlohmann::ordered_json::parse(R"({"k":"b","x":1})"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ((*hit)["id"], 2);
  EXPECT_EQ(Gd::list_find(list, nlohmann::ordered_json::parse(R"({"k":"c"})")), nullptr);
  // A key that a row lacks counts as no match, so a condition on an unknown key finds nothing
  // instead of the first row.
  EXPECT_EQ(Gd::list_find(list, nlohmann::ordered_json::parse(R"({"missing":1})")), nullptr);
}

class StartWatchTest : public GdTest {
 protected:
  // The log file and the setting that points to it have to be ready before a test calls start(),
  // because the watch opens the log then.
  void SetUp() override {
    GdTest::SetUp();
    log_path = dir.file("logs/engine.log");
    std::filesystem::create_directories(dir.file("logs"));
    std::ofstream(log_path) << "engine started\n";
    settings->set_setting("debug/file_logging/log_path", log_path);
  }
  // The temporary stream closes at the end of the statement, so the line is flushed to disk before
  // the next frame looks for it.
  void append(const std::string& line) { std::ofstream(log_path, std::ios::app) << line << "\n"; }
  std::string log_path;
};

TEST_F(StartWatchTest, DeviceLostWithinTenSecondsWritesTheOverrideAndEndsTheProcess) {
  start();
  int ended = 0;
  // The replacement has to be in place before the error line is written, or the test process
  // itself would be ended.
  gd().end_process = [&] { ++ended; };
  ASSERT_TRUE(gd().log_monitor.valid());
  seconds(3);
  append("   indented detail line");
  append("USER ERROR: vkQueueSubmit failed with VK_ERROR_DEVICE_LOST");
  seconds(0.5);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(gd().has_vulkan_lost);
  // A separate settings object reads the override from disk, so a change made only in the running
  // settings would not pass.
  eng::ProjectSettings next;  // the next start reads the override
  next.load_override(eng::override_path());
  EXPECT_EQ(next.get("rendering/renderer/rendering_method", ""), "gl_compatibility");
}

TEST_F(StartWatchTest, DeviceLostAfterTenSecondsDoesNothing) {
  start();
  int ended = 0;
  gd().end_process = [&] { ++ended; };
  // This outlasts the ten-second window. The monitor is already gone when the error line is
  // written, so nothing reads it.
  seconds(10.5);
  EXPECT_FALSE(gd().log_monitor.valid());
  append("USER ERROR: VK_ERROR_DEVICE_LOST");
  seconds(1);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(gd().has_vulkan_lost);
  EXPECT_FALSE(std::filesystem::exists(eng::override_path()));
}

TEST_F(StartWatchTest, MissingLogOrFileLoggingOffIsHarmless) {
  eng::log::Capture log;
  settings->set_setting("debug/file_logging/log_path", dir.file("nowhere/engine.log"));
  start();
  seconds(11);
  EXPECT_EQ(log.count("engine log monitor: cannot open"), 1);
  EXPECT_EQ(gd().catch_start_timer, 0);
}

TEST_F(StartWatchTest, FileLoggingSwitchedOffWarns) {
  eng::log::Capture log;
  // The plain key and its .pc variant are both switched off, so the warning does not depend on
  // which of the two the lookup uses.
  settings->set_setting("debug/file_logging/enable_file_logging", false);
  settings->set_setting("debug/file_logging/enable_file_logging.pc", false);
  start();
  frame(2);
  EXPECT_EQ(log.count("You have to enable file logging in order to use engine log monitor!"), 1);
}

}  // namespace
