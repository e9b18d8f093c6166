// The entity registry (this module: entities, components, systems). Fighters, weapons and
// projectiles are entities: bags of component records plus their scene node. Objects never
// keep pointers to each other across frames; they keep entity ids and look components up
// on use, and an id that resolves to nothing means the object is gone.
//
// Lifetime rules that keep that safe:
// - Ids come from one process-wide counter starting at 1 and are never reused, not even by
//   a later registry, so a stale id can never reach a newer entity.
// - An entity is usable as soon as it is built (before its node is bound).
// - Removal is immediate for look-ups (the id resolves to nothing at once, then the node's
//   destroy() hook runs) but the component objects are only destroyed at the next safe
//   point: the end of a systems run, or collect() outside one. Code that still holds a
//   component of an entity that died under it (a damage handler, a buff tick) never
//   touches freed memory.
// - Systems run in a fixed order (their order number, then registration), each visiting
//   the entities that hold all its keys in id order. Entities built during a run wait for
//   the next run; entities removed during a run are skipped from then on.
// - Each system keeps its view: the entities holding its keys, in id order. An entity
//   joins a view when the last of those keys is filed (components are never taken off
//   a live entity) and leaves it at the safe point after its removal, so a run visits
//   only the entities it works on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ecs/component.h"

namespace eng {

class MainLoop;

// The first components' slots sit in the entity's first cache line, beside its id and mask:
// a system's visit or a typed look-up of one of them reads that line and the component.
class alignas(64) Entity {
 public:
  EntityId id() const { return id_; }
  // False once torn down; a torn-down entity answers every look-up with null.
  bool alive() const { return alive_; }

  template <KeyedComponent T>
  T* get() const {
    // The node component is kept aside (bind_node files it, often after the others).
    if constexpr (std::is_same_v<T, NodeComponent>) return alive_ ? node_ : nullptr;
    const Slot* s = find_slot(component_key_of<T>());
    if (!s) return nullptr;
    // Exact class: no cast cost. Another class filed under the same key: checked cast.
    if (&typeid(*s->ptr) == &typeid(T)) return static_cast<T*>(s->ptr);
    return dynamic_cast<T*>(s->ptr);
  }
  Component* get(ComponentKey key) const {
    const Slot* s = find_slot(key);
    return s ? s->ptr : nullptr;
  }
  Component* get(std::string_view key) const;
  template <KeyedComponent T>
  bool has() const {
    return get<T>() != nullptr;
  }
  bool has(ComponentKey key) const { return find_slot(key) != nullptr; }
  bool has(std::string_view key) const;

  // The bound node; null before binding, after teardown and once the node is freed.
  Node* node() const;
  template <typename T>
  T* node_as() const {
    return dynamic_cast<T*>(node());
  }
  bool is_bound() const { return node_ != nullptr; }

  // The components in the order they were filed (the build list, then later additions).
  std::vector<Component*> components() const;

 private:
  friend class EntityRegistry;
  Entity() = default;  // made by the registry only
  struct Slot {
    Component* ptr;
    ComponentKey key;
  };
  static constexpr ComponentKey kMaskBits = 64;
  static constexpr uint32_t kInlineSlots = 2;

  const Slot* find_slot(ComponentKey key) const {
    if (!alive_) return nullptr;
    if (key < kMaskBits && !(mask_ & (uint64_t{1} << key))) return nullptr;
    const uint32_t in_line = count_ < kInlineSlots ? count_ : kInlineSlots;
    for (uint32_t i = 0; i < in_line; ++i) {
      if (first_[i].key == key) return &first_[i];
    }
    for (const Slot& s : more_) {
      if (s.key == key) return &s;
    }
    return nullptr;
  }
  bool holds(uint64_t mask) const { return (mask_ & mask) == mask; }
  void add_slot(Slot s) {
    if (count_ < kInlineSlots) {
      first_[count_] = s;
    } else {
      more_.push_back(s);
    }
    ++count_;
  }

  EntityId id_ = kNoEntity;
  uint64_t mask_ = 0;  // bit k set when the entity holds key k (keys below 64)
  NodeComponent* node_ = nullptr;
  uint32_t count_ = 0;  // slots filed, the first ones in first_, the rest in more_
  bool alive_ = true;
  Slot first_[kInlineSlots] = {};
  std::vector<Slot> more_;
  std::vector<std::unique_ptr<Component>> owned_;  // in filing order, as the slots
};

using SystemFn = std::function<void(Entity&, double)>;

class EntityRegistry {
 public:
  EntityRegistry();
  ~EntityRegistry();
  EntityRegistry(const EntityRegistry&) = delete;
  EntityRegistry& operator=(const EntityRegistry&) = delete;

  // --- building
  // Files the components in list order (null entries are skipped; a second component
  // with a key already filed is dropped with a warning) and returns the new id. The
  // entity can be looked up at once; then every component's _entity_built() runs.
  EntityId create(std::vector<std::unique_ptr<Component>> components);
  template <typename... Cs>
  requires(sizeof...(Cs) > 0 && (std::is_base_of_v<Component, Cs> && ...)) EntityId
      create(std::unique_ptr<Cs>... components) {
    std::vector<std::unique_ptr<Component>> list;
    list.reserve(sizeof...(Cs));
    (list.push_back(std::move(components)), ...);
    return create(std::move(list));
  }
  // Binds the entity to its node (filed as a NodeComponent). Binding again re-points it.
  // False when the entity is gone or the node is null.
  bool bind_node(EntityId id, Node* node);
  // Files one more component; null when the entity is gone or already holds the key.
  Component* add_component(EntityId id, std::unique_ptr<Component> component);

