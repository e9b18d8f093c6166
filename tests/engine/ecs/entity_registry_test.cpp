/*
 * Exercises the entity registry: filing components and finding them by class or by key, binding
 * entities to scene nodes, removal, id issue, and systems that visit the entities holding given
 * keys. Test components count their own destruction and a test node records the hooks it hears,
 * which lets the tests tell two moments apart: an entity leaves the look-ups as soon as it is
 * removed, but its memory goes only at a safe point, either collect() or the end of a systems run.
 * System tests share a fixture whose log names entities by order of creation.
 */
#include "engine/ecs/entity_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

// Counts destructions so tests can tell when component memory really goes.
struct Counted : Component {
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  ~Counted() override {
    // A null counter switches counting off, so tests that do not care about lifetimes can use the
    // default argument.
    if (destroyed_) ++*destroyed_;
  }
  int* destroyed_;
};

struct C_Attr : Counted {
  // The static key serves calls that name only a class, such as get<C_Attr>(id); type_key() serves
  // calls that hold only an instance, such as create(). Both must give the same string.
  static constexpr std::string_view COMPONENT_TYPE = "T_Attr";
  explicit C_Attr(int* destroyed = nullptr, int hp = 10) : Counted(destroyed), hp(hp) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }
  // A handler that ends its own entity and then goes on using its own data.
  void lose_all() {
    // The write below is valid only because freeing is delayed: remove() takes the entity out of
    // the look-ups but leaves this object in memory until the next safe point.
    registry()->remove(entity_id());
    hp = 0;
  }
  int hp;
};

// Same key, unrelated class: must not be handed out as a C_Attr.
struct C_AttrImpostor : Component {
  static constexpr std::string_view COMPONENT_TYPE = "T_Attr";
  std::string_view type_key() const override { return COMPONENT_TYPE; }
};

// Inherits the key: is a C_Attr.
struct C_AttrBoss : C_Attr {
  using C_Attr::C_Attr;
};

struct C_Store : Counted {
  static constexpr std::string_view COMPONENT_TYPE = "T_Store";
  explicit C_Store(int* destroyed = nullptr) : Counted(destroyed) {}
  std::string_view type_key() const override { return COMPONENT_TYPE; }
  // Stays null when the entity holds no C_Attr, as with entity 3 in the system order test.
  void _entity_built() override { sibling = registry()->get<C_Attr>(entity_id()); }
  C_Attr* sibling = nullptr;
};

// Serves both as the component an entity lacks and as the fourth one filed in the test of many
// components.
struct C_Unused : Component {
  static constexpr std::string_view COMPONENT_TYPE = "T_Unused";
  std::string_view type_key() const override { return COMPONENT_TYPE; }
};

// destroy() only records here and does not free the node, so a Fighter stays in the tree and its
// counters can still be read after its entity has gone.
class Fighter : public Node, public EntityNode {
 public:
  using Node::Node;
  void destroy() override {
    ++destroy_calls;
    heard += "destroy;";
    // The callback is kept after it runs, so an unwanted second destroy() would run it again as
    // well as raise the count.
    if (on_destroy) on_destroy();
  }
  void forget_entity() override { heard += "forget;"; }
  int destroy_calls = 0;
  std::string heard;  // the hooks in the order they ran
  std::function<void()> on_destroy;
};

// Built by moves because an initializer list can only be copied from, and unique_ptr does not
// copy. Leaving out b puts a null entry in the list.
std::vector<std::unique_ptr<Component>> list_of(std::unique_ptr<Component> a, std::unique_ptr<Component> b = {}) {
  std::vector<std::unique_ptr<Component>> v;
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return v;
}

