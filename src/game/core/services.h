// The holder of the game's service singletons. They are all constructed first, then
// started in a fixed order (the hub before the registry, the event hub before anything
// that connects to it). One holder is current at a time; tests build a fresh one each.
//
// The holder makes the kernel's own services itself. Services of higher modules (the run
// frame, the run data, the skin service, ...) are made by the game's assembly
// (app/game_assembly), which hands each in with `own` and sets the typed slot the
// accessors below read; that keeps this module free of includes of the modules above it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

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
class EffectService;
class InputService;
class InteractiveService;
class ProgressiveSaver;
class PrivacyConsent;
class Bi;
class TapAdService;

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

  // Starts every service in order: the kernel's (the hub enters the tree as the root's
  // first child, then the registry and the sound bank), then the owned ones in the order
  // they were handed in.
  void start();

  // Takes a service of a higher module. It is destroyed before the kernel's services, in
  // the reverse order of hand-in; `on_start` runs in `start`, in the order of hand-in.
  template <class T>
  T& own(std::unique_ptr<T> service, std::function<void()> on_start = {}) {
    T* raw = service.release();
    owned_.push_back(Owned{Erased(raw, [](void* p) { delete static_cast<T*>(p); }), std::move(on_start)});
    return *raw;
  }
  void set_challenge(ChallengeService& c) { challenge_ = &c; }
  void set_data_service(DataService& d) { data_service_ = &d; }
  void set_skin_service(SkinService& k) { skin_service_ = &k; }
  void set_bi(Bi& b) { bi_ = &b; }
  bool started() const { return started_; }

  // Inline: combat code asks for the current holder several times a hit.
  static Services* current() { return current_; }

  const Platform& platform() const { return platform_; }
  EventBus& event_bus() { return *event_bus_; }
  Setting& setting() { return *setting_; }
  Gd& gd();
  MusicRes& music_res();
  Gd* gd_if_any();
  eng::EntityRegistry& entities() { return *entities_; }
  EffectService& effect() { return *effect_; }
  // The progress file (bestiary and store user) and the privacy consent, both loaded in
  // `start` before any owned service starts.
  ProgressiveSaver& progressive_saver() { return *progress_; }
  PrivacyConsent& privacy_consent() { return *consent_; }
  // The store plugin glue (no plugin unless one is handed to it).
  TapAdService& tap_ad() { return *tap_ad_; }
  // Nodes of the tree once started: null when freed with it.
  InputService* input_service_if_any();
  InteractiveService* interactive_if_any();
  // The services of higher modules (the assembly sets them before anything asks).
  ChallengeService& challenge() { return *challenge_; }
  DataService& data_service() { return *data_service_; }
  SkinService& skin_service() { return *skin_service_; }
  ChallengeService* challenge_if_any() { return challenge_; }
  DataService* data_service_if_any() { return data_service_; }
  // The analytics pings (the store glue and the death popup send theirs through it).
  Bi* bi_if_any() { return bi_; }

 private:
  Platform platform_;
  std::unique_ptr<EventBus> event_bus_;
  std::unique_ptr<Gd> gd_owned_;  // until it enters the tree, which then owns it
  eng::NodeRef<Gd> gd_;
  std::unique_ptr<Setting> setting_;
  std::unique_ptr<MusicRes> music_owned_;
  eng::NodeRef<MusicRes> music_;
  std::unique_ptr<eng::EntityRegistry> entities_;
  std::unique_ptr<EffectService> effect_;
  std::unique_ptr<ProgressiveSaver> progress_;
  std::unique_ptr<PrivacyConsent> consent_;
  std::unique_ptr<TapAdService> tap_ad_;
  // Nodes under the root once started, like the sound bank.
  std::unique_ptr<InputService> input_owned_;
  eng::NodeRef<InputService> input_service_;
  std::unique_ptr<InteractiveService> interactive_owned_;
  eng::NodeRef<InteractiveService> interactive_;
  using Erased = std::unique_ptr<void, void (*)(void*)>;
  struct Owned {
    Erased service;
    std::function<void()> on_start;
  };
  std::vector<Owned> owned_;
  ChallengeService* challenge_ = nullptr;
  DataService* data_service_ = nullptr;
  SkinService* skin_service_ = nullptr;
  Bi* bi_ = nullptr;
  Services* previous_ = nullptr;
  bool started_ = false;
  static inline Services* current_ = nullptr;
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
EffectService& effect_service();
TapAdService& tap_ad_service();
// Null outside a game world.
InputService* input_service();
InteractiveService* interactive_service();
// Null when no holder is current (code that may run outside a game world asks these).
inline Services* services_if_any() { return Services::current(); }

}  // namespace kel
