// The hero's guns against a crowd of targets with shots bouncing through it, replayed from
// a seed: which target is hit, by how much and where, frame by frame, and how many shots
// fly, must stay what the stored trace says. A faster engine that delivers an overlap in
// another order, or a step late, changes the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/combat/damage_event.h"
#include "support/arena_fight.h"
#include "support/trace.h"

namespace {

using namespace kel;

struct Trace : test_support::Trace {
  int frame = 0;
};

// A target that writes down every hit it takes.
class Recorder : public TrainingTarget {
 public:
  Recorder(const Stats& s, int index, Trace* t) : TrainingTarget(s), index_(index), trace_(t) {}
  void take_damage(const DamageEvent& e, bool hurt_reset) override {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d t%d %s %lld%s %.2f,%.2f", trace_->frame, index_, e.damage_type.c_str(),
                  static_cast<long long>(e.damage_value()), e.is_crit ? " crit" : "", e.pos.x, e.pos.y);
    trace_->lines.emplace_back(buf);
    TrainingTarget::take_damage(e, hurt_reset);
  }

 private:
  int index_;
  Trace* trace_;
};

TEST(BattleTrace, HitsLandOnTheSameTargetsInTheSameOrder) {
  Trace trace;
  int made = 0;
  test_support::ArenaFight fight(30, 120, 4242, [&](const TrainingTarget::Stats& s) {
    return std::make_unique<Recorder>(s, made++, &trace);
  });
  for (trace.frame = 0; trace.frame < 360; ++trace.frame) {
    fight.frame();
    if (trace.frame % 30 == 0) {
      trace.lines.push_back("shots " + std::to_string(projectile_layer()->child_count()) + " hero " +
                            std::to_string(fight.player->global_position().x));
    }
  }
  // Recorded from the engine before walks, transforms and placement were cached, and again
  // when sounds and labels left the play's generator (with them back on it, the first
  // recording, 763 lines, still holds).
  EXPECT_EQ(trace.lines.size(), 760u);
  EXPECT_EQ(trace.digest(), 10028661188245076298u);
  trace.write_if_asked();
}

}  // namespace