TEST(EntityRegistry, BuiltEntityIsUsableAtOnceByKeyAndByType) {
  EntityRegistry reg;
  const EntityId id = reg.create(std::make_unique<C_Attr>(nullptr, 42), std::make_unique<C_Store>());
  // Live ids are above zero, which leaves 0 free to stand for no entity, as the remove_all test
  // uses it.
  ASSERT_GT(id, 0);

  C_Attr* attr = reg.get<C_Attr>(id);
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->hp, 42);
  EXPECT_EQ(attr->entity_id(), id);
  EXPECT_EQ(attr->registry(), &reg);
  EXPECT_EQ(reg.get(id, "T_Attr"), attr);
  EXPECT_TRUE(reg.has<C_Store>(id));
  EXPECT_TRUE(reg.has(id, "T_Store"));
  // Set-up ran after both were filed, so it found its sibling.
  EXPECT_EQ(reg.get<C_Store>(id)->sibling, attr);

  // Both kinds of miss give null rather than an error: a component class this entity does not
  // hold, and a key that none of the components here carry.
  EXPECT_EQ(reg.get<C_Unused>(id), nullptr);
  EXPECT_EQ(reg.get(id, "T_NeverUsedAnywhere"), nullptr);
  EXPECT_EQ(reg.node(id), nullptr);  // not bound yet
  Entity* e = reg.find(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->components(), (std::vector<Component*>{attr, reg.get<C_Store>(id)}));
}

// The first slots live in the entity itself, the later ones apart: every component is
// found by type and key wherever it sits, and the filing order holds across both.
TEST(EntityRegistry, ComponentsBeyondTheFirstFewAreFoundByTypeAndKeyInFilingOrder) {
  SceneTree tree;
  EntityRegistry reg;
  auto* f = tree.root()->make_child<Fighter>("f");
  const EntityId id = reg.create(std::make_unique<C_Attr>(nullptr, 3), std::make_unique<C_Store>());
  // Binding files a NodeComponent under the key C_Node, so it becomes the third component after
  // the two from create(), and the one added next is the fourth.
  ASSERT_TRUE(reg.bind_node(id, f));
  Component* unused = reg.add_component(id, std::make_unique<C_Unused>());
  ASSERT_NE(unused, nullptr);

  const std::vector<Component*> filed{reg.get<C_Attr>(id), reg.get<C_Store>(id), reg.get<NodeComponent>(id),
                                      reg.get<C_Unused>(id)};
  // Paired by index with the components above, so the order of the two lists must match.
  const char* keys[] = {"T_Attr", "T_Store", "C_Node", "T_Unused"};
  for (size_t i = 0; i < filed.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    ASSERT_NE(filed[i], nullptr);
    EXPECT_EQ(reg.get(id, keys[i]), filed[i]);
    EXPECT_EQ(filed[i]->entity_id(), id);
  }
  EXPECT_EQ(filed[3], unused);
  EXPECT_EQ(reg.get<NodeComponent>(id)->node(), f);
  EXPECT_EQ(reg.find(id)->components(), filed);
  // A refused add returns null, so a caller must check the result before using the component it
  // handed over.
  EXPECT_EQ(reg.add_component(id, std::make_unique<C_Unused>()), nullptr) << "a key filed apart is still known";
}

