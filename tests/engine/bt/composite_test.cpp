/*
 * Checks how composites and decorators turn their children's answers into their own, and which
 * hooks the children see on the way. Scripted leaves follow a plan of letters, S, F or R, one per
 * tick, and write their hooks to a log that is compared as text. Tables cover the answer rules;
 * separate tests cover restarts asked from inside and between ticks, and children added, moved or
 * removed while the composite is in use. Most cases call execute directly with no actor, and the
 * last test goes through a BehaviorTree.
 */
#include "engine/bt/composite.h"

#include <gtest/gtest.h>

#include "script_leaf.h"

using namespace eng;
using namespace bt_test;

namespace {

struct CompositeCase {
  const char* label;
  bool selector;
  bool reactive;
  // One letter per tick of that child, with the last letter repeating. The position carries on
  // when the child is entered again: "RF" gives R, F, F over three ticks.
  std::vector<std::string> plans;  // children A, B, C, ...
  // Its length also sets how many ticks the case runs.
  std::string answers;             // the composite's answer on each tick
  std::string log;                 // hooks of the children, "|" after each tick
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompositeCase. It prints the label in place of raw bytes when a case fails.
void PrintTo(const CompositeCase& c, std::ostream* os) { *os << c.label; }

class CompositeSemantics : public ::testing::TestWithParam<CompositeCase> {};

TEST_P(CompositeSemantics, AnswersAndChildHooks) {
  const CompositeCase& c = GetParam();
  Log log;
  std::unique_ptr<Composite> comp;
  if (c.selector) {
    comp = std::make_unique<SelectorComposite>("sel", c.reactive);
  } else {
    comp = std::make_unique<SequenceComposite>("seq", c.reactive);
  }
  for (size_t i = 0; i < c.plans.size(); ++i) {
    // Names follow the index, so the third plan belongs to leaf "C", as the expected logs assume.
    comp->make_child<ScriptLeaf>(std::string(1, static_cast<char>('A' + i)), c.plans[i], &log);
  }
  Blackboard bb;
  std::string answers;
  for (size_t t = 0; t < c.answers.size(); ++t) {
    // The same composite is executed again and again, so the place it remembers between ticks is
    // part of what is tested.
    answers += letter(comp->execute(nullptr, bb));
    log.push_back("|");
  }
  EXPECT_EQ(answers, c.answers);
  EXPECT_EQ(joined(log), c.log);
}

// A plain composite goes back to its running child, while a reactive one asks the earlier children
// again each tick. With plans "SSF" and "R", A succeeds on ticks 1 and 2 and B keeps running
// without a second +B; on tick 3 A fails, so B gets !B and the sequence answers F. With no
// children a sequence succeeds and a selector fails.
INSTANTIATE_TEST_SUITE_P(
    Table, CompositeSemantics,
    ::testing::Values(
        CompositeCase{"seq_all_succeed", false, false, {"S", "S", "S"}, "S", "+A A=S -A +B B=S -B +C C=S -C |"},
        CompositeCase{"seq_stops_at_failure", false, false, {"S", "F", "S"}, "F", "+A A=S -A +B B=F -B |"},
        CompositeCase{"seq_resumes_running_child",
                      false,
                      false,
                      {"S", "RRS", "S"},
                      "RRS",
                      "+A A=S -A +B B=R | B=R | B=S -B +C C=S -C |"},
        CompositeCase{"seq_failure_after_running_starts_over",
                      false,
                      false,
                      {"S", "RF"},
                      "RFF",
                      "+A A=S -A +B B=R | B=F -B | +A A=S -A +B B=F -B |"},
        CompositeCase{"seq_empty_succeeds", false, false, {}, "S", "|"},
        CompositeCase{"sel_stops_at_success", true, false, {"F", "S", "S"}, "S", "+A A=F -A +B B=S -B |"},
        CompositeCase{"sel_all_fail", true, false, {"F", "F"}, "F", "+A A=F -A +B B=F -B |"},
        CompositeCase{"sel_resumes_running_child", true, false, {"F", "RS"}, "RS", "+A A=F -A +B B=R | B=S -B |"},
        CompositeCase{"sel_running_child_fails_then_next_tried",
                      true,
                      false,
                      {"F", "RF", "S"},
                      "RS",
                      "+A A=F -A +B B=R | B=F -B +C C=S -C |"},
        CompositeCase{"sel_empty_fails", true, false, {}, "F", "|"},
        CompositeCase{"reactive_seq_reasks_and_earlier_failure_interrupts",
                      false,
                      true,
                      {"SSF", "R"},
                      "RRF",
                      "+A A=S -A +B B=R | +A A=S -A B=R | +A A=F -A !B |"},
        CompositeCase{"reactive_sel_earlier_success_interrupts",
                      true,
                      true,
                      {"FS", "R"},
                      "RS",
                      "+A A=F -A +B B=R | +A A=S -A !B |"},
        CompositeCase{"reactive_sel_earlier_running_takes_over",
                      true,
                      true,
                      {"FR", "R"},
                      "RR",
                      "+A A=F -A +B B=R | +A A=R !B |"}),
    [](const ::testing::TestParamInfo<CompositeCase>& info) { return std::string(info.param.label); });

// seq [A, inner [B, L], C] where L asks `target` to restart on its first tick.
struct RestartFixture : ::testing::Test {
  // Declared before outer, so the leaves are destroyed before the log they point to.
  Log log;
  Blackboard bb;
  SequenceComposite outer{"outer"};
  // Borrowed pointers: outer owns inner, and inner owns the restarter.
  SequenceComposite* inner = nullptr;
  ScriptLeaf* restarter = nullptr;

