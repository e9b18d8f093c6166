// The global hub: the first service. It builds the shared drawing layers, owns the
// toasts and the loading overlay, advances the millisecond timeouts every unpaused frame,
// changes scenes behind the loading overlay, offers awaitable pauses, reads the command
// line and, on desktops, watches the engine log of the first ten seconds for a lost
// graphics device (the next start then uses the compatibility renderer).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "game/core/overlays.h"
#include "game/core/save_game.h"
#include "game/core/services.h"
#include "game/core/set_timeout.h"
#include "game/core/tools.h"

namespace kel {

class EngineLogMonitor;

// One pending background load; `completed` carries the scene or null.
struct LoadAsyncRes {
  eng::Signal<std::shared_ptr<eng::PackedScene>> completed;
};

class Gd : public eng::Node {
 public:
  static constexpr double kDesignWidth = 1080.0;
  static constexpr double kDesignHeight = 1920.0;
  const eng::Vec2 DESIGN_SIZE{kDesignWidth, kDesignHeight};

  explicit Gd(const Platform& platform);
  ~Gd() override;

  // --- members the game reads
  eng::Node* root = nullptr;
  // The career record and its file (loaded when the hub enters the tree).
  SaveGame saver;
  SetTimeout timer;
  eng::NodeRef<eng::CanvasLayer> poplayer;
  eng::NodeRef<eng::Node2D> effectlayer;
  eng::NodeRef<eng::Node2D> under_effect_layer;
  eng::NodeRef<eng::Node2D> babylayer;
  // The toast list and the loading overlay (nodes made by the overlay builders).
  eng::NodeRef<eng::Node> tips;
  eng::NodeRef<eng::Node> loading;
  ToastList* toasts() const;
  LoadingOverlay* loading_overlay() const;
  // Before the hub enters the tree.
  void set_overlay_builders(OverlayBuilders builders) { overlay_builders_ = std::move(builders); }
  eng::Vec2 viewport{kDesignWidth, kDesignHeight};
  double scale_ratio = 1.0;
  int physics_fps = 60;
  double physics_delta = 0.16;
  std::string CURRENT_OS;
  bool can_async = false;
  bool is_pc = false;
  const bool is_mobile_portrait = true;
  int64_t steam_id = 0;
  std::string steam_persona_name;
  bool has_vulkan_lost = false;
  int64_t catch_start_timer = 0;  // 0: no watch pending
  eng::NodeRef<EngineLogMonitor> log_monitor;
  // A spare generator that nothing reads.
  RandomGenerator rng;
  // The command line as parsed at start.
  std::vector<std::pair<std::string, std::string>> cmdline;

  // --- operations
  void show_tips(const std::string& text, double duration = 1.5, const std::string& icon = {});
  void pause_game();
  void resume_game();
  // Awaitable pauses; sleep counts on while the game is paused.
  eng::SignalAwaiter<> sleep(double time = 0.0);
  eng::SignalAwaiter<> next_frame();
  // Replaces the current scene by the one at `path`, loaded in the background. Callers may
  // await it or start it on a node of theirs; start_change_scene runs it on the hub.
  eng::Task<> async_change_scene(std::string path);
  void start_change_scene(const std::string& path);
  // Replaces the current scene at the end of this frame, without the loading overlay; false
  // (and "load error: " in the log) for a path nobody registered.
  bool change_scene(const std::string& path);
  bool has_scene(const std::string& path) const;
  // Frees every child of `node` at the end of the frame.
  static void empty_child(eng::Node* node);
  // The first dictionary of `list` that has every key of `condition` with an equal value.
  static const nlohmann::ordered_json* list_find(const nlohmann::ordered_json& list,
                                                 const nlohmann::ordered_json& condition);
  bool is_mobile() const;

  // Splits "--key=value" and "--flag" arguments (see gd.cpp for the rules).
  static std::vector<std::pair<std::string, std::string>> parse_cmdline(const std::vector<std::string>& args);
  static std::string cmdline_text(const std::vector<std::pair<std::string, std::string>>& parsed);

  // --- start watch
  void start_watch();
  void stop_watch();
  // Sets the compatibility renderer for the next start.
  void write_renderer_override();
  // How the process ends itself after the device-lost alert (tests replace it).
  std::function<void()> end_process;

  // Pending scene loads by path, for tests and the overlay.
  int pending_loads() const { return static_cast<int>(loading_.size()); }

  void _enter_tree() override;
  void _ready() override;
  void _process(double delta) override;
  void _physics_process(double delta) override;
  void _exit_tree() override;

 private:
  void build_layers();
  void poll_loads();
  void on_log_error(const std::string& msg);
  void on_watch_timeout();

  Platform platform_;
  std::map<std::string, std::shared_ptr<LoadAsyncRes>> loading_;
  OverlayBuilders overlay_builders_;
  bool first_physics_done_ = false;
};

}  // namespace kel
