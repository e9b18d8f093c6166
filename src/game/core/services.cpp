#include "game/core/services.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/combat_systems.h"
#include "game/core/challenge_service.h"
#include "game/core/data_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/music_res.h"
#include "game/core/setting.h"
#include "game/core/skin_service.h"

namespace kel {

namespace {
Services* g_current = nullptr;
}

Services::Services(const Platform& platform) : platform_(platform) {
  previous_ = g_current;
  g_current = this;
  // Construction: every service exists before any starts. The event hub comes first
  // because the others connect to it when they start.
  event_bus_ = std::make_unique<EventBus>();
  gd_owned_ = std::make_unique<Gd>(platform_);
  gd_ = eng::NodeRef<Gd>(gd_owned_.get());
  // The registry creates (and checks) its tables now; pools come when it starts. The
  // career unlocks arrive with the career save.
  setting_ = std::make_unique<Setting>([]() { return std::vector<std::string>{}; });
  music_owned_ = std::make_unique<MusicRes>();
  music_ = eng::NodeRef<MusicRes>(music_owned_.get());
  // Fighters are entities of this registry; the run frame holds its default start record.
  entities_ = std::make_unique<eng::EntityRegistry>();
  challenge_ = std::make_unique<ChallengeService>();
  // The run data (its two generators) and the skin service, which only remembers the hero.
  data_service_ = std::make_unique<DataService>();
  skin_service_ = std::make_unique<SkinService>();
}

Services::~Services() {
  // The run frame and the entities go first: nothing they hold may outlive the services
  // their teardown would reach. Entities are dropped without teardown hooks (the tree and
  // its nodes may already be on their way out).
  challenge_.reset();
  entities_.reset();
  if (data_port_ == data_service_.get()) data_port_ = nullptr;
  skin_service_.reset();
  data_service_.reset();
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
  if (g_current == this) g_current = previous_;
}

void Services::start() {
  if (started_) return;
  started_ = true;
  // 1. The hub, as the root's first child: it starts when it enters the tree.
  if (platform_.tree && gd_owned_) {
    eng::Node* root = platform_.tree->root();
    root->add_child(std::move(gd_owned_));
    root->move_child(gd_.get(), 0);
  }
  // 2. The registry: catalogue and pools for all chapters (it reads the career unlocks).
  setting_->start();
  // 3. The sound bank, which lives for the whole process like the hub.
  if (platform_.tree && music_owned_) platform_.tree->root()->add_child(std::move(music_owned_));
  // 4. The run data and then the run frame connect to the event hub; the run data is the
  //    combat model's way to the level and the upgrade points. Then the combat systems join
  //    the registry (the runtime attaches the registry and the physics world to the main
  //    loop).
  data_service_->start();
  set_data_service_port(data_service_.get());
  challenge_->start();
  register_combat_systems(*entities_);
}

Services* Services::current() { return g_current; }

Gd& Services::gd() { return *gd_.get(); }
MusicRes& Services::music_res() { return *music_.get(); }
Gd* Services::gd_if_any() { return gd_.get(); }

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
Services* services_if_any() { return Services::current(); }

}  // namespace kel
