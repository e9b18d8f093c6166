/*
 * Runs the services that need a node in the tree. Entering the tree fixes the platform flags,
 * builds the layers and loads the save; the first physics step reads the command line and starts
 * the log watch; after that each _process retries saves and, when not paused, ticks timeouts and
 * polls scene loads. A background scene change is a coroutine that waits on a record in
 * `loading_`, which poll_loads completes. The log watch ends by a lost-device message, by its
 * timeout or by the hub leaving the tree, and all three go through stop_watch.
 */
#include "game/core/gd.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "engine/io/user_dir.h"
#include "game/core/constant.h"
#include "game/core/engine_log_monitor.h"

namespace kel {

namespace {
constexpr int64_t kWatchMs = 10000;
constexpr const char* kRendererKey = "rendering/renderer/rendering_method";
constexpr const char* kLoadFailedTip = "场景加载失败";
}  // namespace

Gd::Gd(const Platform& platform) : Node("gd"), platform_(platform) {
  // The hub runs its own clocks whether or not the game is paused; it checks the pause
  // itself where it must not.
  set_process_mode(eng::ProcessMode::Always);
  end_process = [this] {
    if (platform_.os) platform_.os->kill(platform_.os->get_process_id());
  };
}

// Defined here because the header only forward-declares EngineLogMonitor, while this file sees the
// whole type.
Gd::~Gd() = default;

void Gd::_enter_tree() {
  // Set before build_layers, which copies this pointer into its deferred call.
  root = tree()->root();
  // The portrait overlay is the only loading scene.
  CURRENT_OS = eng::OS::get_name();
  static const char* kAsync[] = {"Windows", "UWP", "macOS", "Linux", "Android", "iOS"};
  static const char* kPc[] = {"Windows", "UWP", "macOS", "Linux"};
  // CURRENT_OS is a std::string, so the search compares text, not pointers. "Android" sets
  // can_async but leaves is_pc false, so it loads in the background yet has no log watch.
  can_async = std::find(std::begin(kAsync), std::end(kAsync), CURRENT_OS) != std::end(kAsync);
  is_pc = std::find(std::begin(kPc), std::end(kPc), CURRENT_OS) != std::end(kPc);
  build_layers();
  saver.load_saved();
}

void Gd::_ready() {
  viewport = tree()->visible_size;
  // A visible width of 540 gives 0.5; the height plays no part.
  scale_ratio = viewport.x / kDesignWidth;
  if (platform_.settings) {
    physics_fps = static_cast<int>(platform_.settings->get<int64_t>("physics/common/physics_ticks_per_second", 60));
  }
  eng::log_info("global ready");
}

void Gd::build_layers() {
  auto pop = std::make_unique<eng::CanvasLayer>("Poplayer");
  pop->set_layer(Constant::DISPLAY_INDEX::POPLAYER);
  pop->set_process_mode(eng::ProcessMode::Pausable);
  // The toast list names itself the hub's once it is ready (toasts asked for before then
  // are refused with a log line).
  if (overlay_builders_.toasts) pop->add_child(overlay_builders_.toasts());
  if (overlay_builders_.loading) loading = eng::NodeRef<eng::Node>(pop->add_child(overlay_builders_.loading()));
  if (!overlay_builders_.toasts || !overlay_builders_.loading) {
    eng::log_warning("the hub was given no toast list or loading overlay; toasts and load progress are not shown");
  }
  // The references are taken while the local pointers still own the nodes; the moves below leave
  // those pointers null.
  poplayer = eng::NodeRef<eng::CanvasLayer>(pop.get());

  auto make_layer = [](const char* name, int z) {
    auto l = std::make_unique<eng::Node2D>(name);
    l->set_z_index(z);
    return l;
  };
  auto effect = make_layer("EffectLayer", Constant::DISPLAY_INDEX::EFFECT);
  auto under = make_layer("UnderEffectLayer", Constant::DISPLAY_INDEX::UNDER_EFFECT);
  auto baby = make_layer("BabyLayer", Constant::DISPLAY_INDEX::BABY);
  effectlayer = eng::NodeRef<eng::Node2D>(effect.get());
  under_effect_layer = eng::NodeRef<eng::Node2D>(under.get());
  babylayer = eng::NodeRef<eng::Node2D>(baby.get());

  // The layers join the root at the end of the frame, in this order.
  auto held = std::make_shared<std::vector<std::unique_ptr<eng::Node>>>();
  // Unique pointers cannot be copied, so the lambda holds them through a shared vector and stays
  // copyable itself. Until the deferred call runs, that vector owns the layers, so they exist but
  // have no parent yet.
  held->push_back(std::move(pop));
  held->push_back(std::move(effect));
  held->push_back(std::move(under));
  held->push_back(std::move(baby));
  eng::Node* r = root;
  call_deferred([r, held] {
    for (auto& n : *held) r->add_child(std::move(n));
  });
}

// The cast yields null both for a missing node and for one of another type, so callers must test
// the result.
ToastList* Gd::toasts() const { return dynamic_cast<ToastList*>(tips.get()); }
LoadingOverlay* Gd::loading_overlay() const { return dynamic_cast<LoadingOverlay*>(loading.get()); }

void Gd::show_tips(const std::string& text, double duration, const std::string& icon) {
  ToastList* t = toasts();
  if (!t) {
    eng::log_warning("tips container not ready!!");
    return;
  }
  t->show_tips(text, duration, icon);
}

void Gd::pause_game() { tree()->set_paused(true); }
void Gd::resume_game() { tree()->set_paused(false); }

eng::SignalAwaiter<> Gd::sleep(double time) { return eng::tree_sleep(*tree(), time, true); }
eng::SignalAwaiter<> Gd::next_frame() { return eng::tree_sleep(*tree(), 0.0, true); }

// The path is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await. On failure both branches leave the current scene in
// place.
eng::Task<> Gd::async_change_scene(std::string path) {
  eng::ResourceLoader& loader = platform_.loader ? *platform_.loader : eng::resource_loader();
  // Without background loading, one frame passes first and then the load blocks. This branch never
  // enters `loading_`, so it shows no progress and pending_loads does not count it.
  if (!can_async) {
    co_await next_frame();
    std::shared_ptr<eng::PackedScene> packed = loader.load(path);
    if (!packed) {
      eng::log_error("load error: " + path);
      co_return;
    }
    tree()->change_scene_to(packed->instantiate());
    co_return;
  }
  loader.load_threaded_request(path);
  auto record = std::make_shared<LoadAsyncRes>();
  auto found = loading_.find(path);
  if (found != loading_.end()) {
    // A newer request replaces the pending one: its waiter is let go with nothing, so it
    // neither changes the scene nor stays suspended for ever.
    std::shared_ptr<LoadAsyncRes> older = found->second;
    // The table gets the new record before the old waiter is told, since that waiter may resume
    // inside emit and look at the table. `older` keeps the replaced record alive during the emit.
    found->second = record;
    older->completed.emit(nullptr);
  } else {
    loading_[path] = record;
  }
  // Resumes when poll_loads emits, which happens only in unpaused frames, so a load that finishes
  // during a pause changes the scene after it.
  std::shared_ptr<eng::PackedScene> packed = co_await eng::wait_for(record->completed);
  if (packed) tree()->change_scene_to(packed->instantiate());
}

void Gd::start_change_scene(const std::string& path) { start(async_change_scene(path)); }

bool Gd::change_scene(const std::string& path) {
  eng::ResourceLoader& loader = platform_.loader ? *platform_.loader : eng::resource_loader();
  std::shared_ptr<eng::PackedScene> packed = loader.load(path);
  if (!packed) {
    eng::log_error("load error: " + path);
    return false;
  }
  tree()->change_scene_to(packed->instantiate());
  return true;
}

// Answers by really loading the scene, so it can cost as much as a load.
bool Gd::has_scene(const std::string& path) const {
  const eng::ResourceLoader& loader = platform_.loader ? *platform_.loader : eng::resource_loader();
  return loader.load(path) != nullptr;
}

// Works in two passes: the first only collects finished loads, the second reports them. Emitting
// inside the first loop could let a waiter insert into or erase from `loading_` while it is being
// iterated.
void Gd::poll_loads() {
  if (loading_.empty()) return;
  eng::ResourceLoader& loader = platform_.loader ? *platform_.loader : eng::resource_loader();
  struct Done {
    std::string path;
    std::shared_ptr<LoadAsyncRes> record;
    std::shared_ptr<eng::PackedScene> scene;
    bool failed;
  };
  std::vector<Done> done;
  bool any_progress = false;
  double last_progress = 0.0;
  for (auto& [path, record] : loading_) {
    double progress = 0.0;
    eng::LoadStatus status = loader.load_threaded_get_status(path, &progress);
    any_progress = true;
    // With several loads pending, the overlay shows the progress of the last path in the map's
    // sorted order, not an average.
    last_progress = progress;
    if (status == eng::LoadStatus::Loaded) {
      done.push_back({path, record, loader.load_threaded_get(path), false});
    } else if (status != eng::LoadStatus::InProgress) {
      // Every status other than loaded or in progress counts as a failure, so no record waits for
      // ever on an unknown path.
      done.push_back({path, record, nullptr, true});
    }
  }
  if (any_progress) {
    if (LoadingOverlay* l = loading_overlay()) l->set_progress(last_progress);
  }
  // Records leave the table before their waiters run: a waiter may ask for a new load.
  for (auto& d : done) loading_.erase(d.path);
  for (auto& d : done) {
    if (d.failed) {
      eng::log_error("load error: " + d.path);
      loader.load_threaded_get(d.path);
      // Without this the overlay would stay over an unchanged scene and the player would
      // be stuck behind it.
      if (LoadingOverlay* l = loading_overlay(); l && l->shown()) l->fade_out();
      show_tips(kLoadFailedTip);
    }
    // A failed load emits null, which lets async_change_scene finish without touching the scene.
    d.record->completed.emit(d.scene);
  }
}

void Gd::empty_child(eng::Node* node) {
  if (!node) return;
  // queue_free puts off the deletion, so the child list does not shrink under this loop.
  for (auto& c : node->children()) c->queue_free();
}

// Condition {"id":2} on [{"id":1},{"id":2,"n":5}] returns the second item; extra keys do not
// matter. An empty condition matches the first object, and items that are not objects are skipped.
// The result points into `list`, so it is valid only while the list lives unchanged; null means no
// match or arguments of the wrong kind.
const nlohmann::ordered_json* Gd::list_find(const nlohmann::ordered_json& list,
                                            const nlohmann::ordered_json& condition) {
  if (!list.is_array() || !condition.is_object()) return nullptr;
  for (const auto& item : list) {
    if (!item.is_object()) continue;
    bool match = true;
    for (auto it = condition.begin(); it != condition.end(); ++it) {
      auto f = item.find(it.key());
      if (f == item.end() || *f != it.value()) {
        match = false;
        break;
      }
    }
    if (match) return &item;
  }
  return nullptr;
}

bool Gd::is_mobile() const { return CURRENT_OS == "Android" || CURRENT_OS == "iOS"; }

// "--flag" gives ("flag", ""), and "--a=b=c" gives ("a", "b"), because the value stops at a second
// equals sign. Pairs keep the order in which keys first appear: "--x=1 --y=2 --x=3" yields x=3,
// then y=2.
std::vector<std::pair<std::string, std::string>> Gd::parse_cmdline(const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> out;
  auto strip = [](std::string s) {
    size_t i = 0;
    while (i < s.size() && s[i] == '-') ++i;
    return s.substr(i);
  };
  for (const std::string& a : args) {
    size_t eq = a.find('=');
    std::string key, value;
    if (eq == std::string::npos) {
      key = strip(a);
    } else {
      key = strip(a.substr(0, eq));
      size_t eq2 = a.find('=', eq + 1);
      value = a.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
    }
    // A repeated key keeps its last value, as a dictionary would.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == key; });
    if (it != out.end()) {
      it->second = value;
    } else {
      out.emplace_back(std::move(key), std::move(value));
    }
  }
  return out;
}

std::string Gd::cmdline_text(const std::vector<std::pair<std::string, std::string>>& parsed) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : parsed) j[k] = v;
  // Invalid UTF-8 in an argument must not stop the start: replace it.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Gd::_physics_process(double delta) {
  // Only the first step does anything: its delta becomes physics_delta, and the log watch starts
  // once physics is running.
  if (first_physics_done_) return;
  first_physics_done_ = true;
  physics_delta = delta;
  std::vector<std::string> args = platform_.os ? platform_.os->get_cmdline_args() : std::vector<std::string>{};
  cmdline = parse_cmdline(args);
  eng::log_info("start args--->" + cmdline_text(cmdline));
  start_watch();
}

