/*
 * Checks a skeleton sprite's tracks, queueing, events, bones, skins and drawing against one small
 * hero skeleton parsed from text. Tests build a World, whose scene tree and main loop step the
 * sprite by 1/60 s, so an expected time is also a frame number: 0.5 s is frame 30. Signals go into
 * a log stamped with their frame, and comparing whole logs catches missing, extra and misordered
 * ones. The parsed data is const and shared between tests; what changes lives in the sprite.
 */
#include "engine/anim/skeleton_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/skeleton_bone_node.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/render/canvas.h"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

// A small skeleton: a body with a hand, a looping walk whose hand bobs, a one-pass attack.
const char* kHero = R"({
  "skeletons": {
    "hero": {
      "bones": [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": -40},
        {"name": "hand", "parent": "body", "x": -20},
        {"name": "tip", "parent": "hand", "x": -10}
      ],
      "slots": [
        {"name": "body", "bone": "body", "attachment": "body"},
        {"name": "hand", "bone": "hand", "attachment": "hand"}
      ],
      "skins": {
        "default": {"body": {"body": {"shape": "circle"}}, "hand": {"hand": {"name": "hand_emp"}}},
        "hand/use": {"hand": {"hand": {"name": "hand_use"}}},
        "hat": {"body": {"body": {"name": "body_hat"}}}
      },
      "animations": {
        "walk": {"duration": 1.0, "cue": "bob",
                 "events": [{"name": "step", "time": 0.25}, {"name": "step2", "time": 0.75}],
                 "bones": {"hand": [{"time": 0, "y": 0}, {"time": 0.5, "y": -4}, {"time": 1.0, "y": 0}]}},
        "attack": {"duration": 0.5, "cue": "pulse",
                   "events": [{"name": "fire", "time": 0.1}, {"name": "hit", "time": 0.3}, {"name": "start", "time": 0}]},
        "hurt": {"duration": 0.3, "cue": "flash", "bones": {"hand": [{"time": 0, "x": 5}]}},
        "blink": {"duration": 0}
      }
    }
  }
})";

// Parses kHero on the first call and hands the same data to later callers. The library is a local
// of the initialiser, so the returned shared_ptr keeps the skeleton alive after it. A parse error
// is reported in whichever test calls this first.
std::shared_ptr<const SkeletonData> hero_data() {
  static std::shared_ptr<const SkeletonData> d = [] {
    SkeletonLibrary lib;
    std::vector<std::string> errors;
    EXPECT_TRUE(lib.load_json_text(kHero, &errors)) << (errors.empty() ? "" : errors.front());
    return lib.find("hero");
  }();
  return d;
}

// The loop refers to the tree and the sprite is a child of its root, so the tree must stay the
// first member. It owns the sprite, hence the plain pointer. The callbacks made in watch() hold
// this, so a World must stay where it was built.
struct World {
  SceneTree tree;
  MainLoop loop{tree};
  SkeletonSprite* sprite = tree.root()->make_child<SkeletonSprite>("Sprite");
  std::vector<std::string> log;

  World() { sprite->set_skeleton_data(hero_data()); }
  // Reads 0 before the first iteration and 1 during it, so a signal raised by a call made after
  // run(10) is stamped 10, and one from the next step 11.
  uint64_t frame() const { return tree.process_frames(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) loop.iteration(kFrame);
  }
  // Call this before set_animation(), whose start signal fires inside the call and would otherwise
  // go unlogged. Skeleton events carry no kind word, only track and event name, as in "0 step@15".
  void watch() {
    auto f = [this] { return "@" + std::to_string(frame()); };
    sprite->animation_started.connect(
        [this, f](TrackEntryRef e) { log.push_back(cat("start ", e->track_index(), " ", e->animation_name(), f())); });
    sprite->animation_completed.connect(
        [this, f](TrackEntryRef e) { log.push_back(cat("done ", e->track_index(), " ", e->animation_name(), f())); });
    sprite->animation_ended.connect(
        [this, f](TrackEntryRef e) { log.push_back(cat("end ", e->track_index(), " ", e->animation_name(), f())); });
    sprite->animation_event.connect(
        [this, f](TrackEntryRef e, std::string ev) { log.push_back(cat(e->track_index(), " ", ev, f())); });
  }
};

