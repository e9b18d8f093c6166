// The small developer playgrounds: the trail line's points, the frame-animated test
// monster's animations and waits, the plain monster playground with its one monster, and
// the skill playground's buttons, each placing what its row says where it says.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/core/scene_registry.h"
#include "engine/nav/navigation_agent_2d.h"
#include "engine/ui/button.h"
#include "game/app/runtime.h"
#include "game/battle/playgrounds/frame_monster.h"
#include "game/battle/playgrounds/monster_playground.h"
#include "game/battle/playgrounds/skill_playground.h"
#include "game/battle/playgrounds/trail_line.h"
#include "game/battle/room.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/enemies/enemy.h"
#include "game/enemies/hazards/bomb_barrel.h"
#include "game/enemies/hazards/disc_cutter.h"
#include "game/enemies/hazards/laser_emitter.h"
#include "game/enemies/hazards/nuclear_pipe.h"
#include "game/enemies/hazards/oil_fire_pool.h"
#include "game/enemies/hazards/pipe_cover.h"
#include "game/player/followers/follower_base.h"
#include "game/player/followers/laser_baby_follower.h"
#include "game/player/followers/melee_baby_follower.h"
#include "game/player/followers/nurse_baby_follower.h"
#include "game/player/followers/nut_baby_follower.h"
#include "game/player/followers/poison_baby_follower.h"
#include "game/player/followers/ranged_baby_follower.h"
#include "game/player/followers/slow_baby_follower.h"
#include "game/player/player.h"
#include "support/game_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// A started game with its scenes registered. Tests open a playground by its path, then look at the
// scene itself or at the nodes it put on the effect layers.
class DevPlaygroundTest : public test_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // open() finds scenes by path in eng::scenes(), so the paths have to be registered before a
    // test asks for one.
    kel::register_game_scenes();
    start();
  }
  // The tree takes ownership, and the pointer handed back is only for looking at the scene while
  // the tree keeps it. A scene of another type fails the expectation and gives null, so callers
  // assert on the result before using it. One frame has already run when this returns.
  template <class T>
  T* open(const char* path) {
    std::unique_ptr<eng::Node> n = eng::scenes().instantiate(path);
    auto* scene = dynamic_cast<T*>(n.get());
    EXPECT_NE(scene, nullptr) << path;
    tree->set_current_scene(std::move(n));
    frame();
    return scene;
  }
  // The live children of a node that are of kind T.
  template <class T>
  std::vector<T*> kids(eng::Node* parent) {
    std::vector<T*> out;
    if (!parent) return out;
    for (const auto& c : parent->children()) {
      // A child queued for deletion can still be in the list, so it is left out here. With T =
      // eng::Node every live child matches.
      if (auto* x = dynamic_cast<T*>(c.get()); x && !c->is_queued_for_deletion()) out.push_back(x);
    }
    return out;
  }
  eng::Node* effect_layer() { return services->gd().effectlayer.get(); }
  eng::Node* under_layer() { return services->gd().under_effect_layer.get(); }
};

TEST_F(DevPlaygroundTest, TheTrailKeepsItsParentsLastPositionsAndShrinksOnceItStopsSpawning) {
  auto* dot = tree->root()->make_child<eng::Node2D>("Dot");
  dot->set_position({100, 50});
  auto* line = dot->make_child<kel::TrailLine>();
  line->is_spawn = true;
  // The dot moves one pixel a frame, from x = 101 to x = 120, so a point's x tells which frame it
  // was taken in. The 11 points left at the end are those of x = 110 to 120.
  for (int i = 1; i <= 20; ++i) {
    dot->set_position({100.0 + i, 50});
    frame();
  }
  // More than point_count held drops the oldest before the next is appended.
  ASSERT_EQ(line->points().size(), 11u);
  EXPECT_EQ(line->points().back(), (eng::Vec2{120, 50}));
  EXPECT_EQ(line->points().front(), (eng::Vec2{110, 50}));
  // The line is a child of the dot, which now stands at (120, 50). Its own global position has to
  // stay at zero, or the stored world positions would be drawn shifted by the parent's.
  EXPECT_EQ(line->global_position(), (eng::Vec2{})) << "points are world positions";
  line->is_spawn = false;
  frame(5);
  // Five frames take 11 points down to 6. They go from the old end, so the newest point is still
  // the last one.
  EXPECT_EQ(line->points().size(), 6u) << "one point fewer each frame";
  EXPECT_EQ(line->points().back(), (eng::Vec2{120, 50}));
  // Ten frames for the six points left: the line also has to run on with an empty list.
  frame(10);
  EXPECT_TRUE(line->points().empty());
}