void Gd::_process(double delta) {
  // A failed career write is tried again even while the game is paused: a game over must
  // not wait for the player to go on.
  saver.retry_pending();
  // Timeouts and scene loads both stand still below this line while the game is paused, and so
  // does the watch's timeout.
  if (tree()->is_paused()) return;
  timer.tick();
  poll_loads();
}

void Gd::start_watch() {
  if (!is_pc) return;
  bool enabled = false;
  std::string path = eng::engine_log_path();
  if (platform_.settings) {
    // Either the general switch or its `.pc` variant is enough to turn the watch on.
    enabled = platform_.settings->get<bool>("debug/file_logging/enable_file_logging", false) ||
              platform_.settings->get<bool>("debug/file_logging/enable_file_logging.pc", false);
    path = platform_.settings->get<std::string>("debug/file_logging/log_path", path);
  }
  auto monitor = std::make_unique<EngineLogMonitor>(path, enabled);
  // Connected before add_child, so the listener is in place before the monitor can read its first
  // line.
  monitor->error_msg_received.connect(this, [this](std::string msg) { on_log_error(msg); });
  log_monitor = eng::NodeRef<EngineLogMonitor>(add_child(std::move(monitor)));
  catch_start_timer = timer.set_timeout(static_cast<double>(kWatchMs), this, [this] { on_watch_timeout(); });
}