using Log = std::vector<std::string>;

// The completion frame is 0.5 s / (entry scale x sprite scale) x 60, rounded up: at 0.8 the pass
// lasts 0.625 s, or 37.5 frames, so it completes on frame 38. animation_end() stays 0.5 because it
// is measured in the animation's own time.
TEST(SkeletonSprite, EndTimeIgnoresTimeScalesWhichSetTheRealDuration) {
  struct Case {
    double entry_scale, sprite_scale;
    int complete_frame;
  };
  for (const Case& c : {Case{1, 1, 30}, Case{0.5, 1, 60}, Case{1, 2, 15}, Case{0.8, 1, 38}, Case{3, 1, 10}}) {
    SCOPED_TRACE(cat(c.entry_scale, " x ", c.sprite_scale));
    World w;
    w.sprite->set_time_scale(c.sprite_scale);
    TrackEntryRef e = w.sprite->set_animation(0, "attack", false);
    ASSERT_TRUE(e);
    e->set_time_scale(c.entry_scale);
    EXPECT_DOUBLE_EQ(e->animation_end(), 0.5);
    int done_at = -1;
    // Keeps the frame of the latest completion, so a second one in the 30 extra frames below would
    // overwrite it and fail the check.
    w.sprite->animation_completed.connect([&](TrackEntryRef) { done_at = static_cast<int>(w.frame()); });
    w.run(c.complete_frame - 1);
    EXPECT_FALSE(e->is_complete());
    w.run(1);
    EXPECT_TRUE(e->is_complete());
    EXPECT_EQ(done_at, c.complete_frame);
    w.run(30);
    EXPECT_EQ(done_at, c.complete_frame);    // a single pass completes once
    EXPECT_EQ(w.sprite->get_current(0), e);  // and stays on its track
  }
}

TEST(SkeletonSprite, EventsFireOncePerPassInOrderAndLoopsCompleteEachPass) {
  World w;
  w.watch();
  w.sprite->set_animation(0, "walk", true);
  w.run(150);  // 2.5 s
  EXPECT_EQ(w.log, (Log{"start 0 walk@0", "0 step@15", "0 step2@45", "done 0 walk@60", "0 step@75", "0 step2@105",
                        "done 0 walk@120", "0 step@135"}));
  EXPECT_EQ(w.sprite->get_current(0)->completed_loops(), 2);
  EXPECT_NEAR(w.sprite->get_current(0)->animation_time(), 0.5, 1e-6);

  // An event at 0 belongs to the start of every pass.
  World a;
  std::vector<uint64_t> starts;
  a.sprite->animation_event.connect([&](TrackEntryRef, std::string ev) {
    if (ev == "start") starts.push_back(a.frame());
  });
  a.sprite->set_animation(0, "attack", true);
  a.run(60);
  // The event at 0 is first reported by the first step after set_animation(), on frame 1. Passes
  // last 30 frames, and the step that closes one also opens the next, hence 30 and 60.
  EXPECT_EQ(starts, (std::vector<uint64_t>{1, 30, 60}));

  // A frame longer than a pass still reports every event and completion in order.
  w.log.clear();
  w.sprite->set_animation(0, "walk", true);
  // One step of 2.3 s covers two whole passes and 0.3 s of a third, which reaches step at 0.25 but
  // not step2 at 0.75. No loop iteration runs, so the frame stays 150.
  w.sprite->advance(2.3);
  EXPECT_EQ(w.log, (Log{"end 0 walk@150", "start 0 walk@150", "0 step@150", "0 step2@150", "done 0 walk@150",
                        "0 step@150", "0 step2@150", "done 0 walk@150", "0 step@150"}));
}