TEST(EntityRegistry, IdsThatResolveToNothing) {
  EntityRegistry reg;
  const EntityId live = reg.create(std::make_unique<C_Attr>());
  const EntityId gone = reg.create(std::make_unique<C_Attr>());
  reg.remove(gone);
  // Covers zero, a negative id, an id removed but not yet collected, and one far beyond any issued
  // here. The removed entity may still occupy memory at this point, yet it has to answer exactly
  // like one that never existed.
  for (EntityId id : {EntityId{0}, EntityId{-7}, gone, live + 5'000'000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(reg.find(id), nullptr);
    EXPECT_FALSE(reg.contains(id));
    EXPECT_EQ(reg.get<C_Attr>(id), nullptr);
    EXPECT_EQ(reg.get(id, "T_Attr"), nullptr);
    EXPECT_EQ(reg.node(id), nullptr);
    EXPECT_FALSE(reg.bind_node(id, nullptr));
    EXPECT_FALSE(reg.remove(id));
  }
  EXPECT_NE(reg.get<C_Attr>(live), nullptr);
}

TEST(EntityRegistry, TypedLookUpChecksTheClassBehindTheKey) {
  EntityRegistry reg;
  const EntityId impostor = reg.create(std::make_unique<C_AttrImpostor>());
  const EntityId boss = reg.create(std::make_unique<C_AttrBoss>(nullptr, 7));
  // A typed look-up must check the class as well as the key: treating the impostor as a C_Attr
  // would read an hp it does not have. The look-up by key promises only a Component, so it may
  // return it. The boss passes the typed check because it derives from C_Attr.
  EXPECT_EQ(reg.get<C_Attr>(impostor), nullptr);
  EXPECT_NE(reg.get(impostor, "T_Attr"), nullptr);
  ASSERT_NE(reg.get<C_Attr>(boss), nullptr);
  EXPECT_EQ(reg.get<C_Attr>(boss)->hp, 7);
}

TEST(EntityRegistry, SecondComponentWithTheSameKeyIsDropped) {
  int destroyed = 0;  // outlives the registry, whose components count into it
  EntityRegistry reg;
  log::Capture cap;
  const EntityId id =
      reg.create(list_of(std::make_unique<C_Attr>(&destroyed, 1), std::make_unique<C_Attr>(&destroyed, 2)));
  EXPECT_EQ(reg.get<C_Attr>(id)->hp, 1);
  EXPECT_EQ(reg.find(id)->components().size(), 1u);
  // The duplicate is destroyed inside create(), without waiting for a collect(); the first one
  // filed keeps the key.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(cap.count("already holds a component T_Attr"), 1);
}

TEST(EntityRegistry, NodeBindingReadsNullOnceTheNodeIsFreed) {
  SceneTree tree;
  EntityRegistry reg;
  auto* f = tree.root()->make_child<Fighter>("f");
  const EntityId id = reg.create(std::make_unique<C_Attr>());
  ASSERT_TRUE(reg.bind_node(id, f));
  EXPECT_EQ(reg.node(id), f);
  EXPECT_EQ(reg.node_as<Fighter>(id), f);
  ASSERT_NE(reg.get<NodeComponent>(id), nullptr);
  EXPECT_EQ(reg.get(id, NodeComponent::COMPONENT_TYPE), reg.get<NodeComponent>(id));

  tree.root()->remove_child(f).reset();
  EXPECT_EQ(reg.node(id), nullptr);
  // Freeing the node behind the registry's back clears only the binding; the entity itself stays
  // until the safe point.
  EXPECT_TRUE(reg.contains(id));
  // The safe point drops an entity whose node went without a teardown; no hook can run.
  reg.collect();
  EXPECT_FALSE(reg.contains(id));
  EXPECT_EQ(reg.size(), 0);
}

TEST(EntityRegistry, RemoveLeavesLookUpsThenCallsDestroyOnce) {
  int destroyed = 0;
  SceneTree tree;
  EntityRegistry reg;
  auto* f = tree.root()->make_child<Fighter>("f");
  const EntityId id = reg.create(std::make_unique<C_Attr>(&destroyed), std::make_unique<C_Store>(&destroyed));
  reg.bind_node(id, f);
  C_Attr* held = reg.get<C_Attr>(id);

  // Both flags start at the failing value, so a hook that never ran would fail the test too.
  bool gone_inside_hook = false;
  bool second_remove = true;
  f->on_destroy = [&] {
    gone_inside_hook = !reg.contains(id) && reg.get<C_Attr>(id) == nullptr;
    second_remove = reg.remove(id);  // a hook that tears down again
  };
  // The entity is out of the look-ups before destroy() is called, so the nested remove() inside
  // the hook finds nothing and returns false instead of recursing.
  EXPECT_TRUE(reg.remove(id));
  EXPECT_FALSE(reg.remove(id));
  EXPECT_EQ(f->destroy_calls, 1);
  EXPECT_TRUE(gone_inside_hook);
  EXPECT_FALSE(second_remove);

  // Still-held components stay valid until the safe point.
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(held->hp, 10);
  // Pending counts entities, not components: one entity waits here, and collecting it destroys two
  // components.
  EXPECT_EQ(reg.pending_collect(), 1);
  reg.collect();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(reg.pending_collect(), 0);
  EXPECT_EQ(f->destroy_calls, 1);
}

// A node that keeps pointers into its entity must drop them before its destroy() runs (which
// may look the entity up again) and when the registry dies first (no teardown hook then).
TEST(EntityRegistry, ABoundNodeForgetsItsEntityFirstOnRemovalAndWhenTheRegistryGoesFirst) {
  SceneTree tree;
  auto* removed = tree.root()->make_child<Fighter>("removed");
  auto* kept = tree.root()->make_child<Fighter>("kept");
  auto* freed = tree.root()->make_child<Fighter>("freed");
  {
    // The registry lives in an inner block so that it is destroyed while the tree, and the two
    // nodes still in it, are alive to hear about it.
    EntityRegistry reg;
    const EntityId a = reg.create(std::make_unique<C_Attr>());
    const EntityId b = reg.create(std::make_unique<C_Attr>());
    const EntityId c = reg.create(std::make_unique<C_Attr>());
    reg.bind_node(a, removed);
    reg.bind_node(b, kept);
    reg.bind_node(c, freed);
    reg.remove(a);
    EXPECT_EQ(removed->heard, "forget;destroy;");
    EXPECT_EQ(kept->heard, "");
    tree.root()->remove_child(freed).reset();  // gone before the registry: nothing may call it
  }
  // Unchanged since the removal: a node whose entity is already gone is not told a second time
  // when the registry ends.
  EXPECT_EQ(removed->heard, "forget;destroy;");
  EXPECT_EQ(kept->heard, "forget;") << "the registry's end runs no teardown, only the forget";
}

TEST(EntityRegistry, IdsAreNeverReusedNotEvenByALaterRegistry) {
  EntityId last = 0;
  {
    EntityRegistry reg;
    for (int i = 0; i < 3000; ++i) {  // crosses id pages that are handed back
      const EntityId id = reg.create(std::make_unique<C_Attr>());
      EXPECT_GT(id, last);
      last = id;
      // Only i = 0, 3, 6 and so on up to 2997 survive, which gives the 1000 entities counted
      // below. The survivors are spread over the whole range, so live and dead ids lie side by
      // side.
      if (i % 3 != 0) reg.remove(id);
      if (i % 100 == 0) reg.collect();
    }
    EXPECT_EQ(reg.size(), 1000);
    const std::vector<EntityId> ids = reg.ids();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    for (EntityId id : ids) EXPECT_NE(reg.get<C_Attr>(id), nullptr);
  }
  EntityRegistry fresh;
  // Ids go on rising from one registry to the next, so an id kept from a destroyed registry cannot
  // name an entity of a later one.
  EXPECT_GT(fresh.create(std::make_unique<C_Attr>()), last);
}

// --- systems

struct SystemsFixture : ::testing::Test {
  int destroyed = 0;  // components destroyed so far (declared first: outlives the registry)
  SceneTree tree;
  EntityRegistry reg;
  std::vector<std::string> log;

  // Naming the node after the id keeps sibling names distinct. Binding also gives the entity the
  // key C_Node, which systems can ask for.
  Fighter* fighter(EntityId id) {
    auto* f = tree.root()->make_child<Fighter>("f" + std::to_string(id));
    reg.bind_node(id, f);
    return f;
  }
  // Entities as they appear in the log: their place of creation, 1-based.
  std::vector<EntityId> made;
  // The flags decide which keys the entity holds: T_Attr, T_Store and C_Node in that order. The
  // node is bound after create(), so its component is filed last.
  EntityId make(bool attr, bool store, bool node) {
    std::vector<std::unique_ptr<Component>> list;
    if (attr) list.push_back(std::make_unique<C_Attr>(&destroyed));
    if (store) list.push_back(std::make_unique<C_Store>(&destroyed));
    const EntityId id = reg.create(std::move(list));
    made.push_back(id);
    if (node) fighter(id);
    return id;
  }
  // Raw ids depend on how many entities earlier tests created in the same process, so expected
  // logs could not be written with them. An id that did not come from make() reads as a question
  // mark.
  std::string name(EntityId id) const {
    for (size_t i = 0; i < made.size(); ++i) {
      if (made[i] == id) return std::to_string(i + 1);
    }
    return "?";
  }
  // The name is captured by value because the returned function outlives this call. Entries look
  // like attr:2, the system followed by the entity.
  SystemFn logger(std::string sys) {
    return [this, sys](Entity& e, double) { log.push_back(sys + ":" + name(e.id())); };
  }
};

TEST_F(SystemsFixture, SystemsRunInOrderOverTheHoldersOfTheirKeysInIdOrder) {
  make(true, false, false);  // 1
  make(true, true, false);   // 2
  make(false, true, true);   // 3
  make(true, true, true);    // 4
  // Added first but with order 10, so it runs after the two systems added below with the default
  // order; those two keep the order they were added in.
  reg.add_system("late", {"T_Store", "C_Node"}, logger("late"), 10);
  reg.add_system("attr", {"T_Attr"}, logger("attr"));
  // The typed form takes its keys from the classes and hands over the components themselves, so
  // the body needs no look-ups or null checks.
  reg.add_system<C_Attr, C_Store>("both", [this](Entity& e, C_Attr& a, C_Store& s, double dt) {
    EXPECT_EQ(&a, e.get<C_Attr>());
    EXPECT_EQ(s.sibling, &a);
    EXPECT_DOUBLE_EQ(dt, 0.25);
    log.push_back("both:" + name(e.id()));
  });
  EXPECT_EQ(reg.system_names(), (std::vector<std::string>{"attr", "both", "late"}));
  reg.run_systems(0.25);
  // Entities 1, 2 and 4 hold T_Attr; 2 and 4 hold both; 3 and 4 hold T_Store and a node. Entity 2
  // has a store but no node, so late passes it by.
  EXPECT_EQ(log, (std::vector<std::string>{"attr:1", "attr:2", "attr:4", "both:2", "both:4", "late:3", "late:4"}));
}

TEST_F(SystemsFixture, RemovalDuringAVisitSkipsTheRemovedAndFreesOnlyAfterTheRun) {
  for (int i = 0; i < 5; ++i) make(true, false, true);
  std::vector<Fighter*> nodes;
  for (EntityId id : made) nodes.push_back(reg.node_as<Fighter>(id));

  reg.add_system<C_Attr>("hit", [this](Entity& e, C_Attr& a, double) {
    log.push_back("hit:" + name(e.id()));
    if (name(e.id()) == "2") {
      // On entity 2's turn, 4 has not been visited and 1 has. Entity 4 must be skipped, and losing
      // 1 must not shift the running position, or entity 3 would be missed.
      reg.remove(made[3]);  // a later one
      reg.remove(made[0]);  // an earlier one
      a.lose_all();         // its own handler ends it and keeps writing to itself
      EXPECT_EQ(a.hp, 0);
      // The reference e stays usable for the rest of the visit although its entity is already
      // removed.
      EXPECT_EQ(e.get<C_Attr>(), nullptr);  // gone for look-ups at once
    }
  });
  reg.add_system("after", {"T_Attr", "C_Node"}, [this](Entity& e, double) {
    EXPECT_EQ(destroyed, 0);  // nothing freed while the run goes on
    log.push_back("after:" + name(e.id()));
  });
  reg.run_systems(1.0 / 60);

  EXPECT_EQ(log, (std::vector<std::string>{"hit:1", "hit:2", "hit:3", "hit:5", "after:3", "after:5"}));
  // Entities 1, 2 and 4 each held one counted component. Nothing here calls collect(), so the end
  // of the run did the freeing.
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(reg.pending_collect(), 0);
  const std::vector<int> hooks{nodes[0]->destroy_calls, nodes[1]->destroy_calls, nodes[2]->destroy_calls,
                               nodes[3]->destroy_calls, nodes[4]->destroy_calls};
  EXPECT_EQ(hooks, (std::vector<int>{1, 1, 0, 1, 0}));
}

TEST_F(SystemsFixture, EntitiesAndSystemsAddedDuringARunWaitForTheNextRun) {
  make(true, false, false);
  bool spawned = false;
  reg.add_system("spawn", {"T_Attr"}, [this, &spawned](Entity& e, double) {
    log.push_back("spawn:" + name(e.id()));
    // Without this guard each visit would build another entity and add another system.
    if (!spawned) {
      spawned = true;
      make(true, false, false);
      reg.add_system("added", {"T_Attr"}, logger("added"));
    }
  });
  reg.add_system("second", {"T_Attr"}, logger("second"));
  reg.run_systems(0.1);
  // The new entity holds the key that second needs, and second has not started when it is built,
  // yet it is left out: a new entity waits for the next run, not just for the next system.
  EXPECT_EQ(log, (std::vector<std::string>{"spawn:1", "second:1"}));
  log.clear();
  reg.run_systems(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"spawn:1", "spawn:2", "second:1", "second:2", "added:1", "added:2"}));
}

