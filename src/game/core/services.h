// The holder of the game's service singletons. They are all constructed first, then
// started in a fixed order (the hub before the registry, the event hub before anything
// that connects to it). One holder is current at a time; tests build a fresh one each.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/handle.h"
#include "game/combat/service_ports.h"

namespace eng {
class SceneTree;
class MainLoop;
class OS;
class ProjectSettings;
class Input;
class ResourceLoader;
class AudioServer;
class EntityRegistry;
}  // namespace eng

namespace kel {

class Gd;
class EventBus;
class Setting;
class MusicRes;
class ChallengeService;
class DataService;
class SkinService;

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
  // The entity registry gets the combat systems when the run frame has started.
  void start();
  bool started() const { return started_; }

  static Services* current();

  const Platform& platform() const { return platform_; }
  EventBus& event_bus() { return *event_bus_; }
  Setting& setting() { return *setting_; }
  Gd& gd();
  MusicRes& music_res();
  Gd* gd_if_any();
  eng::EntityRegistry& entities() { return *entities_; }
  ChallengeService& challenge() { return *challenge_; }
  DataService& data_service() { return *data_service_; }
  SkinService& skin_service() { return *skin_service_; }

  // Services built by other modules hand themselves in when they start (null: the
  // harmless defaults of service_ports.h stand in). They must outlive their registration.
  void set_data_service_port(DataServicePort* p) { data_port_ = p; }
  void set_effect_service_port(EffectServicePort* p) { effect_port_ = p; }
  void set_check_point_port(CheckPointPort* p) { check_point_port_ = p; }
  void set_bounty_port(BountyPort* p) { bounty_port_ = p; }
  DataServicePort& data_service_port() { return data_port_ ? *data_port_ : default_data_port_; }
  EffectServicePort& effect_service_port() { return effect_port_ ? *effect_port_ : default_effect_port_; }
  // Null when there is no check point service.
  CheckPointPort* check_point_port() { return check_point_port_; }
  BountyPort& bounty_port() { return bounty_port_ ? *bounty_port_ : default_bounty_port_; }

 private:
  Platform platform_;
  std::unique_ptr<EventBus> event_bus_;
  std::unique_ptr<Gd> gd_owned_;  // until it enters the tree, which then owns it
  eng::NodeRef<Gd> gd_;
  std::unique_ptr<Setting> setting_;
  std::unique_ptr<MusicRes> music_owned_;
  eng::NodeRef<MusicRes> music_;
  std::unique_ptr<eng::EntityRegistry> entities_;
  std::unique_ptr<ChallengeService> challenge_;
  std::unique_ptr<DataService> data_service_;
  std::unique_ptr<SkinService> skin_service_;
  DataServicePort default_data_port_;
  EffectServicePort default_effect_port_;
  BountyPort default_bounty_port_;
  DataServicePort* data_port_ = nullptr;
  EffectServicePort* effect_port_ = nullptr;
  CheckPointPort* check_point_port_ = nullptr;
  BountyPort* bounty_port_ = nullptr;
  Services* previous_ = nullptr;
  bool started_ = false;
};

// Accessors of the current holder's services.
Gd& gd();
Gd* gd_if_any();
EventBus& event_bus();
Setting& setting();
MusicRes& music_res();
eng::EntityRegistry& entities();
ChallengeService& challenge_service();
DataService& data_service();
SkinService& skin_service();
// Null when no holder is current (code that may run outside a game world asks these).
Services* services_if_any();

}  // namespace kel
