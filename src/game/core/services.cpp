#include "game/core/services.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/ecs/entity_registry.h"
#include "engine/io/project_settings.h"
#include "game/core/effect_service.h"
#include "game/core/event_bus.h"
#include "game/core/game_config.h"
#include "game/core/gd.h"
#include "game/core/input_service.h"
#include "game/core/interactive_service.h"
#include "game/core/music_res.h"
#include "game/core/privacy_consent.h"
#include "game/core/progressive_saver.h"
#include "game/core/setting.h"
#include "game/core/tap_ad_service.h"

namespace kel {

Services::Services(const Platform& platform) : platform_(platform) {
  previous_ = current_;
  current_ = this;
  // Construction: every service exists before any starts. The event hub comes first
  // because the others connect to it when they start.
  event_bus_ = std::make_unique<EventBus>();
  gd_owned_ = std::make_unique<Gd>(platform_);
  gd_ = eng::NodeRef<Gd>(gd_owned_.get());
  // The registry creates (and checks) its tables now; pools come when it starts, with the
  // items the career record has unlocked.
  setting_ = std::make_unique<Setting>([this]() {
    Gd* g = gd_.get();
    return g ? g->saver.local_storage().item_unlock : std::vector<std::string>{};
  });
  music_owned_ = std::make_unique<MusicRes>();
  music_ = eng::NodeRef<MusicRes>(music_owned_.get());
  // Fighters are entities of this registry.
  entities_ = std::make_unique<eng::EntityRegistry>();
  effect_ = std::make_unique<EffectService>();
  // The game's own settings join the engine's before anything reads them.
  if (platform_.settings) define_game_settings(*platform_.settings, game_config_path());
  progress_ = std::make_unique<ProgressiveSaver>(
      platform_.settings ? platform_.settings->get<std::string>(kProgressPasswordSetting, "") : std::string());
  consent_ = std::make_unique<PrivacyConsent>();
  StoreCredentials store;
  if (platform_.settings) {
    store.client_id = platform_.settings->get<std::string>(kStoreClientIdSetting, "");
    store.client_token = platform_.settings->get<std::string>(kStoreClientTokenSetting, "");
  }
  tap_ad_ = std::make_unique<TapAdService>(std::move(store));
  tap_ad_->set_progress(progress_.get());
  input_owned_ = std::make_unique<InputService>(platform_.input);
  input_service_ = eng::NodeRef<InputService>(input_owned_.get());
  interactive_owned_ = std::make_unique<InteractiveService>();
  interactive_ = eng::NodeRef<InteractiveService>(interactive_owned_.get());
  if (platform_.input) interactive_->set_input_map(&platform_.input->map());
}

Services::~Services() {
  // The services of higher modules go first (the run frame was handed in last, so it
  // goes before the run data and the skin service), then the entities: nothing they hold
  // may outlive the services their teardown would reach. Entities are dropped without
  // teardown hooks (the tree and its nodes may already be on their way out).
  while (!owned_.empty()) owned_.pop_back();
  challenge_ = nullptr;
  data_service_ = nullptr;
  skin_service_ = nullptr;
  bi_ = nullptr;
  entities_.reset();
  effect_.reset();
  consent_.reset();
  progress_.reset();
  tap_ad_.reset();
  for (eng::Node* n : {static_cast<eng::Node*>(interactive_.get()), static_cast<eng::Node*>(input_service_.get())}) {
    if (n && n->parent()) n->parent()->remove_child(n).reset();
  }
  interactive_owned_.reset();
  input_owned_.reset();
  // The hub leaves the tree before the services it refers to are gone.
  if (MusicRes* m = music_.get()) {
    if (eng::Node* p = m->parent()) p->remove_child(m).reset();
  }
  music_owned_.reset();
  if (Gd* g = gd_.get()) {
    if (eng::Node* p = g->parent()) p->remove_child(g).reset();
  }
  gd_owned_.reset();
  setting_.reset();
  event_bus_.reset();
  if (current_ == this) current_ = previous_;
}

void Services::start() {
  if (started_) return;
  started_ = true;
  // The hub, as the root's first child: it starts when it enters the tree.
  if (platform_.tree && gd_owned_) {
    eng::Node* root = platform_.tree->root();
    root->add_child(std::move(gd_owned_));
    root->move_child(gd_.get(), 0);
  }
  // Without a tree the hub never enters one; the career is loaded all the same.
  if (Gd* g = gd_.get()) g->saver.load_saved();
  // The registry: catalogue and pools for all chapters (it reads the career unlocks).
  setting_->start();
  // The files the menu needs before it opens.
  progress_->start();
  consent_->load();
  // The sound bank, which lives for the whole process like the hub.
  if (platform_.tree && music_owned_) platform_.tree->root()->add_child(std::move(music_owned_));
  // The input services: the one that watches every event, and the interaction focus.
  if (platform_.tree && input_owned_) platform_.tree->root()->add_child(std::move(input_owned_));
  if (platform_.tree && interactive_owned_) platform_.tree->root()->add_child(std::move(interactive_owned_));
  // The services of higher modules, in the order they were handed in.
  for (Owned& o : owned_) {
    if (o.on_start) o.on_start();
  }
}

Gd& Services::gd() { return *gd_.get(); }
MusicRes& Services::music_res() { return *music_.get(); }
Gd* Services::gd_if_any() { return gd_.get(); }
InputService* Services::input_service_if_any() { return input_service_.get(); }
InteractiveService* Services::interactive_if_any() { return interactive_.get(); }

Gd& gd() { return Services::current()->gd(); }
Gd* gd_if_any() {
  Services* s = Services::current();
  return s ? s->gd_if_any() : nullptr;
}
EventBus& event_bus() { return Services::current()->event_bus(); }
Setting& setting() { return Services::current()->setting(); }
MusicRes& music_res() { return Services::current()->music_res(); }
eng::EntityRegistry& entities() { return Services::current()->entities(); }
ChallengeService& challenge_service() { return Services::current()->challenge(); }
DataService& data_service() { return Services::current()->data_service(); }
SkinService& skin_service() { return Services::current()->skin_service(); }
EffectService& effect_service() { return Services::current()->effect(); }
TapAdService& tap_ad_service() { return Services::current()->tap_ad(); }
InputService* input_service() {
  Services* s = Services::current();
  return s ? s->input_service_if_any() : nullptr;
}
InteractiveService* interactive_service() {
  Services* s = Services::current();
  return s ? s->interactive_if_any() : nullptr;
}

}  // namespace kel
