// The autoplay pilot of kelvaron-sim: sets a run up in the run set-up wizard and plays it
// through the normal input actions. In the wizard it presses one key action a frame toward
// the wished hero, weapon, chapter and difficulty and confirms each step; what the career
// keeps locked falls back to the first open one (the wizard would refuse it). In a stage it moves away from the nearest monsters (and off the walls),
// toward coins lying close. At a settlement it takes the first level-up card while points
// remain; in the rest it talks to the armory trader once (buying the shop's offers it can
// afford, left to right, before closing the shop), to the gambler once when it came (taking
// the first bounty it can afford) and once to each gamble character standing there (the
// beggar's poke, the demon's first offer, the wheel's lowest stake), waiting for its answer;
// it opens the boxes, takes the items they and the characters throw (wearing each when it
// can, else selling it), and then walks into the leftmost gate. A bounty payout is
// confirmed; other popups but the run's settlement panel are closed.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "sim_options.h"

namespace kel {
class CharacterSelection;
class DreamScape;
class DropedItem;
class RestCharacter;
class RestNpc;
class Runtime;
class UpgradeModal;
enum class ShownType : int;
}  // namespace kel

namespace sim {

// What the pilot asks of the wizard (an empty weapon: the hero's first).
struct SetUpWish {
  std::string hero = "1001";
  std::string weapon;
  int chapter = 1;
  int difficulty = 1;
};

class AutoPilot {
 public:
  // Presses stop after this many in the wizard (a wizard that never starts is a fault).
  static constexpr int kMaxSetUpPresses = 200;
  // Monsters nearer than this push the hero away; coins nearer than this pull it.
  static constexpr double kThreatRadius = 650.0;
  static constexpr double kCoinRadius = 500.0;
  // How much of the flight goes around the crowd rather than straight away.
  static constexpr double kCircle = 0.8;
  // How close the hero must stand to hold a box's prompt.
  static constexpr double kBoxReach = 70.0;
  // Seconds a press may go unanswered (no gold, no spins left) before the pilot moves on.
  static constexpr double kTalkPatience = 0.5;
  // Seconds of rest before it gives up on a box and takes the gate.
  static constexpr double kRestLimit = 12.0;
  static constexpr double kDeepHealth = 1e9;
  // How long an open popup shows before the pilot answers it.
  static constexpr double kReadSeconds = 0.5;

  // One wizard action a frame (a press, then its release the next frame).
  void set_up(kel::Runtime& rt, kel::CharacterSelection& wizard, const SetUpWish& wish);
  int set_up_presses() const { return set_up_presses_; }

  // One decision per frame, injected as move and interaction actions.
  void step(kel::Runtime& rt, kel::DreamScape& scene, double delta);
  // Refills the hero's hit points (a timing run plays on whatever hits it).
  void keep_alive(kel::DreamScape& scene);

  // What the run's popups took from the pilot.
  using Purchase = sim::Purchase;
  struct Tally {
    int cards = 0;  // level-up cards taken
    int bought = 0;
    int worn = 0;
    int sold = 0;
    std::vector<Purchase> purchases;
    int bounties = 0;  // bounties accepted
    int payouts = 0;   // bounty payouts confirmed
    int talks = 0;  // presses the gamble characters answered
  };
  const Tally& tally() const { return tally_; }

 private:
  eng::Vec2 fight_direction(kel::DreamScape& scene) const;
  eng::Vec2 rest_direction(kel::Runtime& rt, kel::DreamScape& scene, double delta);
  void press_move(kel::Runtime& rt, eng::Vec2 dir);
  // Toward a prompt `to` away; within reach, stands and holds it.
  eng::Vec2 reach_and_hold(kel::Runtime& rt, eng::Vec2 to);
  // One answer to the open popup.
  void answer_popup(kel::Runtime& rt, kel::DreamScape& scene, kel::UpgradeModal& host);
  void buy_what_it_can(kel::Runtime& rt, kel::UpgradeModal& host);
  void take_a_bounty(kel::UpgradeModal& host);
  // The nearest item a box threw that still lies in the current room, or null.
  kel::DropedItem* nearest_item(kel::Runtime& rt, eng::Vec2 from) const;
  void hold_focus(kel::Runtime& rt, bool hold);
  // The next character of this rest not yet talked to, and the choice the pilot takes there.
  kel::RestNpc* next_character(kel::DreamScape& scene) const;
  static int talk_choice(const kel::RestNpc& npc);
  // Toward the character's choice; presses it once, then waits while it answers.
  eng::Vec2 talk_to(kel::Runtime& rt, kel::RestNpc& npc, eng::Vec2 from, double delta);

  std::string set_up_release_;
  int set_up_presses_ = 0;
  eng::Vec2 last_dir_{};
  bool holding_ = false;
  double rest_time_ = 0.0;
  // Each character of a rest is talked to once.
  std::vector<const kel::RestCharacter*> talked_;
  bool talked_to(const kel::RestCharacter* c) const {
    return std::find(talked_.begin(), talked_.end(), c) != talked_.end();
  }
  const kel::RestNpc* answering_ = nullptr;  // the character whose answer runs
  double press_time_ = 0.0;
  bool answered_ = false;
  double popup_time_ = 0.0;
  kel::ShownType reading_{};
  Tally tally_;
};

}  // namespace sim