TEST(SkeletonSprite, EventsAtTheStartAndOfEveryTrackReachOneSignalInTrackOrder) {
  World w;
  w.watch();
  w.sprite->set_animation(0, "walk", true);
  w.run(10);
  w.sprite->set_animation(1, "attack", false);
  w.run(30);
  // The attack's times count from frame 10: start waits for the next step (11), fire at 0.1 s is 6
  // frames on (16), hit at 0.3 s is 18 (28) and the end 30 (40). The skeleton lists start last,
  // yet events come out by time.
  EXPECT_EQ(w.log, (Log{"start 0 walk@0", "start 1 attack@10", "1 start@11", "0 step@15", "1 fire@16", "1 hit@28",
                        "done 1 attack@40"}));
}

TEST(SkeletonSprite, EmptyingALayeredTrackLeavesTrackZeroRunning) {
  World w;
  w.watch();
  w.sprite->set_animation(0, "walk", true);
  w.sprite->set_animation(1, "hurt", true);
  w.sprite->set_empty_animation(1, 0);  // the hero's show_hurt
  EXPECT_EQ(w.sprite->get_current(1), nullptr);
  EXPECT_EQ(w.log, (Log{"start 0 walk@0", "start 1 hurt@0", "end 1 hurt@0"}));
  w.run(15);
  ASSERT_TRUE(w.sprite->get_current(0));
  EXPECT_EQ(w.sprite->get_current(0)->animation_name(), "walk");
  EXPECT_NEAR(w.sprite->get_current(0)->track_time(), 0.25, 1e-6);

  // With a mix time the layer fades out first, then the track is empty.
  w.log.clear();
  TrackEntryRef hurt = w.sprite->set_animation(1, "hurt", true);
  // The 0.25 s mix runs from frame 15 to 30. Meanwhile get_current(1) returns the empty entry
  // although hurt is still on the track. The fade is shorter than hurt's 0.3 s pass, so no
  // completion is logged, and the empty entry logs neither start nor end.
  TrackEntryRef empty = w.sprite->set_empty_animation(1, 0.25);
  EXPECT_TRUE(empty->is_empty_animation());
  EXPECT_EQ(w.sprite->get_current(1), empty);
  w.run(14);
  EXPECT_EQ(w.sprite->get_current(1), empty);
  EXPECT_TRUE(hurt->is_on_track());
  w.run(1);
  EXPECT_EQ(w.sprite->get_current(1), nullptr);
  EXPECT_FALSE(hurt->is_on_track());
  EXPECT_EQ(w.log, (Log{"start 1 hurt@15", "end 1 hurt@30"}));
  EXPECT_EQ(w.sprite->get_current(0)->animation_name(), "walk");
}

TEST(SkeletonSprite, AddAnimationQueuesAfterThePreviousEntryWithItsDelay) {
  // delay > 0: after the previous one started; <= 0: added to its end.
  struct Case {
    bool loop_first;
    double delay;
    int start_frame;
  };
  // The attack lasts 0.5 s: delay 0 switches at its end (frame 30), 0.2 counts from its start
  // (12), and -0.1 comes off its end, giving 0.4 s (24). A looping first entry gives way after one
  // pass, also at 30.
  for (const Case& c : {Case{false, 0, 30}, Case{false, 0.2, 12}, Case{false, -0.1, 24}, Case{true, 0, 30}}) {
    SCOPED_TRACE(cat(c.loop_first, " ", c.delay));
    World w;
    w.watch();
    TrackEntryRef first = w.sprite->set_animation(0, "attack", c.loop_first);
    TrackEntryRef next = w.sprite->add_animation(0, "walk", true, c.delay);
    ASSERT_TRUE(next);
    EXPECT_EQ(w.sprite->get_current(0), first);
    w.run(c.start_frame - 1);
    EXPECT_EQ(w.sprite->get_current(0), first);
    w.run(1);
    EXPECT_EQ(w.sprite->get_current(0), next);
    EXPECT_FALSE(first->is_on_track());
    EXPECT_EQ(w.log.back(), cat("start 0 walk@", c.start_frame));
  }

  // A looping entry already into its second pass hands over at the end of that pass.
  World w;
  w.sprite->set_animation(0, "attack", true);
  w.run(40);
  TrackEntryRef next = w.sprite->add_animation(0, "walk", true, 0);
  w.run(19);
  EXPECT_EQ(w.sprite->get_current(0)->animation_name(), "attack");
  w.run(1);
  EXPECT_EQ(w.sprite->get_current(0), next);

  // On an empty track the delay is a wait before the animation runs.
  World e;
  e.watch();
  // The entry is current, and its start signal fires, as soon as it is added. Only its clock
  // waits: the event at 0 arrives with frame 15, when the 0.25 s are over.
  TrackEntryRef late = e.sprite->add_animation(2, "attack", false, 0.25);
  EXPECT_EQ(e.sprite->get_current(2), late);
  e.run(14);
  EXPECT_EQ(late->track_time(), 0.0);
  e.run(1);
  EXPECT_EQ(e.log, (Log{"start 2 attack@0", "2 start@15"}));
}

