// The running game: SDL, the window (or the headless backend), the scene tree and its
// main loop (with the physics world and the entity registry's systems on its fixed step),
// input, the engine settings and the game's services, and one frame at a time of events,
// fixed physics steps, processing and drawing. The game binary and the
// headless run driver both drive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "engine/render/canvas.h"
#include "engine/render/render_backend.h"
#include "engine/ui/tree_drawer.h"
#include "game/app/game_assembly.h"
#include "game/core/services.h"

namespace kel {

struct RuntimeOptions {
  bool headless = false;
  // Seconds per frame; 0 follows real time (a window), headless runs always use a fixed one.
  double fixed_delta = 0.0;
  bool has_seed = false;
  uint64_t seed = 0;
  std::string first_scene = "main/mobile/ui_main";
  std::vector<std::string> args;
  int width = 540;
  int height = 960;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Starts SDL, the backend and the services and shows the first scene. False (with a
  // clear message logged) when the game cannot run here.
  bool init();
  // One frame. False once the game asked to quit (or the window was closed).
  bool frame();
  // Frames until quit; the process exit code.
  int run();

  void request_screenshot(const std::string& path);
  bool last_screenshot_ok() const;
  // Presses or releases an input action as if a device had.
  void inject_action(const std::string& action, bool pressed, double strength = 1.0);
  // Any input event (a touch, a drag, a key), queued like a device's: the nodes get it at
  // the start of the next frame.
  void inject_event(const eng::InputEvent& event);

  eng::SceneTree& tree() { return *tree_; }
  eng::MainLoop& loop() { return *loop_; }
  eng::Input& input() { return *input_; }
  eng::OS& os() { return *os_; }
  eng::ProjectSettings& settings() { return *settings_; }
  Services& services() { return *services_; }
  eng::RenderBackend* backend() { return backend_.get(); }
  eng::AudioServer* audio() { return audio_.get(); }
  double simulated_seconds() const { return simulated_; }
  uint64_t frames() const { return loop_ ? loop_->frames() : 0; }
  int exit_code() const { return tree_ ? tree_->exit_code() : 0; }

 private:
  void pump_events();
  void draw();
  void add_game_actions();

  RuntimeOptions opt_;
  std::unique_ptr<eng::ProjectSettings> settings_;
  std::unique_ptr<eng::OS> os_;
  std::unique_ptr<eng::SceneTree> tree_;
  std::unique_ptr<eng::MainLoop> loop_;
  std::unique_ptr<eng::Input> input_;
  std::unique_ptr<eng::RenderBackend> backend_;
  std::unique_ptr<eng::AudioServer> audio_;
  Game game_;
  Services* services_ = nullptr;  // game_.services
  eng::Canvas canvas_;
  eng::TreeDrawer drawer_;
  uint64_t last_counter_ = 0;
  double simulated_ = 0.0;
  eng::Nanos clock_start_ = 0;
  bool sdl_started_ = false;
  bool window_closed_ = false;
};

// Registers every scene of the game with the process-wide scene registry.
void register_game_scenes();
// The scene a developer start option asks for ("--scene=<path>", or "--arena" for the
// developer arena); empty when none is given.
std::string debug_start_scene(const std::vector<std::string>& args);

}  // namespace kel
