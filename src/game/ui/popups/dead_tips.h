// The revive offer. When the hero's hit points reach zero and a store plugin is there, the
// battle scene may offer to watch a rewarded advert and come back to life, at most once a
// stage (the first stage included). The offer waits in a paused game; confirm asks the
// plugin for an advert, whose one answer (rewarded or not) closes it, and cancel closes it
// at once with no. An advert that never answers leaves the offer up until the player
// cancels or confirms again.
//
// The battle scene's side is one call: `bool revived = co_await tips->offer_revive(hero);`
// false means the run ends in defeat (no plugin, the stage's revive already used, refused).
#pragma once

#include "engine/core/task.h"
#include "engine/ecs/component.h"
#include "game/ui/popups/modal.h"

namespace eng {
class Button;
}

namespace kel {

class DeadTips : public Modal {
 public:
  DeadTips();

  // The passed-stage count when a revive was last granted. It starts below any count, so the
  // first stage has its offer too; it starts afresh with every battle scene.
  int stage = -1;
  // Closed: true when an advert earned its reward.
  eng::Signal<bool> dead_closed;

  // Whether a death now may be offered the revive.
  bool can_offer(int passed_stage) const;
  void shown();
  void on_confirm();
  void on_refuse();

  // The whole exchange: false at once when no offer can be made; otherwise the offer shows
  // over a paused game until answered, then hides and the game resumes; a granted revive
  // marks the stage and brings the hero back to its full (read) maximum.
  eng::Task<bool> offer_revive(eng::EntityId hero);
  // Hit points to the hero's maximum as read with its percentage companion; false when the
  // hero has no attributes.
  static bool revive(eng::EntityId hero);

  eng::Button* confirm_button() const { return confirm_; }
  eng::Button* cancel_button() const { return cancel_; }

  void _ready() override;

 private:
  eng::Button* confirm_ = nullptr;
  eng::Button* cancel_ = nullptr;
};

// The offer in an interface layer of its own under `parent`, running while the game is
// paused and blocking what lies below while it shows.
DeadTips* add_dead_tips(eng::Node* parent, int layer = 45);

}  // namespace kel
