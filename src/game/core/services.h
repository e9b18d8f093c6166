// The holder of the game's service singletons. They are all constructed first, then
// started in a fixed order (the hub before the registry, the event hub before anything
// that connects to it). One holder is current at a time; tests build a fresh one each.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/handle.h"

namespace eng {
class SceneTree;
class MainLoop;
class OS;
class ProjectSettings;
class Input;
class ResourceLoader;
class AudioServer;
}  // namespace eng

namespace kel {

class Gd;
class EventBus;
class Setting;
class MusicRes;

// The engine objects the services run on; owned by the runtime (or a test).
struct Platform {
  eng::SceneTree* tree = nullptr;
  eng::MainLoop* loop = nullptr;
  eng::OS* os = nullptr;
  eng::ProjectSettings* settings = nullptr;
  eng::Input* input = nullptr;
  eng::ResourceLoader* loader = nullptr;
  eng::AudioServer* audio = nullptr;
};

class Services {
 public:
  explicit Services(const Platform& platform);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Starts every service in order. The hub enters the tree as the root's first child.
  void start();
  bool started() const { return started_; }

  static Services* current();

  const Platform& platform() const { return platform_; }
  EventBus& event_bus() { return *event_bus_; }
  Setting& setting() { return *setting_; }
  Gd& gd();
  MusicRes& music_res();
  Gd* gd_if_any();

 private:
  Platform platform_;
  std::unique_ptr<EventBus> event_bus_;
  std::unique_ptr<Gd> gd_owned_;  // until it enters the tree, which then owns it
  eng::NodeRef<Gd> gd_;
  std::unique_ptr<Setting> setting_;
  std::unique_ptr<MusicRes> music_owned_;
  eng::NodeRef<MusicRes> music_;
  Services* previous_ = nullptr;
  bool started_ = false;
};

// Accessors of the current holder's services.
Gd& gd();
Gd* gd_if_any();
EventBus& event_bus();
Setting& setting();
MusicRes& music_res();

}  // namespace kel
