#include "game/app/runtime.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/translation.h"
#include "engine/io/user_dir.h"
#include "engine/render/headless_backend.h"
#include "engine/render/sdl_window_backend.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_layer.h"
#include "game/app/game_assembly.h"
#include "game/battle/dream_scape.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/playground_scenes.h"
#include "game/bosses/boss_scenes.h"
#include "game/core/gd.h"
#include "game/core/paths.h"
#include "game/core/setting.h"
#include "game/core/tap_ad_service.h"
#include "game/enemies/enemy_scenes.h"
#include "game/player/followers/follower_base.h"
#include "game/player/pickups.h"
#include "game/player/player_scene.h"
#include "game/projectiles/projectile.h"
#include "game/ui/popups/popup_modules.h"
#include "game/ui/screens/screen_scenes.h"
#include "game/ui/wizard/selection_control_manager.h"
#include "game/weapons/weapon_base.h"

namespace kel {

namespace {
constexpr double kFrameDelta = 1.0 / 60.0;
// A window that stalls (dragged, debugger) must not make the game jump ahead.
constexpr double kMaxRealDelta = 0.25;
}  // namespace

void register_game_scenes() {
  eng::SceneRegistry& reg = eng::scenes();
  register_screen_scenes(reg);
  register_popup_scenes(reg);
  register_player_scenes(reg);
  register_pickup_scenes(reg);
  register_follower_scenes(reg);
  register_weapon_scenes(reg);
  register_projectile_scenes(reg);
  register_enemy_scenes(reg);
  register_boss_scenes(reg);
  register_battle_scenes(reg);
  // Developer scenes: reached only through the debug start option below.
  register_playground_scenes(reg);
}

std::string debug_start_scene(const std::vector<std::string>& args) {
  std::string scene;
  for (const std::string& a : args) {
    if (a == "--arena") scene = Arena::kPath;
    if (a == "--run") scene = DreamScape::kPath;
    if (a.rfind("--scene=", 0) == 0) scene = a.substr(8);
  }
  return scene;
}

Runtime::Runtime(RuntimeOptions options) : opt_(std::move(options)) {}

Runtime::~Runtime() {
  services_ = nullptr;
  game_.frame.reset();
  game_.services.reset();
  tree_.reset();
  loop_.reset();
  backend_.reset();
  audio_.reset();  // before SDL_Quit
  // The interface layers read actions through the game's map; it goes with the input.
  if (input_) eng::set_default_ui_input_map(nullptr);
  input_.reset();
  if (os_) os_->detach_window(nullptr);
  os_.reset();
  if (sdl_started_) SDL_Quit();
  eng::log::open_file("");
}

void Runtime::add_game_actions() {
  eng::InputMap& m = input_->map();
  auto keys = [&](const char* action, std::initializer_list<SDL_Keycode> ks) {
    m.add_action(action);
    for (SDL_Keycode k : ks) m.action_add_event(action, eng::InputBinding::key(k));
  };
  keys("move_left", {SDLK_a, SDLK_LEFT});
  keys("move_right", {SDLK_d, SDLK_RIGHT});
  keys("move_up", {SDLK_w, SDLK_UP});
  keys("move_down", {SDLK_s, SDLK_DOWN});
  m.action_add_event("move_left", eng::InputBinding::pad_axis(SDL_CONTROLLER_AXIS_LEFTX, -1));
  m.action_add_event("move_right", eng::InputBinding::pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1));
  m.action_add_event("move_up", eng::InputBinding::pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -1));
  m.action_add_event("move_down", eng::InputBinding::pad_axis(SDL_CONTROLLER_AXIS_LEFTY, 1));
  keys("focus", {SDLK_e, SDLK_RETURN});
  m.action_add_event("focus", eng::InputBinding::pad_button(SDL_CONTROLLER_BUTTON_A));
  keys("recycle", {SDLK_r});
  m.action_add_event("recycle", eng::InputBinding::pad_button(SDL_CONTROLLER_BUTTON_X));
  keys("pause", {SDLK_ESCAPE, SDLK_p});
  m.action_add_event("pause", eng::InputBinding::pad_button(SDL_CONTROLLER_BUTTON_START));
  // The popup host's pause key on a gamepad.
  m.add_action("ui_joypad_start");
  m.action_add_event("ui_joypad_start", eng::InputBinding::pad_button(SDL_CONTROLLER_BUTTON_START));
  add_wizard_actions(m);
}