// An entity joins a system's view when it gets the last key the system needs, in id
// order; during a run, the running system still meets it when its turn is yet to come.
TEST_F(SystemsFixture, ComponentsAddedLaterJoinTheViewsInIdOrder) {
  for (int i = 0; i < 5; ++i) make(true, false, false);
  // Entity 4 holds both keys before the system is added and entity 2 gets its store only
  // afterwards, so the test covers a view filled on creation and one extended later.
  reg.add_component(made[3], std::make_unique<C_Store>());
  reg.add_system<C_Attr, C_Store>("both", [this](Entity& e, C_Attr&, C_Store&, double) {
    log.push_back("both:" + name(e.id()));
    if (name(e.id()) == "2") {
      reg.add_component(made[0], std::make_unique<C_Store>());  // behind: next run
      reg.add_component(made[2], std::make_unique<C_Store>());  // ahead: this run
      reg.add_component(made[4], std::make_unique<C_Store>());
    }
  });
  reg.add_system("late", {"T_Store"}, logger("late"), 1);
  reg.add_component(made[1], std::make_unique<C_Store>());
  reg.run_systems(0.1);
  // Entity 1 got its store after its place in both had passed, so it is missing there. The system
  // late starts afterwards and meets all five holders in the same run.
  EXPECT_EQ(log, (std::vector<std::string>{"both:2", "both:3", "both:4", "both:5", "late:1", "late:2", "late:3",
                                           "late:4", "late:5"}));
  log.clear();
  reg.remove(made[2]);
  reg.collect();
  // On entity 2's turn the body tries the same three adds again. Entities 1 and 5 already hold the
  // key and entity 3 is gone, so the adds change nothing and no entity is visited twice.
  reg.run_systems(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"both:1", "both:2", "both:4", "both:5", "late:1", "late:2", "late:4",
                                           "late:5"}));
}