TEST_F(DevPlaygroundTest, TheFrameMonsterAppearsIdlesAimsAtItsPointAndWaitsAWholeNumberBeforeItsHurt) {
  auto* m = open<kel::FrameMonster>(kel::FrameMonster::kPath);
  ASSERT_NE(m, nullptr);
  const eng::Vec2 start = m->global_position();
  EXPECT_EQ(m->action_player()->current_animation(), "appear");
  seconds(0.9);
  EXPECT_EQ(m->action_player()->current_animation(), "idle");
  seconds(0.2);  // past the timer's first timeout
  EXPECT_EQ(m->agent()->target_position(), kel::FrameMonster::kDefaultTarget);
  m->update_target_position(eng::Vec2{40, 70});
  EXPECT_EQ(m->agent()->target_position(), (eng::Vec2{40, 70}));

  std::vector<int> waits;
  for (int i = 0; i < 40; ++i) {
    m->play_hurt();
    int frames = 0;
    // The limit of 200 frames ends the loop if the hurt never starts. The longest expected wait is
    // about 60 frames, so a run into the limit fails the comparison below.
    while (m->action_player()->current_animation() != "hurt" && frames < 200) {
      frame();
      ++frames;
    }
    const int wait = m->last_hurt_wait();
    ASSERT_TRUE(wait == 0 || wait == 1) << wait;
    // At 60 frames a second a wait of 1 gives 59 to 61 frames, and a wait of 0 gives none or one.
    EXPECT_NEAR(frames, wait * 60, 1) << "the hurt starts after the drawn wait";
    waits.push_back(wait);
    // The hurt has to be over before the next round. Otherwise the loop above would see the old
    // "hurt" at once and count 0 frames for any wait.
    seconds(0.4);
    EXPECT_EQ(m->action_player()->current_animation(), "idle");
  }
  EXPECT_NE(std::count(waits.begin(), waits.end(), 0), 0);
  EXPECT_NE(std::count(waits.begin(), waits.end(), 1), 0) << "a draw of 10 waits one second";
  EXPECT_EQ(m->global_position(), start) << "it never walks";
}

TEST_F(DevPlaygroundTest, TheStressTestMonstersOpenUnderTheirIdsAndTakeHurtAfterHurt) {
  for (const std::int64_t id : {1101, 1105, 1110}) {
    SCOPED_TRACE(id);
    const std::string path = "playgrounds/" + std::to_string(id);
    ASSERT_TRUE(eng::scenes().has(path));
    auto* m = open<kel::FrameMonster>(path.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->monster_id(), id);
    seconds(0.9);
    ASSERT_EQ(m->action_player()->current_animation(), "idle") << "appeared";
    // The panel hurts it again before the last hurt is over: each still ends in idle.
    for (int i = 0; i < 5; ++i) {
      m->play_hurt();
      frame(10);
    }
    // Ten frames are a sixth of a second, so a hurt that waits a whole second is still pending
    // when the next is asked for. The pause here covers the last possible wait and the animation
    // after it.
    seconds(1.5);
    EXPECT_EQ(m->action_player()->current_animation(), "idle");
    m->play_hurt();
    const int waited = m->last_hurt_wait();
    // The drawn wait in frames and two more: 2 for a wait of 0, 62 for a wait of 1. That is enough
    // for the hurt to have begun and too little for it to have ended.
    frame(waited * 60 + 2);
    EXPECT_EQ(m->action_player()->current_animation(), "hurt");
  }
}