  void build(bool restart_outer) {
    outer.make_child<ScriptLeaf>("A", "S", &log);
    inner = outer.make_child<SequenceComposite>("inner");
    inner->make_child<ScriptLeaf>("B", "S", &log);
    restarter = inner->make_child<ScriptLeaf>("L", "RS", &log);
    outer.make_child<ScriptLeaf>("C", "S", &log);
    Composite* target = restart_outer ? static_cast<Composite*>(&outer) : inner;
    // target is a local of build, so it is captured by value. Only the first tick asks for a
    // restart; asking on each one would keep the sequence from ever getting past L.
    restarter->on_tick = [target](size_t i) {
      if (i == 0) target->restart();
    };
  }
  std::string tick() {
    const char r = letter(outer.execute(nullptr, bb));
    // The bar goes in after the whole tick, so hooks run by a restart count as part of the tick
    // that asked for it.
    log.push_back("|");
    return std::string(1, r);
  }
};

TEST_F(RestartFixture, LeafRestartsAnAncestorTwoLevelsUp) {
  build(true);
  // L's own answer is running, and the restart leaves the outer answer at running as well; the new
  // pass waits for the next tick.
  EXPECT_EQ(tick(), "R");
  // The restart clears the whole path, not just the target: both the leaf and the sequence between
  // them have stopped.
  EXPECT_FALSE(restarter->is_running());
  EXPECT_FALSE(inner->is_running());
  EXPECT_EQ(tick(), "S");
  EXPECT_EQ(joined(log), "+A A=S -A +B B=S -B +L L=R !L | +A A=S -A +B B=S -B +L L=S -L +C C=S -C |");
}

TEST_F(RestartFixture, LeafRestartsItsOwnParent) {
  build(false);
  EXPECT_EQ(tick(), "R");
  EXPECT_EQ(tick(), "S");
  // The outer sequence keeps its place: only the inner one starts again.
  EXPECT_EQ(joined(log), "+A A=S -A +B B=S -B +L L=R !L | +B B=S -B +L L=S -L +C C=S -C |");
}

TEST(CompositeRestart, AskedBetweenTicksAbandonsTheRunningChildOnTheNextTick) {
  Log log;
  Blackboard bb;
  SequenceComposite seq;
  seq.make_child<ScriptLeaf>("A", "S", &log);
  seq.make_child<ScriptLeaf>("B", "R", &log);
  seq.execute(nullptr, bb);
  // The index of B, the child that answered running and would be resumed.
  EXPECT_EQ(seq.current_child(), 1);
  seq.restart();  // e.g. from a timeout callback
  seq.execute(nullptr, bb);
  EXPECT_EQ(joined(log), "+A A=S -A +B B=R !B +A A=S -A +B B=R");
}

// The answer of a decorator for one child answer, both as the letters used in the logs.
struct DecoratorCase {
  const char* kind;
  char child;  // 0: no child
  char expected;
};

void PrintTo(const DecoratorCase& c, std::ostream* os) { *os << c.kind << " over " << (c.child ? c.child : '-'); }

class Decorators : public ::testing::TestWithParam<DecoratorCase> {};

// A kind missing from the chain below would leave d null, so a new table entry needs its own line
// there.
TEST_P(Decorators, ChangeTheChildsAnswer) {
  const DecoratorCase& c = GetParam();
  std::unique_ptr<Decorator> d;
  const std::string kind = c.kind;
  if (kind == "invert") d = std::make_unique<InverterDecorator>();
  if (kind == "succeed") d = std::make_unique<AlwaysSucceedDecorator>();
  if (kind == "fail") d = std::make_unique<AlwaysFailDecorator>();
  Log log;
  // With child 0 nothing is added, which tests the decorator on its own.
  if (c.child) d->make_child<ScriptLeaf>("A", std::string(1, c.child), &log);
  Blackboard bb;
  EXPECT_EQ(letter(d->execute(nullptr, bb)), c.expected);
}

// Running passes through unchanged in all three kinds, since the child has not finished yet.
// Without a child, invert and fail answer F and succeed answers S.
INSTANTIATE_TEST_SUITE_P(Table, Decorators,
                         ::testing::Values(DecoratorCase{"invert", 'S', 'F'}, DecoratorCase{"invert", 'F', 'S'},
                                           DecoratorCase{"invert", 'R', 'R'}, DecoratorCase{"invert", 0, 'F'},
                                           DecoratorCase{"succeed", 'F', 'S'}, DecoratorCase{"succeed", 'R', 'R'},
                                           DecoratorCase{"succeed", 0, 'S'}, DecoratorCase{"fail", 'S', 'F'},
                                           DecoratorCase{"fail", 'R', 'R'}, DecoratorCase{"fail", 0, 'F'}));

}  // namespace

// Composites keep their children from one tick to the next: a change of children must
// still show at the next tick, and one made during a tick must not disturb it.
TEST(CompositeChildren, ChangesBetweenAndDuringTicksShowAtTheNextTick) {
  Log log;
  // This tree has no parent and no chosen actor, yet it ticks; only tick() drives it, as it is in
  // no scene.
  BehaviorTree bt;
  auto* seq = bt.make_root<SequenceComposite>();
  auto* a = seq->make_child<ScriptLeaf>("A", "S", &log);
  auto* b = seq->make_child<ScriptLeaf>("B", "S", &log);
  seq->make_child<Node>("NotALeaf");  // plain nodes under a composite are not its children
  bt.tick();
  EXPECT_EQ(joined(log), "+A A=S -A +B B=S -B");
  log.clear();

  // B now comes before A, and C joins at the end; the next log must show the new order without the
  // sequence being rebuilt.
  seq->move_child(b, 0);
  auto* c = seq->make_child<ScriptLeaf>("C", "S", &log);
  bt.tick();
  EXPECT_EQ(joined(log), "+B B=S -B +A A=S -A +C C=S -C");
  log.clear();

  // During a tick: a leaf adds a sibling and takes an earlier one away.
  std::unique_ptr<Node> kept;
  // B has already run when A makes the change, so this tick still shows B, A, C and no D. Keeping
  // the removed leaf in kept stops it from being destroyed in the middle of the tick.
  a->on_tick = [&](size_t) {
    seq->make_child<ScriptLeaf>("D", "S", &log);
    kept = seq->remove_child(b);
  };
  bt.tick();
  EXPECT_EQ(joined(log), "+B B=S -B +A A=S -A +C C=S -C");
  log.clear();
  // Without this, the next tick would add another D and try to remove B a second time.
  a->on_tick = nullptr;
  bt.tick();
  EXPECT_EQ(joined(log), "+A A=S -A +C C=S -C +D D=S -D");
  log.clear();

  // A decorator's child and the tree's root, swapped by hand.
  auto* inv = seq->make_child<InverterDecorator>();
  // E fails and the inverter turns that into success, so the sequence gets through to its end.
  inv->make_child<ScriptLeaf>("E", "F", &log);
  seq->remove_child(c).reset();
  bt.tick();
  EXPECT_EQ(joined(log), "+A A=S -A +D D=S -D +E E=F -E");
  log.clear();
  // Replaces the root through the plain node calls instead of set_root. old_root keeps the removed
  // sequence alive, and the tree must still notice that its child has changed.
  std::unique_ptr<Node> old_root = bt.remove_child(seq);
  bt.add_child(std::make_unique<ScriptLeaf>("Z", "S", &log));
  bt.tick();
  EXPECT_EQ(joined(log), "+Z Z=S -Z");
}