TEST_F(SystemsFixture, SystemsSkipEntitiesWhoseNodeIsGone) {
  make(true, false, true);
  make(true, false, true);
  reg.add_system("node", {"T_Attr", "C_Node"}, logger("node"));
  // The registry is not told, so entity 1 is still in it when the run starts; matching keys alone
  // are not enough for a visit.
  tree.root()->remove_child(reg.node(made[0])).reset();
  reg.run_systems(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"node:2"}));
  EXPECT_FALSE(reg.contains(made[0]));  // dropped at the run's safe point
}

TEST_F(SystemsFixture, RemovingASystemAndRecursingDuringARun) {
  make(true, false, false);
  make(true, false, false);
  // Captured by reference because the system's id is known only once add_system() has returned,
  // while the body that needs it is passed into that same call.
  int self = 0;
  self = reg.add_system("once", {"T_Attr"}, [this, &self](Entity& e, double) {
    log.push_back("once:" + name(e.id()));
    // Removing the running system ends its visits at once, so entity 2 never reaches it, while the
    // current visit still finishes.
    EXPECT_TRUE(reg.remove_system(self));
  });
  reg.add_system("recurse", {"T_Attr"}, [this](Entity& e, double) {
    log.push_back("recurse:" + name(e.id()));
    // A nested run is refused with a logged message and visits nothing. It is tried once for each
    // of the two entities, hence the count of 2 below.
    reg.run_systems(0.1);
  });
  log::Capture cap;
  reg.run_systems(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"once:1", "recurse:1", "recurse:2"}));
  EXPECT_EQ(cap.count("run_systems called from inside a systems run"), 2);
  EXPECT_EQ(reg.system_names(), (std::vector<std::string>{"recurse"}));
}