TEST(SkeletonSprite, ZeroLengthAnimationsCompleteOnceAndEmptyQueuedEntriesClearTheTrack) {
  World w;
  w.watch();
  // Even when looped, a zero-length animation completes a single time. The queued empty entry,
  // with neither mix nor delay, then clears the track in the same frame.
  w.sprite->set_animation(3, "blink", true);
  w.sprite->add_empty_animation(3, 0, 0);
  w.run(5);
  EXPECT_EQ(w.sprite->get_current(3), nullptr);
  EXPECT_EQ(w.log, (Log{"start 3 blink@0", "done 3 blink@1", "end 3 blink@1"}));
}

TEST(SkeletonSprite, BonesFollowTheNodeTransformAndMirrorWithNegativeScale) {
  World w;
  auto* holder = w.tree.root()->make_child<Node2D>("Holder");
  holder->set_position({1000, 500});
  auto* s = holder->make_child<SkeletonSprite>("Sprite");
  s->set_skeleton_data(hero_data());
  s->set_position({100, 200});
  BoneHandle hand = s->find_bone("hand");
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand.position(), (Vec2{-20, -40}));
  // Holder and sprite put the skeleton's origin at (1100, 700), and position() is measured from
  // that origin, the body's -40 included, so the two add up. Scaling x by -1 gives 1100 + 20;
  // scaling by (-2, 2) gives (1100 + 40, 700 - 80).
  EXPECT_EQ(hand.global_position(), (Vec2{1080, 660}));
  s->set_scale({-1, 1});  // facing right
  EXPECT_EQ(hand.global_position(), (Vec2{1120, 660}));
  EXPECT_EQ(s->bone_global_position("tip"), (Vec2{1130, 660}));
  s->set_scale({-2, 2});
  EXPECT_EQ(hand.global_position(), (Vec2{1140, 620}));

  // Offset keys move the bone while its animation plays (the hand bobs in walk).
  s->set_scale({1, 1});
  s->set_animation(0, "walk", true);
  w.run(30);
  EXPECT_NEAR(hand.position().y, -44, 1e-6);
  // A higher track with keys for the bone takes it over; emptying gives it back.
  s->set_animation(1, "hurt", false);
  EXPECT_NEAR(hand.position().x, -15, 1e-9);
  s->set_empty_animation(1, 0);
  EXPECT_NEAR(hand.position().x, -20, 1e-9);

  // Handles die with the sprite or its skeleton.
  EXPECT_FALSE(s->find_bone("tail"));
  s->set_skeleton_data(hero_data());
  EXPECT_FALSE(hand.valid());
  BoneHandle again = s->find_bone("hand");
  s->queue_free();
  // The freed sprite goes away while this frame runs, so s must not be used afterwards. The handle
  // may still be asked and answers with a zero vector.
  w.run(1);
  EXPECT_FALSE(again.valid());
  EXPECT_EQ(again.global_position(), Vec2{});
}

