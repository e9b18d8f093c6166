#include "engine/ecs/entity_registry.h"

#include <algorithm>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"

namespace eng {

namespace {

// One counter for the whole process: ids are never handed out twice, even by a registry
// made after another one was thrown away.
EntityId g_next_entity_id = 1;

}  // namespace

// --- Entity

Component* Entity::get(std::string_view key) const {
  const ComponentKey k = find_component_key(key);
  return k == kNoComponentKey ? nullptr : get(k);
}

bool Entity::has(std::string_view key) const { return get(key) != nullptr; }

Node* Entity::node() const { return alive_ && node_ ? node_->node() : nullptr; }

std::vector<Component*> Entity::components() const {
  std::vector<Component*> out;
  if (!alive_) return out;
  out.reserve(count_);
  for (uint32_t i = 0; i < count_ && i < kInlineSlots; ++i) out.push_back(first_[i].ptr);
  for (const Slot& s : more_) out.push_back(s.ptr);
  return out;
}

// --- EntityRegistry

EntityRegistry::EntityRegistry() = default;

EntityRegistry::~EntityRegistry() {
  // No teardown hooks here: the nodes may already be gone. Components that call back
  // while being destroyed find nothing.
  shutting_down_ = true;
  detach();
  for (auto& e : entities_) {
    if (!e->alive_ || !e->node_) continue;
    if (EntityNode* hook = e->node_->hook()) hook->forget_entity();
  }
  pages_.clear();
  for (auto& e : entities_) e->alive_ = false;
  live_ = 0;
  std::vector<std::unique_ptr<Entity>> doomed = std::move(entities_);
  entities_.clear();
  doomed.clear();
}

void EntityRegistry::index_entity(Entity* e) {
  const auto u = static_cast<uint64_t>(e->id_);
  const size_t p = u >> kPageBits;
  if (p >= pages_.size()) pages_.resize(p + 1);
  if (!pages_[p]) pages_[p] = std::make_unique<Page>();
  pages_[p]->slots[u & kPageMask] = e;
  ++pages_[p]->count;
}

void EntityRegistry::unindex_entity(EntityId id) {
  const auto u = static_cast<uint64_t>(id);
  const size_t p = u >> kPageBits;
  Page* page = pages_[p].get();
  page->slots[u & kPageMask] = nullptr;
  // A page is given back only once the counter has moved past it, so building and
  // removing one entity at a time does not allocate a page each time.
  if (--page->count == 0 && static_cast<uint64_t>(g_next_entity_id) >= ((p + 1) << kPageBits)) pages_[p].reset();
}

bool EntityRegistry::file_component(Entity& e, std::unique_ptr<Component> c) {
  const ComponentKey key = component_key(c->type_key());
  if (e.find_slot(key)) {
    log_warning(cat("entity ", e.id_, " already holds a component ", c->type_key(), "; the second one is dropped"));
    return false;
  }
  c->entity_id_ = e.id_;
  c->registry_ = this;
  Component* raw = c.get();
  e.add_slot(Entity::Slot{raw, key});
  if (key < Entity::kMaskBits) e.mask_ |= uint64_t{1} << key;
  if (auto* n = dynamic_cast<NodeComponent*>(raw)) e.node_ = n;
  e.owned_.push_back(std::move(c));
  join_views(e, key);
  return true;
}

bool EntityRegistry::wants(const System& s, const Entity& e) const {
  if (!e.alive_ || !e.holds(s.mask)) return false;
  for (ComponentKey k : s.rest) {
    if (!e.find_slot(k)) return false;
  }
  return true;
}

void EntityRegistry::join_view(System& s, Entity& e) {
  if (s.view.empty() || s.view.back() < e.id_) {
    s.view.push_back(e.id_);  // the usual case: a new entity has the highest id
    return;
  }
  auto at = std::lower_bound(s.view.begin(), s.view.end(), e.id_);
  const auto pos = static_cast<size_t>(at - s.view.begin());
  s.view.insert(at, e.id_);
  // Ahead of the running system's place, it is visited in this run; behind it, not.
  if (s.running && pos < s.cursor) ++s.cursor;
}

void EntityRegistry::join_views(Entity& e, ComponentKey key) {
  // Keys are never filed twice, so the entity lacked this one until now: it joins each
  // view that needs the key and whose other keys it already holds.
  for (auto* list : {&systems_, &new_systems_}) {
    for (System& s : *list) {
      const bool needs = key < Entity::kMaskBits ? (s.mask >> key) & 1
                                                 : std::find(s.rest.begin(), s.rest.end(), key) != s.rest.end();
      if (needs && wants(s, e)) join_view(s, e);
    }
  }
}

void EntityRegistry::fill_view(System& s) {
  s.view.clear();
  for (const auto& e : entities_) {
    if (wants(s, *e)) s.view.push_back(e->id_);
  }
}

EntityId EntityRegistry::create(std::vector<std::unique_ptr<Component>> components) {
  if (shutting_down_) return kNoEntity;
  std::unique_ptr<Entity> owned(new Entity());
  Entity* e = owned.get();
  e->id_ = g_next_entity_id++;
  entities_.push_back(std::move(owned));
  index_entity(e);
  ++live_;
  for (auto& c : components) {
    if (c) file_component(*e, std::move(c));
  }
  // Every component is filed before any set-up runs, so set-up may reach its siblings.
  const std::vector<Component*> filed = e->components();
  for (Component* c : filed) {
    if (!e->alive_) break;  // a set-up step tore its own entity down
    c->_entity_built();
  }
  return e->id_;
}

bool EntityRegistry::bind_node(EntityId id, Node* node) {
  Entity* e = find(id);
  if (!e || !node) return false;
  if (e->node_) {
    e->node_->set_node(node);
    return true;
  }
  return file_component(*e, std::make_unique<NodeComponent>(node));
}

Component* EntityRegistry::add_component(EntityId id, std::unique_ptr<Component> component) {
  Entity* e = find(id);
  if (!e || !component) return nullptr;
  Component* raw = component.get();
  return file_component(*e, std::move(component)) ? raw : nullptr;
}

std::vector<EntityId> EntityRegistry::ids() const {
  std::vector<EntityId> out;
  out.reserve(static_cast<size_t>(live_));
  for (const auto& e : entities_) {
    if (e->alive_) out.push_back(e->id_);
  }
  return out;
}

bool EntityRegistry::remove(EntityId id) {
  Entity* e = find(id);
  if (!e) return false;
  unindex_entity(id);
  e->alive_ = false;
  --live_;
  ++removed_waiting_;
  ++removed_in_views_;
  // The hook runs last: it sees the entity already gone, and may remove it again (or
  // others) without harm.
  if (e->node_) {
    if (EntityNode* hook = e->node_->hook()) {
      hook->forget_entity();
      hook->destroy();
    }
  }
  return true;
}

void EntityRegistry::remove_all() {
  // destroy() hooks may build entities (a death effect): those go too.
  for (int pass = 0; live_ > 0 && pass < 16; ++pass) {
    for (EntityId id : ids()) remove(id);
  }
  if (live_ > 0) log_error(cat("remove_all: ", live_, " entities left; destroy hooks keep building new ones"));
}

void EntityRegistry::collect() {
  if (running_systems_ || collecting_ || shutting_down_) return;
  collecting_ = true;
  // Entities whose node was freed end here; with no node freed since the last look there
  // is none to find (the count is read first: a removal below may free more).
  const uint64_t releases = detail::slots().releases();
  if (releases != seen_releases_) {
    seen_releases_ = releases;
    for (size_t i = 0; i < entities_.size(); ++i) {
      Entity* e = entities_[i].get();
      if (e->alive_ && e->node_ && !e->node_->ref().valid()) remove(e->id_);
    }
  }
  if (removed_waiting_ > 0) {
    std::vector<std::unique_ptr<Entity>> dead;
    dead.reserve(static_cast<size_t>(removed_waiting_));
    size_t w = 0;
    for (size_t r = 0; r < entities_.size(); ++r) {
      if (entities_[r]->alive_) {
        if (w != r) entities_[w] = std::move(entities_[r]);
        ++w;
      } else {
        dead.push_back(std::move(entities_[r]));
      }
    }
    entities_.resize(w);
    removed_waiting_ = 0;
    // Swept once removed ids could make up a fifth of a view, so that a fight where
    // something dies every frame does not go through every view every frame.
    if (removed_in_views_ * 4 > live_) {
      for (auto* list : {&systems_, &new_systems_}) {
        for (System& sys : *list) std::erase_if(sys.view, [this](EntityId id) { return find(id) == nullptr; });
      }
      removed_in_views_ = 0;
    }
    // Destroyed outside the list: a component's destructor may build or remove entities.
    dead.clear();
  }
  collecting_ = false;
}

int EntityRegistry::pending_collect() const { return removed_waiting_; }

// --- systems

int EntityRegistry::add_system(std::string name, std::vector<std::string> keys, SystemFn fn, int order) {
  System s;
  s.id = next_system_id_++;
  s.order = order;
  s.name = std::move(name);
  s.mask = 0;
  s.needs_node = false;
  for (const std::string& text : keys) {
    const ComponentKey k = component_key(text);
    if (k < Entity::kMaskBits) {
      s.mask |= uint64_t{1} << k;
    } else {
      s.rest.push_back(k);
    }
    if (text == NodeComponent::COMPONENT_TYPE) s.needs_node = true;
  }
  s.fn = std::move(fn);
  fill_view(s);
  const int id = s.id;
  if (running_systems_) {
    new_systems_.push_back(std::move(s));  // from the next run on
  } else {
    auto at = std::upper_bound(systems_.begin(), systems_.end(), s.order,
                               [](int order, const System& x) { return order < x.order; });
    systems_.insert(at, std::move(s));
  }
  return id;
}

void EntityRegistry::merge_new_systems() {
  std::vector<System> fresh = std::move(new_systems_);
  new_systems_.clear();
  for (System& s : fresh) {
    if (s.removed) continue;
    auto at = std::upper_bound(systems_.begin(), systems_.end(), s.order,
                               [](int order, const System& x) { return order < x.order; });
    systems_.insert(at, std::move(s));
  }
}

bool EntityRegistry::remove_system(int system_id) {
  for (auto* list : {&systems_, &new_systems_}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if (it->id != system_id || it->removed) continue;
      // During a run the system may be the one calling: keep it until the run ends.
      if (running_systems_) {
        it->removed = true;
      } else {
        list->erase(it);
      }
      return true;
    }
  }
  return false;
}