bool Runtime::init() {
  if (opt_.headless) {
    // No display is needed or touched: SDL's dummy drivers.
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  settings_ = std::make_unique<eng::ProjectSettings>();
  settings_->load_override(eng::override_path());
  bool file_log = settings_->get<bool>("debug/file_logging/enable_file_logging", false) ||
                  settings_->get<bool>("debug/file_logging/enable_file_logging.pc", false);
  if (file_log) {
    std::string path = settings_->get<std::string>("debug/file_logging/log_path", eng::engine_log_path());
    if (!eng::log::open_file(path)) eng::log_warning("cannot open the engine log file " + path);
  }

  os_ = std::make_unique<eng::OS>();
  os_->set_cmdline_args(opt_.args);

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    eng::log_error(eng::cat("cannot start SDL: ", SDL_GetError()));
    return false;
  }
  sdl_started_ = true;

  if (opt_.has_seed) {
    eng::global_rng().set_seed(opt_.seed);
    eng::cosmetic_rng().set_seed(opt_.seed);
  } else {
    eng::global_rng().randomize();
    eng::cosmetic_rng().randomize();
  }

  if (opt_.headless) {
    eng::HeadlessBackend::Options ho;
    ho.width = opt_.width;
    ho.height = opt_.height;
    ho.asset_root = assets_dir();
    backend_ = std::make_unique<eng::HeadlessBackend>(ho);
  } else {
    eng::SdlWindowBackend::Options wo;
    wo.width = opt_.width;
    wo.height = opt_.height;
    wo.asset_root = assets_dir();
    // The compatibility renderer chosen after a lost device is the software one here.
    wo.force_software = settings_->get<std::string>("rendering/renderer/rendering_method", "") == "gl_compatibility";
    auto win = std::make_unique<eng::SdlWindowBackend>(wo);
    if (!win->ok()) {
      eng::log_error("cannot open the game window (is there a display? headless runs use kelvaron-sim)");
      return false;
    }
    backend_ = std::move(win);
  }
  eng::set_texture_resolver([this](const std::string& path) { return backend_->texture(path); });

  eng::AudioOptions ao;
  ao.asset_root = assets_dir();
  // Headless runs keep the device closed: sounds then end by the game clock, the same
  // frame every run.
  ao.open_device = !opt_.headless;
  audio_ = std::make_unique<eng::AudioServer>(ao);

  input_ = std::make_unique<eng::Input>();
  input_->start_sdl();
  add_game_actions();
  // The interface shares the game's key bindings (Enter, the pad's A, ...).
  eng::set_default_ui_input_map(&input_->map());
  // On the desktop the left mouse button stands in for a finger, so the touch stick and the
  // on-screen buttons work with a mouse.
  const std::string os_name = eng::OS::get_name();
  if (os_name != "Android" && os_name != "iOS") input_->set_emulate_touch_from_mouse(true);

  tree_ = std::make_unique<eng::SceneTree>();
  loop_ = std::make_unique<eng::MainLoop>(*tree_);
  loop_->set_physics_ticks_per_second(
      static_cast<int>(settings_->get<int64_t>("physics/common/physics_ticks_per_second", 60)));

  // The texts of the screens that follow the language setting.
  eng::translation().load_json(data_path("translations.json"));

  register_game_scenes();
  Platform p;
  p.tree = tree_.get();
  p.loop = loop_.get();
  p.os = os_.get();
  p.settings = settings_.get();
  p.input = input_.get();
  p.loader = &eng::resource_loader();
  p.audio = audio_.get();
  game_ = assemble_game(p);
  services_ = game_.services.get();
  if (!services_->setting().ok()) {
    // A broken table would only show up as wrong play later: refuse to start instead.
    for (const std::string& e : services_->setting().load_errors()) eng::log_error(e);
    eng::log_error(eng::cat("the game data in ", data_dir(), " has ", services_->setting().load_errors().size(),
                            " problem(s); not starting"));
    return false;
  }
  services_->start();
  // Without a store plugin (the desktop) a death ends the run; the developer option gives the
  // test plugin, so the revive offer can be seen.
  if (std::unique_ptr<StorePlugin> plugin = debug_store_plugin(opt_.args)) services_->tap_ad().set_plugin(std::move(plugin));

  // A developer start option opens another scene first (the arena, say).
  if (std::string dev = debug_start_scene(opt_.args); !dev.empty()) opt_.first_scene = dev;
  std::unique_ptr<eng::Node> first = eng::scenes().instantiate(opt_.first_scene);
  if (!first) {
    eng::log_error("the first scene " + opt_.first_scene + " is not registered");
    return false;
  }
  tree_->set_current_scene(std::move(first));
  last_counter_ = SDL_GetPerformanceCounter();
  clock_start_ = eng::clock().now();
  return true;
}

void Runtime::pump_events() {
  SDL_Event e;
  std::vector<eng::InputEvent> events;
  eng::Letterbox view = backend_ ? backend_->letterbox() : eng::Letterbox{};
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      window_closed_ = true;
      continue;
    }
    input_->handle_sdl_event(e, view, &events);
  }
  for (eng::InputEvent& ev : input_->take_injected_events()) events.push_back(std::move(ev));
  for (const eng::InputEvent& ev : events) tree_->input(ev);
}

void Runtime::draw() {
  // Headless frames are only drawn when a screenshot wants them.
  if (opt_.headless && !backend_->screenshot_pending()) {
    backend_->begin_frame(eng::colors::black);
    backend_->end_frame();
    return;
  }
  canvas_.clear();
  drawer_.draw(*tree_, canvas_);
  backend_->begin_frame(eng::colors::black);
  backend_->draw(canvas_);
  backend_->end_frame();
}

bool Runtime::frame() {
  double delta = opt_.fixed_delta > 0 ? opt_.fixed_delta : kFrameDelta;
  if (!opt_.headless && opt_.fixed_delta <= 0) {
    uint64_t now = SDL_GetPerformanceCounter();
    delta = static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_counter_ = now;
    if (delta > kMaxRealDelta) delta = kMaxRealDelta;
  }
  pump_events();
  if (window_closed_) return false;
  bool go_on = loop_->iteration(delta);
  simulated_ = eng::to_seconds(eng::clock().now() - clock_start_);
  draw();
  input_->end_frame();
  return go_on;
}

int Runtime::run() {
  while (frame()) {
  }
  return exit_code();
}

void Runtime::request_screenshot(const std::string& path) {
  if (backend_) backend_->request_screenshot(path);
}

bool Runtime::last_screenshot_ok() const { return backend_ && backend_->last_screenshot_ok(); }

void Runtime::inject_event(const eng::InputEvent& event) { input_->parse_input_event(event); }

void Runtime::inject_action(const std::string& action, bool pressed, double strength) {
  // Queued like a device's event: the nodes get it at the start of the next frame.
  input_->parse_input_event(eng::InputEvent::make_action(action, pressed, strength));
}

}  // namespace kel