TEST(SkeletonSprite, BoneNodesFollowOrDriveBones) {
  World w;
  w.sprite->set_position({100, 100});
  auto* muzzle = w.sprite->make_child<SkeletonBoneNode>("Muzzle", "tip");
  auto* slot = w.sprite->make_child<SkeletonSlotNode>("HandSlot", "hand");
  w.sprite->set_animation(0, "walk", true);
  w.run(30);
  EXPECT_NEAR(muzzle->global_position().x, 70, 1e-6);
  EXPECT_NEAR(muzzle->global_position().y, 56, 1e-6);
  EXPECT_NEAR(slot->global_position().y, 56, 1e-6);

  // A driver takes the hand over; the tip hanging from it follows.
  auto* handle = w.sprite->make_child<SkeletonBoneNode>("Handle", "hand", SkeletonBoneNode::Mode::Drive);
  handle->set_position({0, -80});
  handle->set_rotation(kPi / 2);
  w.run(1);
  EXPECT_NEAR(w.sprite->bone_global_position("hand").y, 20, 1e-9);
  EXPECT_NEAR(w.sprite->bone_global_position("tip").x, 100, 1e-9);
  // The driver holds the hand at (100, 20), whatever the walk does. Its quarter turn takes the
  // tip's local (-10, 0) to (0, -10), so the tip lands at (100, 10).
  EXPECT_NEAR(w.sprite->bone_global_position("tip").y, 10, 1e-9);
  handle->set_mode(SkeletonBoneNode::Mode::Follow);
  EXPECT_NEAR(w.sprite->bone_global_position("hand").x, 80, 1e-9);
}

TEST(SkeletonSprite, SkinsCombineAndSlotsRecordTheirAttachments) {
  World w;
  SlotHandle hand = w.sprite->find_slot("hand");
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand.attachment_name(), "hand_emp");
  EXPECT_EQ(hand.bone_name(), "hand");

  // find_skin() gives out const skins, so the parts are gathered in a skin the test owns. One
  // covers the hand slot, the other the body, so they don't compete.
  auto custom = std::make_shared<Skin>("CustomSkin1");
  for (const char* n : {"hand/use", "hat"}) {
    std::shared_ptr<const Skin> part = w.sprite->find_skin(n);
    ASSERT_TRUE(part) << n;
    custom->add_skin(*part);
  }
  EXPECT_EQ(w.sprite->find_skin("hand/missing"), nullptr);
  w.sprite->set_skin(custom);
  EXPECT_EQ(hand.attachment_name(), "hand_use");
  EXPECT_EQ(w.sprite->get_attachment_name("body"), "body_hat");
  EXPECT_EQ(custom->added_skins(), (std::vector<std::string>{"hand/use", "hat"}));

  // Without a skin the default one shows; an emptied slot shows nothing.
  w.sprite->set_skin(nullptr);
  EXPECT_EQ(hand.attachment_name(), "hand_emp");
  EXPECT_TRUE(w.sprite->set_attachment("hand", ""));
  EXPECT_EQ(hand.attachment_name(), "");
  EXPECT_FALSE(w.sprite->set_attachment("wing", "x"));
  w.sprite->set_slots_to_setup_pose();
  EXPECT_EQ(hand.attachment_name(), "hand_emp");
}

