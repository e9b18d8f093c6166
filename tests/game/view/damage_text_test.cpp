// Floating damage texts: at most five start per frame, at most 200 labels are made for world
// targets (texts over the hero do not count), a full pool sends requests to an overflow queue
// that loses its oldest and plays shorter while it is long, a label lives 1.5 times its
// duration, a freed target's label is free again at once, stage ends hold the queue, and a
// label that played over the hero plays at an enemy after.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "game/view/damage_text.h"

namespace {

using namespace kel;

// A fighter that shows texts at a point above it; the hero also has a node they follow.
struct Target : eng::Node2D, TextTarget {
  explicit Target(bool hero = false) : eng::Node2D("Target") {
    if (hero) anchor = make_child<eng::Node2D>("TipsPosition");
    if (anchor) anchor->set_position({0, -190});
  }
  eng::Vec2 tips_pos() const override { return global_position() + eng::Vec2{0, -100}; }
  eng::Node2D* tips_anchor() const override { return anchor; }
  eng::Node2D* anchor = nullptr;
};

class DamageTextTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::cosmetic_rng().set_seed(5); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) loop.iteration(1.0 / 60);
  }
  std::vector<DamageLabel*> labels(bool playing) const {
    std::vector<DamageLabel*> out;
    collect(tree.root(), playing, out);
    return out;
  }
  static void collect(eng::Node* n, bool playing, std::vector<DamageLabel*>& out) {
    for (auto& c : n->children()) {
      if (auto* l = dynamic_cast<DamageLabel*>(c.get()); l && l->playing() == playing) out.push_back(l);
      collect(c.get(), playing, out);
    }
  }
  size_t playing() const { return labels(true).size(); }
  void texts(int n, eng::Node* target, int first = 0, bool on_player = false) {
    for (int i = 0; i < n; ++i) manager->display_text(std::to_string(first + i), target, eng::colors::white, -1, on_player);
  }

  eng::SceneTree tree;
  eng::MainLoop loop{tree};
  EffectManager* manager = tree.root()->make_child<EffectManager>();
  Target* enemy = tree.root()->make_child<Target>();
};

TEST_F(DamageTextTest, AtMostFiveTextsStartInAFrame) {
  for (bool pooled : {false, true}) {
    if (pooled) {
      frames(60);  // every label back in the pool
      ASSERT_EQ(manager->pool_size(), 6u);
    }
    texts(6, enemy);
    frames();
    EXPECT_EQ(playing(), 5u) << (pooled ? "idle labels" : "new labels");
    EXPECT_EQ(manager->waiting_count(), 1u);
    frames();
    EXPECT_EQ(playing(), 6u) << "the sixth starts in the next frame";
  }
  EXPECT_EQ(manager->labels_made(), 6u) << "idle labels are reused";
}

TEST_F(DamageTextTest, ALabelLivesOneAndAHalfTimesItsDuration) {
  const struct {
    double duration;
    int frames;
  } cases[] = {{0.5, 45}, {3.0, 270}, {0.1, 9}, {0.0, 1}};
  for (const auto& c : cases) {
    frames(300);
    manager->display_text("7", enemy, eng::colors::white, c.duration);
    // The frame it appears in, then its life: a text of no duration is seen once.
    frames(1);
    frames(c.frames - 1);
    EXPECT_EQ(playing(), 1u) << c.duration << " s";
    frames();
    EXPECT_EQ(playing(), 0u) << c.duration << " s";
  }
}

TEST_F(DamageTextTest, ATextDriftsThirtyPixelsUpWithinSixtyDegreesAndFades) {
  enemy->set_position({400, 800});
  for (int i = 0; i < 20; ++i) {
    manager->display_text("1", enemy);
    frames();
    DamageLabel* l = labels(true).at(0);
    const eng::Vec2 from = l->global_position();
    EXPECT_NEAR(from.x, 400, 1e-6);
    frames(30);
    const eng::Vec2 moved = l->global_position() - from;
    EXPECT_NEAR(moved.length(), DamageLabel::DISTANCE, 1e-6);
    EXPECT_LE(std::abs(std::atan2(moved.x, -moved.y)), eng::kPi / 3 + 1e-9);
    frames(7);
    EXPECT_LT(l->modulate().a, 0.6f) << "fading";
    frames(30);
  }
}

