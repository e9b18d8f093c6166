#include "game/core/services.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"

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
}

Services::~Services() {
  // The hub leaves the tree before the services it refers to are gone.
  if (Gd* g = gd_.get()) {
    if (eng::Node* p = g->parent()) p->remove_child(g).reset();
  }
  gd_owned_.reset();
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
}

Services* Services::current() { return g_current; }

Gd& Services::gd() { return *gd_.get(); }
Gd* Services::gd_if_any() { return gd_.get(); }

Gd& gd() { return Services::current()->gd(); }
Gd* gd_if_any() {
  Services* s = Services::current();
  return s ? s->gd_if_any() : nullptr;
}
EventBus& event_bus() { return Services::current()->event_bus(); }

}  // namespace kel
