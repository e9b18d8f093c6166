/*
 * Runs the OS wrapper against the real system where a test can contain the effect (forked
 * children, the /proc link, an environment variable) and against a fake window or a recording
 * launcher elsewhere. Refusals and failures are checked twice: by the returned Error and by the
 * text gathered in a log capture. A test that starts a child also reaps it with waitpid, which
 * both yields the exit status and keeps zombies from piling up in the test process.
 */
#include "engine/io/os.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/io_test_support.h"

namespace {

using eng::Error;
using eng::OS;

TEST(OS, NameArgumentsAndPid) {
  OS os;
  EXPECT_EQ(OS::get_name(), "Linux");
  // The list is empty until set_cmdline_args is called. Of the four entries given below, argv[0]
  // is dropped and the other three keep their order; "---level=3=x" stays whole, with no splitting
  // at "=".
  EXPECT_TRUE(os.get_cmdline_args().empty());
  const char* argv[] = {"/opt/kelvaron/kelvaron", "--debug", "---level=3=x", "plain"};
  os.set_cmdline_args(4, const_cast<char**>(argv));
  EXPECT_EQ(os.get_cmdline_args(), (std::vector<std::string>{"--debug", "---level=3=x", "plain"}));
  EXPECT_EQ(os.get_process_id(), static_cast<int>(::getpid()));
}

TEST(OS, ExecutableDirIsTheFolderOfTheRunningProgram) {
  // The kernel keeps this link pointing at the running binary, so the expected folder depends
  // neither on argv[0] nor on the current directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(OS::get_executable_dir(), exe.parent_path().string());
}

TEST(OS, KillEndsTheProcessWithSigkill) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // pause() returns after a handled signal, so the loop keeps the child from ever falling
    // through into the rest of the test; only a fatal signal ends it.
    for (;;) ::pause();
  }
  OS os;
  EXPECT_EQ(os.kill(child), Error::ok);
  int status = 0;
  // Reaping has to come before the second kill below: an unreaped child remains as a zombie, and
  // signalling a zombie still succeeds.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // Gone now: a failure, reported, not a crash.
  eng::log::Capture logged;
  EXPECT_EQ(os.kill(child), Error::failed);
  EXPECT_EQ(logged.count("USER ERROR: OS::kill"), 1);
}

TEST(OS, KillRefusesProcessGroups) {
  // In a child that leads its own group, so a broken guard takes down only the child.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setpgid(0, 0);
    eng::log::set_console(false);
    OS os;
    // To the system call, pid 0 means the caller's own group and a negative pid the group with
    // that number. If 0 got through, SIGKILL would end this child before _exit, and WIFEXITED
    // below would be false; a wrong error code ends in exit status 1 instead.
    bool refused = os.kill(0) == Error::invalid_parameter && os.kill(-987654) == Error::invalid_parameter;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by its own call";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(OS, AlertWithoutADisplayOnlyLogs) {
  io_test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  EXPECT_FALSE(OS::has_display());
  OS os;
  eng::log::Capture logged;
  auto start = std::chrono::steady_clock::now();
  os.alert("Game start error, next time will start in compatibility mode, please restart the game.", "Kelvaron");
  // A message box would wait for someone to close it; the time limit shows that alert came back
  // without one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(logged.count("[alert] Kelvaron: Game start error, next time will start in compatibility mode"), 1)
      << logged.text;
}

// Keeps each title and counts the mode calls, so a test can tell "never called" from "called with
// the value it already had".
struct FakeWindow : eng::WindowHost {
  std::vector<std::string> titles;
  bool fullscreen = false;
  int fullscreen_calls = 0;
  void set_window_title(const std::string& t) override { titles.push_back(t); }
  void set_fullscreen(bool f) override {
    fullscreen = f;
    ++fullscreen_calls;
  }
  bool is_fullscreen() const override { return fullscreen; }
};

