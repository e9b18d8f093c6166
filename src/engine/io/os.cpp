/*
 * Wraps the platform calls behind one object: process control, the alert box, the window's title
 * and mode, and opening links. Window settings are kept here and passed on to the attached host,
 * so they can be set before a window exists. A link is checked, then handed to the launcher, which
 * starts the opener and records its pid in a list. That list is swept without waiting at the next
 * link and on destruction.
 */
#include "engine/io/os.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

extern char** environ;

namespace eng {
namespace {

constexpr const char* kOpener =
#if defined(__APPLE__)
    "open";
#else
    "xdg-open";
#endif

// Only s is folded to lower case, so the prefix must be given in lower case. The folding covers
// ASCII alone and does not depend on the locale.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

OS::OS() {
  // The lambda holds this, so it is tied to the object's address. It records the pid so that
  // reap_children can collect the opener later.
  _launcher = [this](const std::vector<std::string>& argv) {
    int pid = spawn_process(argv);
    if (pid > 0) _children.push_back(pid);
    return pid > 0;
  };
}

OS::~OS() { reap_children(); }

std::string OS::get_name() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return "iOS";
#elif defined(__APPLE__)
  return "macOS";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__EMSCRIPTEN__)
  return "Web";
#else
  return "Linux";  // and any other Unix desktop, which behaves the same here
#endif
}

void OS::set_cmdline_args(int argc, char** argv) {
  _args.clear();
  for (int i = 1; i < argc; ++i) _args.emplace_back(argv[i] ? argv[i] : "");
}

int OS::get_process_id() const { return static_cast<int>(::getpid()); }

Error OS::kill(int pid) {
  // kill(0) and kill(-n) reach whole process groups, kill(-1) every process we may
  // signal: none of that is ever meant.
  if (pid <= 0) {
    log_error(cat("OS::kill: refused pid ", pid));
    return Error::invalid_parameter;
  }
  if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0) {
    log_error(cat("OS::kill(", pid, "): ", std::strerror(errno)));
    return Error::failed;
  }
  return Error::ok;
}

bool OS::has_display() {
  // Before video is initialised there is no current driver to ask for, so the environment variable
  // that would select one is read instead.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
#else
  return true;
#endif
}

void OS::alert(const std::string& text, const std::string& title) {
  // Logged first, so the text is kept whether or not a box can be shown.
  log_info(cat("[alert] ", title, ": ", text));
  if (!has_display()) return;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) != 0) {
    log_warning(cat("alert box not shown: ", SDL_GetError()));
  }
}

void OS::attach_window(WindowHost* host) {
  _window = host;
  if (!host) return;
  // Only values that were set are handed over; otherwise the window keeps its own title and mode.
  if (_title_set) host->set_window_title(_title);
  if (_fullscreen) host->set_fullscreen(*_fullscreen);
}

void OS::detach_window(WindowHost* host) {
  // A window that is no longer the attached one is ignored, so its late detach can't drop its
  // replacement.
  if (_window != host || !host) return;
  // Read back from the window, whose mode may have changed without set_fullscreen; the next window
  // attached gets this mode.
  _fullscreen = host->is_fullscreen();
  _window = nullptr;
}

void OS::set_window_title(const std::string& title) {
  _title = title;
  _title_set = true;
  if (_window) _window->set_window_title(title);
}

void OS::set_fullscreen(bool fullscreen) {
  _fullscreen = fullscreen;
  if (_window) _window->set_fullscreen(fullscreen);
}

bool OS::is_fullscreen() const {
  if (_window) return _window->is_fullscreen();
  return _fullscreen.value_or(false);
}

bool is_web_url(std::string_view url) {
  size_t rest;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest || url[rest] == '/') return false;
  // As unsigned char, UTF-8 bytes above 0x7f pass; as negative signed values they would count as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

Error OS::shell_open(const std::string& url) {
  reap_children();
  if (!is_web_url(url)) {
    log_warning(cat("shell_open: refused '", printable(url), "': only http(s) links are opened"));
    return Error::invalid_parameter;
  }
  std::vector<std::string> argv{kOpener, url};
  if (!_launcher || !_launcher(argv)) {
    log_error(cat("shell_open: could not start ", kOpener, " for ", url));
    return Error::failed;
  }
  return Error::ok;
}

void OS::reap_children() {
  // waitpid gives 0 for a child still running, which stays in the list. One collected now, or
  // already collected elsewhere (ECHILD), is dropped. Without this, exited openers would remain as
  // zombies.
  std::erase_if(_children, [](int pid) {
    int status = 0;
    pid_t r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

std::string OS::get_executable_dir() {
  // Worked out once, at the first call; a later change of the working directory does not alter it.
  static const std::string dir = [] {
    std::string d;
    if (char* base = SDL_GetBasePath()) {
      d = base;
      SDL_free(base);
    } else {
      std::error_code ec;
      d = std::filesystem::current_path(ec).string();
    }
    while (d.size() > 1 && (d.back() == '/' || d.back() == '\\')) d.pop_back();
    return d;
  }();
  return dir;
}

int spawn_process(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, which outlives the call. posix_spawnp takes non-const pointers
  // but does not write to the strings.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so the message comes from rc and not from errno.
  if (rc != 0) {
    log_error(cat("can't start ", argv[0], ": ", std::strerror(rc)));
    return -1;
  }
  return static_cast<int>(pid);
}

}  // namespace eng
