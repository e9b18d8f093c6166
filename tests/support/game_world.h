// A fresh headless game world, assembled as the runtime does it: its own tree, loop, OS,
// settings, loader and services, with the user folder and the settings-override folder in a
// temporary directory, and the game's frame steps on the loop. Tests get
// it through GameFixture; benchmarks use it directly.
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/message_queue.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/input/input_event.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "game/app/game_assembly.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/ui/tips.h"
#include "support/temp_dir.h"

namespace test_support {

class GameWorld {
 public:
  GameWorld() = default;
  ~GameWorld() { close(); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // Builds the world (the services are made, not started).
  void open() {
    close();
    ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
    ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
    eng::clock().reset();
    eng::global_rng().set_seed(12345);
    eng::message_queue().clear();
    tree = std::make_unique<eng::SceneTree>();
    loop = std::make_unique<eng::MainLoop>(*tree);
    os = std::make_unique<eng::OS>();
    settings = std::make_unique<eng::ProjectSettings>();
    if (configure) configure(*settings);
    loader = std::make_unique<eng::ResourceLoader>(registry);
    loop->set_resource_loader(loader.get());
    kel::Platform p;
    p.tree = tree.get();
    p.loop = loop.get();
    p.os = os.get();
    p.settings = settings.get();
    p.loader = loader.get();
    // Put together as the runtime does it: the same services and the same frame steps.
    kel::Game game = kel::assemble_game(p);
    services = std::move(game.services);
    frame_steps = std::move(game.frame);
  }
  // Takes it down in the order the pieces depend on each other; nothing when not open.
  void close() {
    if (!tree) return;
    frame_steps.reset();
    services.reset();
    loader.reset();
    settings.reset();
    os.reset();
    loop.reset();
    tree.reset();
    eng::message_queue().clear();
  }
  void start() {
    services->start();
    frame();  // the layers join the root at the end of the first frame
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) loop->iteration(1.0 / 60);
  }
  void seconds(double s) { frame(static_cast<int>(s * 60 + 0.5)); }
  // A key or a pad button pressed and let go, as one tap.
  void key(SDL_Keycode k) {
    tree->input(eng::InputEvent::make_key(k, true));
    tree->input(eng::InputEvent::make_key(k, false));
  }
  void pad(SDL_GameControllerButton b) {
    tree->input(eng::InputEvent::make_joy_button(0, b, true));
    tree->input(eng::InputEvent::make_joy_button(0, b, false));
  }
  // The texts of the toasts on screen, oldest first.
  std::vector<std::string> toast_texts() const {
    std::vector<std::string> out;
    auto* list = dynamic_cast<kel::TipsContainer*>(services->gd().toasts());
    if (!list) return out;
    for (const auto& c : list->children()) {
      if (auto* t = dynamic_cast<kel::TipsPanel*>(c.get())) out.push_back(t->text());
    }
    return out;
  }

  // Settings to give before the services are made (such as the analytics endpoint).
  std::function<void(eng::ProjectSettings&)> configure;
  TempDir dir;  // lives as long as the object, across close and open
  eng::SceneRegistry registry;
  std::unique_ptr<eng::SceneTree> tree;
  std::unique_ptr<eng::MainLoop> loop;
  std::unique_ptr<eng::OS> os;
  std::unique_ptr<eng::ProjectSettings> settings;
  std::unique_ptr<eng::ResourceLoader> loader;
  std::unique_ptr<kel::Services> services;
  std::unique_ptr<eng::FramePipeline> frame_steps;
};

}  // namespace test_support