TEST_F(SystemsFixture, RemoveAllTearsDownEveryEntityAndThoseItsHooksBuild) {
  for (int i = 0; i < 3; ++i) make(true, true, true);
  const std::vector<EntityId> first = made;
  EntityId spawned = 0;
  Fighter* spawned_node = nullptr;
  // A death that leaves an effect entity behind.
  reg.node_as<Fighter>(first[1])->on_destroy = [&] {
    // Builds a fourth entity while remove_all() is under way, so clearing only the entities
    // present at the start would leave this one behind.
    spawned = make(true, false, true);
    spawned_node = reg.node_as<Fighter>(spawned);
  };
  reg.remove_all();
  EXPECT_EQ(reg.size(), 0);
  ASSERT_NE(spawned, 0);
  for (EntityId id : made) {
    EXPECT_FALSE(reg.contains(id));
    EXPECT_EQ(reg.get<C_Attr>(id), nullptr);
  }
  EXPECT_EQ(spawned_node->destroy_calls, 1);
  int hooks = 0;
  // The cast holds because every child of the root in this test is a Fighter. Three first entities
  // and the spawned one make four hooks, one each.
  for (auto& c : tree.root()->children()) hooks += static_cast<Fighter*>(c.get())->destroy_calls;
  EXPECT_EQ(hooks, 4);
  reg.collect();
  // Three entities with two counted components each, plus the spawned one with a single C_Attr: 3
  // * 2 + 1 = 7.
  EXPECT_EQ(destroyed, 7);
}