TEST_F(DevPlaygroundTest, TheMonsterPlaygroundPutsTheHeroAboveTheBridgeAndOneMonsterAtTheCentre) {
  auto* pg = open<kel::MonsterPlayground>(kel::MonsterPlayground::kPath);
  ASSERT_NE(pg, nullptr);
  const Json& st = services->challenge().initial_status();
  EXPECT_EQ(st["diff"], 1);
  EXPECT_EQ(st["chapter"], 1);
  EXPECT_EQ(st["weapon"], "w-100011");
  EXPECT_EQ(st["character"], "1001");
  EXPECT_TRUE(st["treasures"].empty());
  EXPECT_EQ(pg->player()->name(), "Player");
  EXPECT_EQ(pg->room()->name(), "RoomStyle3");
  EXPECT_EQ(pg->room()->style(), 3);
  EXPECT_EQ(services->challenge().current_room.get(), pg->room());
  // The y axis points down, so -250 is above the teleporter.
  const eng::Vec2 above_bridge = pg->room()->bridge_teleporter->global_position() + eng::Vec2{0, -250};
  EXPECT_EQ(pg->player()->global_position(), above_bridge);
  EXPECT_EQ(pg->monster(), nullptr) << "no monster unless one is asked for";

  EXPECT_EQ(pg->create_boss(424242), nullptr) << "an id without a row";
  // Without an argument the id is 1101, as the checks below show.
  kel::Enemy* e = pg->create_boss();
  ASSERT_NE(e, nullptr);
  frame();
  EXPECT_EQ(e->_args.id, 1101);
  EXPECT_EQ(e->_args.name, "T100");
  EXPECT_DOUBLE_EQ(e->c_role_attr()->get_attr(kel::Attr::max_hp), 1000);
  EXPECT_EQ(e->player.get(), pg->player());
  EXPECT_EQ(e->global_position(), pg->room()->center());
}