  // --- look-up (null for 0, for ids never handed out and for torn-down entities)
  Entity* find(EntityId id) const {
    if (id <= 0) return nullptr;
    const auto u = static_cast<uint64_t>(id);
    const size_t p = u >> kPageBits;
    if (p >= pages_.size() || !pages_[p]) return nullptr;
    return pages_[p]->slots[u & kPageMask];
  }
  bool contains(EntityId id) const { return find(id) != nullptr; }
  template <KeyedComponent T>
  T* get(EntityId id) const {
    Entity* e = find(id);
    return e ? e->template get<T>() : nullptr;
  }
  Component* get(EntityId id, std::string_view key) const {
    Entity* e = find(id);
    return e ? e->get(key) : nullptr;
  }
  template <KeyedComponent T>
  bool has(EntityId id) const {
    return get<T>(id) != nullptr;
  }
  bool has(EntityId id, std::string_view key) const { return get(id, key) != nullptr; }
  Node* node(EntityId id) const {
    Entity* e = find(id);
    return e ? e->node() : nullptr;
  }
  template <typename T>
  T* node_as(EntityId id) const {
    return dynamic_cast<T*>(node(id));
  }

  // Live entities.
  int size() const { return live_; }
  // Ids of the live entities, in id order.
  std::vector<EntityId> ids() const;

  // --- teardown
  // Tears one entity down: it leaves the look-ups, then its node's destroy() runs. Safe
  // to call again (false: nothing left to remove), from a system's visit and from the
  // entity's own components.
  bool remove(EntityId id);
  // Tears every entity down in id order, the ones built by destroy() hooks meanwhile too.
  void remove_all();
  // The safe point: destroys the components of removed entities, and removes entities
  // whose bound node has been freed without a teardown (no hook can run for them). Does
  // nothing while a systems run is in progress (that run ends with one).
  void collect();
  // Removed entities whose components still wait for the safe point.
  int pending_collect() const;

  // --- systems
  // `keys` are the component keys an entity must hold to be visited. Lower orders run
  // first; equal orders run in registration order. Returns an id for remove_system. A
  // system given no step (an empty fn) keeps its place and its view and visits nobody.
  int add_system(std::string name, std::vector<std::string> keys, SystemFn fn, int order = 0);
  // Typed form: fn(Entity&, Ts&..., double delta) with the components handed in.
  template <KeyedComponent... Ts, typename F>
  int add_system(std::string name, F fn, int order = 0) {
    std::vector<std::string> keys{std::string(Ts::COMPONENT_TYPE)...};
    return add_system(
        std::move(name), std::move(keys),
        [fn = std::move(fn)](Entity& e, double delta) mutable {
          auto ptrs = std::make_tuple(e.template get<Ts>()...);
          const bool all = std::apply([](auto*... p) { return ((p != nullptr) && ...); }, ptrs);
          if (all) std::apply([&](auto*... p) { fn(e, *p..., delta); }, ptrs);
        },
        order);
  }
  bool remove_system(int system_id);
  // The systems' names in running order.
  std::vector<std::string> system_names() const;
  // Runs every system once, then reaches the safe point. A call from inside a run is
  // refused (logged), so a system can not recurse into the frame.
  void run_systems(double delta);
  bool is_running_systems() const { return running_systems_; }

  // Runs the systems after the nodes' physics step of every fixed step, and reaches the
  // safe point after every process step. Attaching again moves to the new loop.
  void attach(MainLoop& loop);
  void detach();

 private:
  static constexpr unsigned kPageBits = 10;
  static constexpr uint64_t kPageMask = (uint64_t{1} << kPageBits) - 1;
  struct Page {
    Entity* slots[size_t{1} << kPageBits] = {};
    int count = 0;
  };
  struct System {
    int id;
    int order;
    std::string name;
    uint64_t mask;                   // keys below 64
    std::vector<ComponentKey> rest;  // keys from 64 on
    bool needs_node;
    SystemFn fn;
    bool removed = false;
    // Ids in id order. A removed entity's id finds nothing and is skipped; the ids of
    // removed entities are swept out now and then, not at every removal.
    std::vector<EntityId> view;
    size_t cursor = 0;  // while running: the view entry it visits next
    bool running = false;
  };

  bool file_component(Entity& e, std::unique_ptr<Component> c);
  bool wants(const System& s, const Entity& e) const;
  void join_views(Entity& e, ComponentKey key);
  void join_view(System& s, Entity& e);
  void fill_view(System& s);
  void index_entity(Entity* e);
  void unindex_entity(EntityId id);
  void merge_new_systems();

  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::unique_ptr<Entity>> entities_;  // in id order; removed ones wait for collect()
  std::vector<System> systems_;                    // in running order
  std::vector<System> new_systems_;                // joined at the start of the next run
  int live_ = 0;
  int removed_waiting_ = 0;
  int removed_in_views_ = 0;  // removed since the views were last swept
  int next_system_id_ = 1;
  bool running_systems_ = false;
  bool collecting_ = false;
  uint64_t seen_releases_ = 0;  // the freed-node count at the last look for dead nodes
  bool shutting_down_ = false;
  ScopedConnection physics_conn_;
  ScopedConnection process_conn_;
};

}  // namespace eng