TEST_F(SystemsFixture, RemoveAllFromInsideAVisitEndsTheRunsVisits) {
  for (int i = 0; i < 3; ++i) make(true, false, true);
  reg.add_system("reset", {"T_Attr"}, [this](Entity& e, double) {
    log.push_back("reset:" + name(e.id()));
    // Called on the first visit, so entities 2 and 3 lose their turn in this system and the system
    // after it finds nobody to visit.
    reg.remove_all();
  });
  reg.add_system("after", {"T_Attr"}, logger("after"));
  reg.run_systems(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"reset:1"}));
  EXPECT_EQ(reg.size(), 0);
  EXPECT_EQ(reg.pending_collect(), 0);
}

TEST_F(SystemsFixture, AttachedRegistryRunsOnEveryPhysicsStepAndCollectsEachFrame) {
  MainLoop loop(tree);
  const EntityId a = make(true, false, true);
  std::vector<double> deltas;
  reg.add_system("tick", {"T_Attr"}, [&](Entity&, double dt) { deltas.push_back(dt); });
  reg.attach(loop);
  loop.iteration(1.0 / 60);
  loop.iteration(2.0 / 60);  // two fixed steps
  // One step from the first frame and two from the second. Each receives the fixed step length,
  // not the length of the frame, so the longer frame still reports 1/60 twice.
  ASSERT_EQ(deltas.size(), 3u);
  for (double d : deltas) EXPECT_DOUBLE_EQ(d, 1.0 / 60);

  reg.remove(a);  // outside any run, e.g. from a node's process step
  EXPECT_EQ(reg.pending_collect(), 1);
  loop.set_physics_ticks_per_second(1);  // a frame without a physics step
  loop.iteration(1.0 / 60);
  // No physics step means no systems run, so the collecting was done by the frame itself.
  EXPECT_EQ(reg.pending_collect(), 0);
  // The loop is local and dies before the fixture's registry, so the two are parted while both
  // still exist.
  reg.detach();
}

}  // namespace
