// A fresh game world for one test: its own tree, loop, OS, settings, loader and services,
// with the user folder and the settings-override folder in a temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/main_loop.h"
#include "engine/core/message_queue.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "engine/physics/physics_world.h"
#include "engine/io/os.h"
#include "engine/io/project_settings.h"
#include "game/core/services.h"

namespace test_support {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelvaron-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path_ = made ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KELVARON_USER_DIR", dir.path().c_str(), 1);
    ::setenv("KELVARON_OVERRIDE_DIR", dir.path().c_str(), 1);
    eng::clock().reset();
    eng::global_rng().set_seed(12345);
    eng::message_queue().clear();
    tree = std::make_unique<eng::SceneTree>();
    loop = std::make_unique<eng::MainLoop>(*tree);
    os = std::make_unique<eng::OS>();
    settings = std::make_unique<eng::ProjectSettings>();
    loader = std::make_unique<eng::ResourceLoader>(registry);
    loop->set_resource_loader(loader.get());
    kel::Platform p;
    p.tree = tree.get();
    p.loop = loop.get();
    p.os = os.get();
    p.settings = settings.get();
    p.loader = loader.get();
    services = std::make_unique<kel::Services>(p);
    // As in the runtime: overlaps are reported after the nodes' step, then the systems run.
    eng::PhysicsWorld::of(*tree).attach(*loop);
    services->entities().attach(*loop);
  }
  void TearDown() override {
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

  TempDir dir;
  eng::SceneRegistry registry;
  std::unique_ptr<eng::SceneTree> tree;
  std::unique_ptr<eng::MainLoop> loop;
  std::unique_ptr<eng::OS> os;
  std::unique_ptr<eng::ProjectSettings> settings;
  std::unique_ptr<eng::ResourceLoader> loader;
  std::unique_ptr<kel::Services> services;
};

}  // namespace test_support
