/*
 * Chooses where a monster heads, mostly by handing new targets to its navigation agent. init()
 * ties the logic to the monster and its player and adds an idle timer, which MoveKeepRange starts
 * to refresh its target. The roaming logics wait in before_movement() until the agent's path is
 * finished and only then pick the next point. get_movement() is the direct way, a vector whose
 * length the monster normalizes away.
 */
#include "game/enemies/behaviors/moving_logic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/timer.h"
#include "engine/nav/navigation_agent_2d.h"
#include "game/enemies/enemy.h"

namespace kel {

namespace {

int64_t whole(double v) { return static_cast<int64_t>(v); }

// keep ± a whole number up to the randomisation.
int draw_actual(double keep, double randomization) {
  // The absolute value keeps the range in order for a negative setting: 300 with 100 or -100 gives
  // 200 to 400.
  const int64_t r = whole(std::abs(randomization));
  return static_cast<int>(whole(keep) + eng::global_rng().randi_range(-r, r));
}

}  // namespace

MovingLogic::~MovingLogic() = default;

void MovingLogic::init(Enemy* p) {
  parent = p;
  player_ref = p ? p->player : eng::NodeRef<FighterBase>();
  // Without a monster the timer reference stays empty, and pausing, resuming and destroying do
  // nothing.
  if (!p) return;
  auto* t = p->make_child<eng::Timer>("MoveLogicTimer");
  // Idle until a logic starts it: off both walks meanwhile.
  t->set_process(false);
  t->set_physics_process(false);
  timer = eng::NodeRef<eng::Timer>(t);
}

void MovingLogic::destroy() {
  if (eng::Timer* t = timer.get()) t->queue_free();
  timer = {};
}

void MovingLogic::pause_timer() {
  if (eng::Timer* t = timer.get()) t->set_paused(true);
}

void MovingLogic::resume_timer() {
  if (eng::Timer* t = timer.get()) t->set_paused(false);
}

eng::Vec2 MovingLogic::player_position() const {
  if (FighterBase* p = player_ref.get()) return p->global_position();
  // The monster's own spot makes the way to the player zero, and lets MoveAroundRange roam around
  // the monster itself.
  return parent ? parent->global_position() : eng::Vec2{};
}

eng::Vec2 MovingLogic::get_movement() {
  if (!parent || !player_ref.valid()) return {};
  const eng::Vec2 to_player = player_position() - parent->global_position();
  if (vectors_approx_equal(parent->global_position(), player_position(), EQUALITY_PRECISION * 2)) return {};
  return to_player;
}

bool MovingLogic::vectors_approx_equal(eng::Vec2 a, eng::Vec2 b, double precision) {
  return a.distance_to(b) <= precision;
}

bool MovingLogic::is_between(double number, double min_value, double max_value, bool including) {
  // Cutting the fractions widens the upper end: with 0 and 300, a distance of 300.9 counts as 300
  // and is inside. The exclusive form accepts 1 to 299.
  const int64_t n = whole(number);
  const int64_t lo = whole(min_value);
  const int64_t hi = whole(max_value);
  return including ? (n >= lo && n <= hi) : (n > lo && n < hi);
}

// --- MoveAroundRange

void MoveAroundRange::init(Enemy* p) {
  MovingLogic::init(p);
  _actual = draw_actual(keep_range, range_randomization);
}

void MoveAroundRange::before_movement() {
  eng::NavigationAgent2D* agent = parent ? parent->navigation_agent() : nullptr;
  if (!agent || !agent->is_navigation_finished()) return;
  // The draw can be negative, for example -50 from a range of 50 with a randomization of 100; the
  // absolute value keeps the offsets below in order.
  const int64_t a = std::abs(static_cast<int64_t>(_actual));
  eng::Rng& rng = eng::global_rng();
  const eng::Vec2 p = player_position();
  const double dx = static_cast<double>(rng.randi_range(-a, a));
  const double dy = static_cast<double>(rng.randi_range(-a, a));
  // With the player at x 100, an offset of -200 and a lower bound of 50, the target x is -100 and
  // is clamped to 50. std::clamp requires that _min_pos is not above _max_pos on either axis.
  _current_target = {std::clamp(p.x + dx, parent->_min_pos.x, parent->_max_pos.x),
                     std::clamp(p.y + dy, parent->_min_pos.y, parent->_max_pos.y)};
  parent->update_target_position(_current_target);
}

// --- MoveIdle

void MoveIdle::init(Enemy* p) {
  MovingLogic::init(p);
  // Otherwise the monster would take its direction from the agent and not ask get_movement().
  if (p) p->auto_navigation = false;
}

// --- MoveKeepRange

void MoveKeepRange::init(Enemy* p) {
  MovingLogic::init(p);
  _actual = draw_actual(keep_min_range, range_randomization);
  // For _actual 300 the offset is about (212, 212).
  _distance_from_player = eng::Vec2{1, 1}.normalized() * static_cast<double>(_actual);
  if (eng::Timer* t = timer.get()) {
    // MovingLogic::init() took the timer off the process walk; it has to be back on to count.
    t->set_process(true);
    t->set_wait_time(kRetarget);
    // The callback uses this logic, while the timer is the monster's child; destroy() ends the
    // timer when the logic goes first.
    t->timeout.connect(t, [this] { retarget(); });
    t->start();
  }
}

void MoveKeepRange::retarget() {
  if (!parent || !player_ref.valid()) return;
  target = player_position() + _distance_from_player;
  parent->update_target_position(target);
}

eng::Vec2 MoveKeepRange::get_movement() {
  eng::log_info(">do not use this function!!!");
  if (!parent) return {};
  // With allow_within, a monster already this close stays put instead of walking to the offset
  // point.
  if (allow_within && player_ref.valid() &&
      is_between(parent->global_position().distance_to(player_position()), 0, keep_min_range)) {
    return {};
  }
  if (vectors_approx_equal(target, parent->global_position(), EQUALITY_PRECISION)) return {};
  eng::NavigationAgent2D* agent = parent->navigation_agent();
  if (!agent) return {};
  return agent->get_next_path_position() - parent->global_position();
}

// --- RandomMovement

void RandomMovement::before_movement() {
  eng::NavigationAgent2D* agent = parent ? parent->navigation_agent() : nullptr;
  if (!agent || !agent->is_navigation_finished()) return;
  eng::Rng& rng = eng::global_rng();
  // The ends are sorted first, so swapped bounds still give a valid range.
  const auto x = static_cast<double>(
      rng.randi_range(whole(std::min(parent->_min_pos.x, parent->_max_pos.x)), whole(std::max(parent->_min_pos.x, parent->_max_pos.x))));
  const auto y = static_cast<double>(
      rng.randi_range(whole(std::min(parent->_min_pos.y, parent->_max_pos.y)), whole(std::max(parent->_min_pos.y, parent->_max_pos.y))));
  _target = {x, y};
  parent->update_target_position(_target);
}

// --- Move2Target

void Move2Target::before_movement() {
  eng::NavigationAgent2D* agent = parent ? parent->navigation_agent() : nullptr;
  // Calling an empty std::function would throw, so no callback means nothing to do.
  if (!agent || !agent->is_navigation_finished() || !callback) return;
  // The callback may replace this logic: run a copy.
  std::function<void()> fn = callback;
  fn();
}

}  // namespace kel