TEST(SkeletonSprite, UnknownNamesWarnOnceAndChangeNothing) {
  log::Capture cap;
  World w;
  w.sprite->set_animation(0, "walk", true);
  EXPECT_EQ(w.sprite->set_animation(0, "fly_unknown", true), nullptr);
  EXPECT_EQ(w.sprite->add_animation(0, "fly_unknown", true), nullptr);
  EXPECT_EQ(w.sprite->set_animation(-1, "walk", true), nullptr);
  EXPECT_EQ(w.sprite->get_current(0)->animation_name(), "walk");
  // The name was asked for through both set_animation() and add_animation(), and the two share one
  // warning.
  EXPECT_EQ(cap.count("has no animation 'fly_unknown'"), 1);

  auto* lost = w.tree.root()->make_child<SkeletonSprite>("Lost");
  EXPECT_FALSE(lost->set_skeleton_data_res("nowhere/at_all"));
  EXPECT_FALSE(lost->set_skeleton_data_res("nowhere/at_all"));
  EXPECT_EQ(cap.count("no skeleton data for asset 'nowhere/at_all'"), 1);
  EXPECT_EQ(lost->set_animation(0, "idle", true), nullptr);
  EXPECT_EQ(lost->set_empty_animation(1, 0.2)->is_empty_animation(), true);
  EXPECT_FALSE(lost->find_bone("hand_l01"));
  EXPECT_EQ(lost->bone_global_position("hand_l01"), lost->global_position());
  w.run(3);
  Canvas c;
  lost->_draw(c);
  EXPECT_FALSE(c.empty());  // the missing figure still shows
}

TEST(SkeletonSprite, ListenersMayChangeTracksOrFreeTheSpriteWhileSignalsRun) {
  World w;
  int fired = 0;
  // On "fire", switch the same track: the remaining events of the old entry still report
  // (they happened), the new entry starts cleanly.
  w.sprite->animation_event.connect([&](TrackEntryRef e, std::string ev) {
    if (ev == "fire") {
      ++fired;
      w.sprite->set_animation(e->track_index(), "walk", true);
    }
  });
  w.sprite->set_animation(1, "attack", false);
  w.run(40);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(w.sprite->get_current(1)->animation_name(), "walk");

  auto* doomed = w.tree.root()->make_child<SkeletonSprite>("Doomed");
  doomed->set_skeleton_data(hero_data());
  // Both blinks are due on frame 1, and the first completion destroys the sprite in the middle of
  // its own update. The second must not be signalled: the listener would pass remove_child() a
  // pointer to a dead node.
  doomed->animation_completed.connect([&](TrackEntryRef) { w.tree.root()->remove_child(doomed).reset(); });
  doomed->set_animation(0, "blink", false);
  doomed->set_animation(1, "blink", false);
  w.run(2);
  EXPECT_EQ(w.tree.root()->find_child("Doomed", false), nullptr);
}

TEST(SkeletonSprite, DrawsAMirroredFigureWithCuesOfItsAnimations) {
  World w;
  w.sprite->set_tint(Color{1, 0, 0, 1});
  auto draw = [&] {
    Canvas c;
    // _draw() is called directly, so the sprite's transform has to be put on the canvas by hand;
    // the mirror check reads it back from the commands.
    c.set_transform(w.sprite->get_global_transform());
    w.sprite->_draw(c);
    return c;
  };
  Canvas idle = draw();
  ASSERT_FALSE(idle.empty());
  for (auto& cmd : idle.commands()) EXPECT_EQ(cmd.color.g, 0.0f);  // the tint reaches every shape

  // Mirroring flips the figure's transform.
  w.sprite->set_scale({-1, 1});
  Canvas mirrored = draw();
  ASSERT_EQ(mirrored.size(), idle.size());
  EXPECT_LT(mirrored.commands()[0].xform.x.x, 0);
  w.sprite->set_scale({1, 1});

  // An attack swells the figure mid-way; a hurt flashes it towards white.
  w.sprite->set_animation(1, "attack", false);
  w.run(15);
  Canvas attack = draw();
  EXPECT_GT(attack.commands()[0].xform.x.x, idle.commands()[0].xform.x.x);
  w.sprite->set_animation(2, "hurt", false);
  // The entry is gone at once, but its flash outlives it. Under a pure red tint, green above 0
  // shows the flash, and 20 frames later it is back to 0.
  w.sprite->set_empty_animation(2, 0);
  Canvas hurt = draw();
  EXPECT_GT(hurt.commands()[0].color.g, 0.5f);
  w.run(20);
  EXPECT_EQ(draw().commands()[0].color.g, 0.0f);
}

}  // namespace