TEST_F(DamageTextTest, AFullPoolQueuesTheNewestTwoHundredAndDrainsThemShortened) {
  texts(EffectManager::MAX_LABEL, enemy);
  frames(40);  // 200 at five a frame
  ASSERT_EQ(playing(), 200u);
  EXPECT_EQ(manager->create_count(), 200);
  texts(250, enemy, 1000);
  EXPECT_EQ(manager->overflow_count(), 200u) << "the 50 oldest are lost";
  EXPECT_EQ(manager->labels_made(), 200u);
  // The first labels finish 45 frames after they appeared; the first of them takes the
  // oldest request left ("1050") at once, with a weight of 1 - 199/200: it merely flashes.
  frames(6);
  std::vector<std::string> shown;
  DamageLabel* flashing = nullptr;
  for (DamageLabel* l : labels(true)) {
    shown.push_back(l->text());
    if (l->text() == "1050") flashing = l;
  }
  ASSERT_NE(flashing, nullptr);
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "1049"), shown.end());
  frames(2);
  EXPECT_NE(flashing->text(), "1050") << "shown for one frame, then on to the next request";
  frames(120);
  EXPECT_EQ(manager->overflow_count(), 0u) << "the backlog drains quickly";
}

TEST_F(DamageTextTest, TheCatchUpWeightShortensTexts) {
  const struct {
    double duration;
    int left;
    double played;
  } cases[] = {{0.5, 0, 0.5}, {0.5, 100, 0.3}, {0.5, 150, 0.1}, {0.5, 190, 0.0}, {3.0, 100, 1.5}, {0.5, 199, 0.0}};
  for (const auto& c : cases) {
    const double weight = 1.0 - c.left / 200.0;
    EXPECT_DOUBLE_EQ(EffectManager::weighted_duration(c.duration, weight), c.played) << c.duration << " s, " << c.left;
  }
}

TEST_F(DamageTextTest, ATextWhoseTargetWasFreedShowsNothingAndItsLabelIsFreeAtOnce) {
  auto* doomed = tree.root()->make_child<Target>();
  manager->display_text("9", doomed);
  doomed->queue_free();
  tree.flush();
  frames();
  EXPECT_EQ(playing(), 0u);
  EXPECT_EQ(manager->pool_size(), 1u);
  // It is the label the next text takes.
  manager->display_text("10", enemy);
  frames();
  EXPECT_EQ(manager->labels_made(), 1u);
  EXPECT_EQ(playing(), 1u);
}

TEST_F(DamageTextTest, TextsOverTheHeroDoNotCountAndAHeroLabelLaterPlaysAtTheEnemy) {
  auto* hero = tree.root()->make_child<Target>(true);
  hero->set_position({100, 100});
  texts(3, hero, 0, true);
  frames();
  EXPECT_EQ(manager->create_count(), 0);
  EXPECT_EQ(manager->labels_made(), 3u);
  for (DamageLabel* l : labels(true)) EXPECT_EQ(l->parent(), hero->anchor) << "they follow the hero";
  hero->set_position({300, 100});
  EXPECT_NEAR(labels(true).at(0)->global_position().x, 300, 1e-6);
  frames(60);
  enemy->set_position({700, 900});
  manager->display_text("5", enemy);
  frames();
  DamageLabel* l = labels(true).at(0);
  EXPECT_EQ(l->parent(), manager);
  EXPECT_NEAR(l->global_position().x, 700, 1e-6);
  hero->set_position({0, 0});
  EXPECT_NEAR(l->global_position().x, 700, 1e-6) << "it no longer follows the hero";

  // With 200 world labels made and none idle, a hero text waits in the overflow queue.
  frames(60);
  texts(200, enemy);
  texts(200, enemy);
  frames(40);
  const size_t queued = manager->overflow_count();
  manager->display_text("buff", hero, eng::colors::white, 3.0, true);
  EXPECT_EQ(manager->overflow_count(), queued + 1);
}

TEST_F(DamageTextTest, AfterTheStageEndsFinishingLabelsRestAndTheQueueWaits) {
  bool over = false;
  manager->timeuped = [&over] { return over; };
  texts(200, enemy);
  frames(40);
  texts(10, enemy, 500);
  over = true;
  frames(60);
  EXPECT_EQ(playing(), 0u);
  EXPECT_EQ(manager->overflow_count(), 10u);
  EXPECT_EQ(manager->pool_size(), 200u);
  // The next level: new texts start from the pool; the queue moves again when one finishes.
  over = false;
  manager->display_text("x", enemy);
  frames(46);
  EXPECT_LT(manager->overflow_count(), 10u);
}

}  // namespace