TEST_F(DevPlaygroundTest, TheSkillPlaygroundsButtonsPlaceWhatTheirRowsSay) {
  auto* pg = open<kel::SkillPlayground>(kel::SkillPlayground::kPath);
  ASSERT_NE(pg, nullptr);
  EXPECT_EQ(services->challenge().initial_status()["weapon"], "w-100132");
  EXPECT_EQ(pg->room()->name(), "RoomStyle1");
  kel::Enemy* target = pg->test_enemy();
  ASSERT_NE(target, nullptr);
  EXPECT_DOUBLE_EQ(target->c_role_attr()->get_attr(kel::Attr::max_hp), 3000);
  // Two seconds give an enemy that chases the hero time to leave its place, so an unchanged
  // position means that it stands still.
  seconds(2.0);
  EXPECT_EQ(target->global_position(), kel::SkillPlayground::kEnemyAt) << "it stands where it was put";

  using Is = std::function<bool(eng::Node*)>;
  // The argument is a null pointer that serves only to name the type and is never followed. The
  // test it returns is a dynamic_cast, so a class derived from the named one matches too.
  const auto kind = [](auto* sample) -> Is {
    using T = std::remove_pointer_t<decltype(sample)>;
    return [](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; };
  };
  // Each row ties a button to the kind of node it places. An empty place or a distance of -1 means
  // that this property is not checked for the row.
  const struct {
    const char* button;
    Is is;
    bool under;                    // the under-effect layer, else the effect layer
    std::optional<eng::Vec2> at;   // where it stands (followers and pipes go their own way)
    int distance = -1;             // a follower's stop distance
  } rows[] = {
      {"Button", kind((kel::BombBarrel*)nullptr), false, eng::Vec2{600, 600}},
      {"Button2", kind((kel::DiscCutter*)nullptr), false, eng::Vec2{600, 600}},
      {"Button3", kind((kel::LaserEmitter*)nullptr), true, eng::Vec2{1600, 600}},
      {"Button4", kind((kel::RangedBabyFollower*)nullptr), false, std::nullopt, 100},
      {"UiButton", kind((kel::PoisonBabyFollower*)nullptr), false, std::nullopt, 150},
      {"Button5", kind((kel::LaserBabyFollower*)nullptr), false, std::nullopt, 200},
      {"Button6", kind((kel::NurseBabyFollower*)nullptr), false, std::nullopt, 250},
      {"Button7", kind((kel::MeleeBabyFollower*)nullptr), false, std::nullopt, 300},
      {"Button9", kind((kel::SlowBabyFollower*)nullptr), false, std::nullopt, 350},
      {"Button10", kind((kel::OilFirePool*)nullptr), true, eng::Vec2{700, 600}},
      {"Button11", kind((kel::NuclearPipe*)nullptr), false, std::nullopt},
      {"Button12", kind((kel::PipeCover*)nullptr), true, eng::Vec2{1900, 1000}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.button);
    eng::BaseButton* b = pg->button(r.button);
    ASSERT_NE(b, nullptr);
    eng::Node* layer = r.under ? under_layer() : effect_layer();
    // Counts nodes of the row's kind and not all children, since the layers are shared and fill up
    // with what earlier rows placed. It reads the layer anew at each call, so the same lambda
    // serves before and after the press.
    const auto count = [&] {
      int n = 0;
      for (eng::Node* c : kids<eng::Node>(layer)) n += r.is(c) ? 1 : 0;
      return n;
    };
    const int before = count();
    b->pressed.emit();
    // No frame runs between the press and this count, so the button's handler has to place the
    // node directly.
    ASSERT_EQ(count(), before + 1) << "one placed on its layer";
    eng::Node* placed = nullptr;
    for (eng::Node* c : kids<eng::Node>(layer)) {
      if (r.is(c)) placed = c;
    }
    if (r.at) {
      // The cast is unchecked, so a row may give a place only for a kind that derives from Node2D.
      EXPECT_EQ(static_cast<eng::Node2D*>(placed)->global_position(), *r.at);
    }
    if (r.distance >= 0) {
      auto* f = dynamic_cast<kel::FollowerBase*>(placed);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->stop_distance, r.distance);
      EXPECT_EQ(f->master_node.get(), pg->player());
    }
    // A cover takes only its place.
    auto* h = dynamic_cast<kel::MapHazard*>(placed);
    // A node that is no MapHazard gives null here and is passed over.
    if (h && !dynamic_cast<kel::PipeCover*>(h)) EXPECT_DOUBLE_EQ(h->damage, 10);
  }

  // Nuts orbit at 10 px and share the circle: orbiter i of n turned by (i + 1) x 360 / n.
  for (int n = 1; n <= 3; ++n) {
    // Each press adds one nut and changes the share of those already there, so all of them are
    // checked again after every press. The first nut stands at 360 degrees alone, at 180 with two
    // and at 120 with three. The angle is compared without wrapping: the last nut is at a full
    // turn, not at 0.
    pg->button("Button8")->pressed.emit();
    const auto& list = pg->player()->circle_baby_list;
    ASSERT_EQ(static_cast<int>(list.size()), n);
    for (int i = 0; i < n; ++i) {
      auto* nut = dynamic_cast<kel::NutBabyFollower*>(list[static_cast<size_t>(i)].get());
      ASSERT_NE(nut, nullptr);
      EXPECT_EQ(nut->stop_distance, 10);
      EXPECT_NEAR(nut->rotation(), eng::deg_to_rad(std::trunc((i + 1) * 360.0 / n)), 1e-9) << i << " of " << n;
    }
  }

  std::vector<std::string> toasts;
  // Connected before the press, because the toast is expected during it: the list is compared with
  // no frame in between, and has to hold exactly one text.
  services->event_bus().took_buff.connect(tree->root(), [&toasts](std::string text, int) { toasts.push_back(text); });
  pg->button("Button13")->pressed.emit();
  EXPECT_EQ(toasts, std::vector<std::string>{"|持续回合：2"});
  // Half a second with the barrel, cutter, followers, pools and nuts all in the tree together. No
  // expectation follows, so this step is there for failures that arise while they run.
  frame(30);  // what was placed runs
}

}  // namespace