std::vector<std::string> EntityRegistry::system_names() const {
  std::vector<std::string> out;
  for (const System& s : systems_) {
    if (!s.removed) out.push_back(s.name);
  }
  return out;
}

void EntityRegistry::run_systems(double delta) {
  if (running_systems_) {
    log_error("run_systems called from inside a systems run; ignored");
    return;
  }
  struct RunFlag {
    bool& flag;
    explicit RunFlag(bool& f) : flag(f) { flag = true; }
    ~RunFlag() { flag = false; }
  };
  {
    RunFlag guard(running_systems_);
    merge_new_systems();
    // Entities built from here on wait for the next run: their ids are higher.
    const EntityId first_new = g_next_entity_id;
    for (size_t si = 0; si < systems_.size(); ++si) {
      System& s = systems_[si];
      // A system without a step exists for its keys alone: it visits nobody.
      if (!s.fn) continue;
      s.running = true;
      for (s.cursor = 0; s.cursor < s.view.size() && !s.removed;) {
        const EntityId id = s.view[s.cursor++];
        if (id >= first_new) break;
        Entity* e = find(id);  // null once removed
        if (e && (!s.needs_node || e->node() != nullptr)) s.fn(*e, delta);
      }
      s.running = false;
    }
  }
  std::erase_if(systems_, [](const System& s) { return s.removed; });
  collect();
}

void EntityRegistry::attach(MainLoop& loop) {
  physics_conn_ = loop.physics_step_after.connect([this](double delta) { run_systems(delta); });
  process_conn_ = loop.process_step_after.connect([this](double) { collect(); });
}

void EntityRegistry::detach() {
  physics_conn_.disconnect();
  process_conn_.disconnect();
}

}  // namespace eng
