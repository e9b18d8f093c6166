// Operating-system services the game asks for: its platform name, the command line,
// its own process id (the game ends itself with kill), a blocking alert box, the window
// title and mode, and opening a web link in the user's browser.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/error.h"

namespace eng {

// What the real window offers; the render module's window implements it and attaches
// itself to the OS object (and detaches before it goes away).
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void set_window_title(const std::string& title) = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual bool is_fullscreen() const = 0;
};

class OS {
 public:
  // Starts a program from an argument vector (argv[0] is the program, looked up in
  // PATH); true when it started. Injectable so tests never launch a browser.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  OS();
  ~OS();
  OS(const OS&) = delete;
  OS& operator=(const OS&) = delete;

  // "Linux", "Windows", "macOS", "Android", "iOS" or "Web", fixed at build time.
  static std::string get_name();

  // Set once by main; argv[0] (the program) is left out.
  void set_cmdline_args(int argc, char** argv);
  void set_cmdline_args(std::vector<std::string> args) { _args = std::move(args); }
  const std::vector<std::string>& get_cmdline_args() const { return _args; }

  int get_process_id() const;
  // SIGKILL on POSIX. pid <= 0 (a process group, or every process) is refused.
  Error kill(int pid);

  // A message box that waits for the user. Without a display (headless runs, the
  // dummy video driver) the text is only logged: it never blocks or fails there.
  void alert(const std::string& text, const std::string& title = "Alert!");
  // False for headless runs: no display server, or SDL's dummy/offscreen driver.
  static bool has_display();

  // Without an attached window these only remember the values; attaching one hands
  // it whatever was set before.
  void attach_window(WindowHost* host);
  void detach_window(WindowHost* host);
  void set_window_title(const std::string& title);
  const std::string& get_window_title() const { return _title; }
  void set_fullscreen(bool fullscreen);
  bool is_fullscreen() const;

  // Opens an http(s) link with the desktop's opener (xdg-open on Linux), passing the
  // link as one argument, never through a shell. Anything else is refused with a
  // warning (invalid_parameter); failed when the opener did not start.
  Error shell_open(const std::string& url);
  void set_launcher(Launcher launcher) { _launcher = std::move(launcher); }

  // Folder of the running executable, without a trailing separator.
  static std::string get_executable_dir();

 private:
  void reap_children();

  std::vector<std::string> _args;
  WindowHost* _window = nullptr;
  std::string _title;
  bool _title_set = false;
  std::optional<bool> _fullscreen;
  Launcher _launcher;
  std::vector<int> _children;  // openers we started, reaped once they exit
};

// True for "http://..." and "https://..." (scheme in any case) with something after
// the "//" and no blanks or control characters.
bool is_web_url(std::string_view url);

// Starts argv[0] (looked up in PATH) with the given arguments, not waiting for it;
// its pid, or -1 when it could not be started.
int spawn_process(const std::vector<std::string>& argv);

}  // namespace eng
