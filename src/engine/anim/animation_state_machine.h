// A state machine over an AnimationPlayer, like an animation tree with a state-machine
// root. Each state plays one animation, or is a blend space (1D or 2D) whose points name
// animations; the game sets the blend position and the state plays the animation of the
// point nearest to it (ties go to the point added first). That is all facing needs: two
// points, -1 and 1, for the two sides.
//
// travel(state) goes along the shortest chain of transitions from the current state.
// Immediate transitions are taken at once; at-end transitions wait for the end of the
// current animation (the end of a pass for a looping one). Without a chain it switches
// directly. Auto-advance transitions are taken on their own: at-end ones when the current
// animation ends, immediate ones as soon as their condition holds. A transition may lead
// to PREVIOUS, the state that was current before the one it leaves, so "attack" can
// return to whatever was playing.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace eng {

class AnimationStateMachine : public Node {
 public:
  enum class SwitchMode { Immediate, AtEnd };
  // Target name standing for the state before the transition's source.
  static inline const std::string PREVIOUS = "@previous";

  struct Transition {
    std::string from;
    std::string to;
    SwitchMode mode = SwitchMode::Immediate;
    bool auto_advance = false;
    std::function<bool()> condition;  // auto-advance only while it holds (empty: always)
  };

  using Node::Node;

  void set_animation_player(AnimationPlayer* player);
  AnimationPlayer* animation_player() const { return player_.get(); }

  // --- states (the first one added is the start state unless set otherwise)
  void add_state(const std::string& name, const std::string& animation);
  void add_blend_space_1d(const std::string& name, std::vector<std::pair<double, std::string>> points);
  void add_blend_space_2d(const std::string& name, std::vector<std::pair<Vec2, std::string>> points);
  bool has_state(const std::string& name) const { return find(name) != nullptr; }
  void set_start_state(const std::string& name) { start_state_ = name; }
  void add_transition(const std::string& from, const std::string& to, SwitchMode mode = SwitchMode::Immediate,
                      bool auto_advance = false, std::function<bool()> condition = {});

  void set_blend_position(const std::string& state, Vec2 position);
  void set_blend_position(const std::string& state, double position) { set_blend_position(state, Vec2{position, 0}); }
  Vec2 get_blend_position(const std::string& state) const;

  // --- playback
  // Inactive, it drives nothing; travels made meanwhile are applied on activation.
  void set_active(bool active);
  bool is_active() const { return active_; }
  void travel(const std::string& state);
  // Switches now, ignoring transitions.
  void start(const std::string& state);
  const std::string& get_current_node() const { return current_; }
  // The animation the current state plays (by its blend position).
  std::string get_current_animation() const;
  // States still to go through on the way to the travel target.
  const std::vector<std::string>& get_travel_path() const { return path_; }

  Signal<std::string, std::string> state_changed;  // from, to

  void _ready() override;
  void _process(double delta) override;

 private:
  struct State {
    std::string name;
    int kind = 0;  // 0 single, 1 blend 1D, 2 blend 2D
    std::vector<std::pair<Vec2, std::string>> points;
    Vec2 blend;
  };
  State* find(const std::string& name);
  const State* find(const std::string& name) const;
  std::string animation_of(const State& s) const;
  std::string resolve(const Transition& t, const std::string& came_from) const;
  const Transition* transition_between(const std::string& from, const std::string& to) const;
  void enter(const std::string& state);
  void follow_path();
  void follow_immediate_autos();
  void on_animation_end(const std::string& animation);
  bool current_animation_done() const;
  void warn_unknown(const std::string& name);

  NodeRef<AnimationPlayer> player_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::string start_state_;
  std::string current_;
  std::string came_from_;
  std::string playing_anim_;
  std::string pending_;  // travel target recorded while inactive
  std::vector<std::string> path_;
  std::set<std::string> warned_;
  ScopedConnection finished_conn_;
  ScopedConnection looped_conn_;
  bool active_ = true;
};

}  // namespace eng