TEST(OS, WindowTitleAndModeAreRememberedUntilAWindowAttaches) {
  OS os;
  FakeWindow win;
  os.attach_window(&win);
  EXPECT_TRUE(win.titles.empty());  // nothing was asked for yet: the window keeps its own
  EXPECT_EQ(win.fullscreen_calls, 0);
  os.detach_window(&win);

  os.set_window_title("Kelvaron");
  os.set_fullscreen(true);
  EXPECT_EQ(os.get_window_title(), "Kelvaron");
  EXPECT_TRUE(os.is_fullscreen());

  // Attaching hands over what was set while no window was there, and the title arrives just once.
  os.attach_window(&win);
  EXPECT_EQ(win.titles, std::vector<std::string>{"Kelvaron"});
  EXPECT_TRUE(win.fullscreen);
  os.set_fullscreen(false);
  EXPECT_FALSE(win.fullscreen);
  win.fullscreen = true;  // the user toggled it in the window itself
  // The last call through OS set false, so true can only come from asking the attached window.
  EXPECT_TRUE(os.is_fullscreen());
  os.detach_window(&win);
  EXPECT_TRUE(os.is_fullscreen());  // the last real state is kept
  os.set_window_title("other");
  EXPECT_EQ(win.titles.size(), 1u);
}

TEST(OS, ShellOpenPassesOnlyWebLinksAsOneArgument) {
  OS os;
  std::vector<std::vector<std::string>> launched;
  // Takes the place of starting a process. Its return value decides the result of shell_open: true
  // gives ok, false gives failed, as the last check shows.
  os.set_launcher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  const std::string accepted[] = {
      "https://example.com/group?id=1&x=2",
      "HTTP://example.com",
      "https://example.com/a;$(touch${IFS}/tmp/x)&`id`'\"|x",
  };
  for (const std::string& url : accepted) {
    launched.clear();
    EXPECT_EQ(os.shell_open(url), Error::ok) << url;
    ASSERT_EQ(launched.size(), 1u) << url;
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
  }
  launched.clear();
  eng::log::Capture logged;
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.com",
      "example.com",
      "-https://example.com",
      "https://",
      "https:///path",
      "https://example.com/a b",
      "https://example.com/\nrm -rf ~",
      " https://example.com",
  };
  for (const std::string& url : refused) {
    EXPECT_EQ(os.shell_open(url), Error::invalid_parameter) << url;
  }
  // A refusal happens before the launcher is called, and each of the eleven links logs one warning
  // of its own.
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(logged.count("USER WARNING: shell_open: refused"), static_cast<int>(std::size(refused)));
  // A line break in the link must not start a line of its own in the engine log.
  EXPECT_EQ(logged.count("\nrm -rf"), 0);
  // The newline byte 0x0a is logged as the four characters \x0a, which keeps the whole link on one
  // log line.
  EXPECT_EQ(logged.count("/\\x0arm -rf"), 1);

  os.set_launcher([](const std::vector<std::string>&) { return false; });
  EXPECT_EQ(os.shell_open("https://example.com"), Error::failed);
}

TEST(SpawnProcess, ArgumentsReachTheProgramUntouched) {
  io_test::TempDir dir;
  // Every character a shell would act on, in one argument.
  const std::string name = dir.file("a b;$(echo x)`id`'\"*");
  // The program is named without a folder, so it is looked up in PATH. The caller gets the pid and
  // must reap it.
  int pid = eng::spawn_process({"touch", name});
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(io_test::list_dir(dir.path()), std::vector<std::string>{"a b;$(echo x)`id`'\"*"});

  eng::log::Capture logged;
  // A program that can't be started is reported by the call itself as -1, not through the exit
  // status of a child. An empty list gives -1 as well.
  EXPECT_EQ(eng::spawn_process({"kelvaron-no-such-program"}), -1);
  EXPECT_EQ(eng::spawn_process({}), -1);
  EXPECT_EQ(logged.count("USER ERROR: can't start kelvaron-no-such-program"), 1);
}

}  // namespace
