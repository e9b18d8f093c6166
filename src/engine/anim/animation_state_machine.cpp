/*
 * Decides which named state is current and has the animation player play that state's animation.
 * Changes come from requests (travel, start), from the player's end signals and from a check each
 * frame, and they all go through enter(), which records the previous state and emits the change. A
 * travel request becomes a list of states in path_, followed as far as the switch modes allow;
 * automatic transitions are considered once that list is empty. Requests made while inactive wait
 * in pending_.
 */
#include "engine/anim/animation_state_machine.h"

#include <deque>
#include <map>

#include "engine/core/log.h"

namespace eng {
namespace {
// Chains of immediate transitions longer than this are a loop in the graph.
constexpr int kMaxHops = 32;
}  // namespace

void AnimationStateMachine::set_animation_player(AnimationPlayer* player) {
  player_ = NodeRef<AnimationPlayer>(player);
  finished_conn_ = {};
  looped_conn_ = {};
  if (!player) return;
  finished_conn_ = player->animation_finished.connect(this, [this](std::string name) { on_animation_end(name); });
  // A completed loop is handled like a finish, so an AtEnd transition can also leave a looping
  // animation when a pass closes.
  looped_conn_ = player->animation_looped.connect(this, [this](std::string name) { on_animation_end(name); });
}

void AnimationStateMachine::add_state(const std::string& name, const std::string& animation) {
  State s;
  s.name = name;
  s.points.push_back({Vec2{}, animation});
  // A state of the same name is replaced in its place, so its rank in states_ is kept, which
  // matters because the first one is the fallback start. Its blend position returns to the
  // default, and the current playback is not touched.
  if (State* old = find(name)) {
    *old = std::move(s);
  } else {
    states_.push_back(std::move(s));
  }
}

void AnimationStateMachine::add_blend_space_1d(const std::string& name,
                                               std::vector<std::pair<double, std::string>> points) {
  State s;
  s.name = name;
  s.kind = 1;
  // One-dimensional points lie on the x axis, so both kinds of blend space share the same distance
  // search.
  for (auto& [x, anim] : points) s.points.push_back({Vec2{x, 0}, anim});
  if (State* old = find(name)) {
    *old = std::move(s);
  } else {
    states_.push_back(std::move(s));
  }
}

void AnimationStateMachine::add_blend_space_2d(const std::string& name,
                                               std::vector<std::pair<Vec2, std::string>> points) {
  State s;
  s.name = name;
  s.kind = 2;
  s.points = std::move(points);
  if (State* old = find(name)) {
    *old = std::move(s);
  } else {
    states_.push_back(std::move(s));
  }
}

void AnimationStateMachine::add_transition(const std::string& from, const std::string& to, SwitchMode mode,
                                           bool auto_advance, std::function<bool()> condition) {
  transitions_.push_back(Transition{from, to, mode, auto_advance, std::move(condition)});
}

AnimationStateMachine::State* AnimationStateMachine::find(const std::string& name) {
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const AnimationStateMachine::State* AnimationStateMachine::find(const std::string& name) const {
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string AnimationStateMachine::animation_of(const State& s) const {
  if (s.points.empty()) return {};
  if (s.kind == 0) return s.points.front().second;
  Vec2 b = s.kind == 1 ? Vec2{s.blend.x, 0} : s.blend;
  const std::string* best = &s.points.front().second;
  double best_d = s.points.front().first.distance_squared_to(b);
  for (auto& [p, anim] : s.points) {
    double d = p.distance_squared_to(b);
    if (d < best_d) {
      best_d = d;
      best = &anim;
    }
  }
  return *best;
}

void AnimationStateMachine::set_blend_position(const std::string& state, Vec2 position) {
  State* s = find(state);
  if (!s) {
    warn_unknown(state);
    return;
  }
  // Stored even when the state is not current, as enter() reads it to choose the animation.
  s->blend = position;
  if (state != current_ || !active_) return;
  std::string anim = animation_of(*s);
  // Moving the blend within reach of the same point must not restart its animation.
  if (anim == playing_anim_) return;
  // The facing changed: the other side's animation takes over from its start.
  playing_anim_ = anim;
  if (AnimationPlayer* p = player_.get()) {
    p->stop();
    p->play(anim);
  }
}

Vec2 AnimationStateMachine::get_blend_position(const std::string& state) const {
  const State* s = find(state);
  return s ? s->blend : Vec2{};
}

std::string AnimationStateMachine::get_current_animation() const {
  const State* s = find(current_);
  return s ? animation_of(*s) : std::string{};
}

std::string AnimationStateMachine::resolve(const Transition& t, const std::string& came_from) const {
  return t.to == PREVIOUS ? came_from : t.to;
}

const AnimationStateMachine::Transition* AnimationStateMachine::transition_between(const std::string& from,
                                                                                   const std::string& to) const {
  // The previous state is known just for the current one; from elsewhere PREVIOUS resolves to an
  // empty name.
  const std::string& came = from == current_ ? came_from_ : std::string{};
  for (auto& t : transitions_) {
    // The first match in the order added wins, and its condition is not consulted, so travel can
    // use a transition whose condition is false.
    if (t.from == from && resolve(t, came) == to) return &t;
  }
  return nullptr;
}

void AnimationStateMachine::warn_unknown(const std::string& name) {
  if (warned_.insert(name).second) {
    log_warning(cat("AnimationStateMachine '", this->name(), "': no state named '", name, "'"));
  }
}

void AnimationStateMachine::enter(const std::string& state) {
  const State* s = find(state);
  if (!s) return;
  std::string from = current_;
  // Re-entering the current state keeps the old previous state, so PREVIOUS does not come to point
  // at the state itself.
  if (state != current_) came_from_ = current_;
  current_ = state;
  playing_anim_ = animation_of(*s);
  if (AnimationPlayer* p = player_.get(); p && !playing_anim_.empty()) {
    // A state always starts its animation afresh, even one the last state also played.
    p->stop();
    // The stop is what restarts it, since play() on a running animation would just change its
    // speed; it also empties the player's queue.
    p->play(playing_anim_);
  }
  // Comes after all fields are set, so a listener may ask for another state; re-entering the same
  // state emits nothing.
  if (from != state) state_changed.emit(from, state);
}

bool AnimationStateMachine::current_animation_done() const {
  AnimationPlayer* p = player_.get();
  // A missing player, or one playing something else, counts as done, so an AtEnd step cannot wait
  // for an end that will not be reported for this state.
  return !p || !p->is_playing() || p->assigned_animation() != playing_anim_;
}

void AnimationStateMachine::follow_path() {
  for (int hop = 0; hop < kMaxHops && !path_.empty(); ++hop) {
    // Looked up again at each hop, because the transitions may have changed since the path was
    // made; a missing link drops the rest of the path.
    const Transition* t = transition_between(current_, path_.front());
    if (!t) {
      path_.clear();
      break;
    }
    // The path stays as it is, and the end signal or a later frame takes it up again. Automatic
    // transitions are held back meanwhile.
    if (t->mode == SwitchMode::AtEnd && !current_animation_done()) return;
    std::string next = path_.front();
    // Removed before entering, so a listener that travels from the state signal replaces a path
    // that is already up to date.
    path_.erase(path_.begin());
    enter(next);
  }
  if (path_.empty()) follow_immediate_autos();
}

void AnimationStateMachine::follow_immediate_autos() {
  for (int hop = 0; hop < kMaxHops; ++hop) {
    const Transition* take = nullptr;
    for (auto& t : transitions_) {
      // The first transition in the order added whose condition holds is taken, then the search
      // begins again from the new state. The hop limit ends a cycle such as A to B to A for this
      // call.
      if (t.from == current_ && t.auto_advance && t.mode == SwitchMode::Immediate && (!t.condition || t.condition()) &&
          find(resolve(t, came_from_))) {
        take = &t;
        break;
      }
    }
    if (!take) return;
    enter(resolve(*take, came_from_));
  }
}

void AnimationStateMachine::on_animation_end(const std::string& animation) {
  // Ends of animations that do not belong to the current state are ignored.
  if (!active_ || current_.empty() || animation != playing_anim_) return;
  if (!path_.empty()) {
    // The animation has ended, so the waiting step is taken whatever its mode; follow_path then
    // goes on through any immediate ones.
    if (transition_between(current_, path_.front())) {
      std::string next = path_.front();
      path_.erase(path_.begin());
      enter(next);
      follow_path();
      return;
    }
    path_.clear();
  }
  // Reached when no path step was taken: the first automatic AtEnd transition whose condition
  // holds and whose target exists is used.
  for (auto& t : transitions_) {
    if (t.from != current_ || !t.auto_advance || t.mode != SwitchMode::AtEnd) continue;
    if (t.condition && !t.condition()) continue;
    std::string to = resolve(t, came_from_);
    if (!find(to)) continue;
    enter(to);
    follow_immediate_autos();
    return;
  }
}

void AnimationStateMachine::travel(const std::string& state) {
  if (!find(state)) {
    warn_unknown(state);
    return;
  }
  if (!active_) {
    // A later request replaces an earlier one, so just the last is carried out on activation.
    pending_ = state;
    return;
  }
  if (current_.empty()) {
    path_.clear();
    enter(state);
    follow_immediate_autos();
    return;
  }
  if (state == current_) {
    // Being there already cancels a journey under way, without restarting the animation.
    path_.clear();
    return;
  }
  // Shortest chain by breadth-first search; PREVIOUS resolves along the chain.
  std::map<std::string, std::string> parent;
  std::deque<std::string> open{current_};
  // parent records how each state was reached and also marks it as visited, so cycles in the graph
  // end.
  parent[current_] = "";
  bool found = false;
  while (!open.empty() && !found) {
    std::string at = open.front();
    open.pop_front();
    // Along the chain, the state before this one is the one it was reached from, which matches
    // what came_from_ will hold when the path is followed.
    const std::string came = at == current_ ? came_from_ : parent[at];
    for (auto& t : transitions_) {
      if (t.from != at) continue;
      std::string to = resolve(t, came);
      if (to.empty() || !find(to) || parent.count(to)) continue;
      parent[to] = at;
      // States are opened in order of distance, so the first time the target turns up is by a
      // chain with the fewest hops. With A to B, B to C and A to C, travelling from A to C takes
      // the direct one.
      if (to == state) {
        found = true;
        break;
      }
      open.push_back(to);
    }
  }
  path_.clear();
  if (!found) {
    // With no chain to it, the state is entered directly, without waiting for the current
    // animation.
    enter(state);
    follow_immediate_autos();
    return;
  }
  // Walks back from the target and puts each state in front: if D came from C, C from B and B from
  // the current A, the path is B, C, D.
  for (std::string at = state; at != current_; at = parent[at]) path_.insert(path_.begin(), at);
  follow_path();
}

void AnimationStateMachine::start(const std::string& state) {
  if (!find(state)) {
    warn_unknown(state);
    return;
  }
  // Unlike travel, start searches for no route: any journey is dropped and, when active, the state
  // is entered at once.
  path_.clear();
  if (!active_) {
    pending_ = state;
    return;
  }
  enter(state);
  follow_immediate_autos();
}

void AnimationStateMachine::set_active(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (!active_) return;
  if (!pending_.empty()) {
    std::string p = std::move(pending_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly; otherwise the
    // request could be seen again.
    pending_.clear();
    travel(p);
  } else if (current_.empty()) {
    // Before the node is ready nothing starts here, and its own _ready or _process does it later.
    if (is_ready()) _ready();
  } else if (const State* s = find(current_)) {
    // A blend position changed meanwhile.
    std::string anim = animation_of(*s);
    if (anim != playing_anim_) {
      playing_anim_ = anim;
      if (AnimationPlayer* p = player_.get()) {
        p->stop();
        p->play(anim);
      }
    }
  }
}

void AnimationStateMachine::_ready() {
  // Also called from set_active and _process, so it does nothing once a state is current.
  if (!active_ || !current_.empty()) return;
  if (!pending_.empty()) {
    std::string p = std::move(pending_);
    pending_.clear();
    travel(p);
    return;
  }
  // After a pending request comes the configured start state, then the first state added. A
  // configured name that matches no state leaves current_ empty, and the next frame tries again.
  std::string s = !start_state_.empty() ? start_state_ : (states_.empty() ? std::string{} : states_.front().name);
  if (s.empty()) return;
  enter(s);
  follow_immediate_autos();
}

void AnimationStateMachine::_process(double) {
  if (!active_) return;
  if (current_.empty()) {
    // Built before its states were added: start now.
    _ready();
    return;
  }
  if (!path_.empty()) {
    follow_path();
  } else {
    // Conditions are polled each frame for immediate transitions; automatic AtEnd ones are taken
    // from the player's end signals instead.
    follow_immediate_autos();
  }
}

}  // namespace eng