void Gd::stop_watch() {
  // Zero means no watch is running, which makes repeated calls harmless: leaving the tree after
  // the watch has ended does nothing here.
  if (catch_start_timer == 0) return;
  timer.clear_timeout(catch_start_timer);
  catch_start_timer = 0;
  if (EngineLogMonitor* m = log_monitor.get()) {
    // This may run inside the monitor's own emit, by way of on_log_error. Stopping it makes poll
    // leave its loop after the current line, and queue_free rather than a direct delete keeps the
    // object alive until poll has returned.
    m->stop_monitoring();
    m->queue_free();
  }
  log_monitor.reset();
}

void Gd::on_log_error(const std::string& msg) {
  if (msg.find("VK_ERROR_DEVICE_LOST") == std::string::npos) return;
  has_vulkan_lost = true;
  stop_watch();
  // The override is written before the alert and before end_process, which by default kills this
  // process; later would be too late for the next start to find it.
  write_renderer_override();
  if (platform_.os) {
    platform_.os->alert("Game start error, next time will start in compatibility mode, please restart the game.");
  }
  if (end_process) end_process();
}

void Gd::on_watch_timeout() {
  if (has_vulkan_lost) {
    write_renderer_override();
  } else {
    // A quiet watch period ends here, and the monitor is released with the timeout.
    stop_watch();
  }
}

void Gd::write_renderer_override() {
  if (!platform_.settings) return;
  // The setting is changed in memory first because save_custom takes only a path and writes what
  // the settings hold. A failed write is logged and the caller carries on.
  platform_.settings->set_setting(kRendererKey, "gl_compatibility");
  eng::Error e = platform_.settings->save_custom(eng::override_path());
  if (e != eng::Error::ok) eng::log_error("cannot write the settings override file " + eng::override_path());
}

// The timeout and the log listener both capture the hub, so they are dropped before it goes away.
void Gd::_exit_tree() { stop_watch(); }

}  // namespace kel
