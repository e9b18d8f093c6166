#include "game/combat/regen_sys.h"

#include <cmath>

#include "game/combat/c_role_attr.h"
#include "game/combat/combat_context.h"

namespace kel {

namespace {

constexpr eng::Nanos kHpStep = 1'000'000'000;
constexpr eng::Nanos kSheildStep = 200'000'000;
constexpr eng::Nanos kQuiet = 5'000'000'000;

bool is_monster(const eng::Entity& e) {
  eng::Node* n = e.node();
  return n && combat::in_group(*n, "ENEMY");
}

// The hit-point step asks the node and leaves the answer on the component for the shield
// step, which runs after every hit-point step of the frame and takes it instead of asking
// again (a fighter it finds unasked, one that joined during the frame, it asks itself). The
// answer is written only when it changes, so the passes leave the component's line clean.
bool skipped_for_hp(const eng::Entity& e, C_RoleAttr& attr) {
  const bool monster = is_monster(e);
  const C_RoleAttr::RegenSeen seen = monster ? C_RoleAttr::RegenSeen::monster : C_RoleAttr::RegenSeen::fighter;
  if (attr.regen_seen() != seen) attr.regen_seen() = seen;
  return monster || !combat::battle_on();
}

bool skipped_for_sheild(const eng::Entity& e, C_RoleAttr& attr) {
  const C_RoleAttr::RegenSeen seen = attr.regen_seen();
  const bool monster = seen == C_RoleAttr::RegenSeen::none ? is_monster(e) : seen == C_RoleAttr::RegenSeen::monster;
  return monster || !combat::battle_on();
}

}  // namespace

void hp_regen_step(eng::Entity& e, C_RoleAttr& attr, double delta) {
  if (skipped_for_hp(e, attr)) return;
  eng::Nanos& sum = attr.hp_delta_ns();
  sum += std::llround(delta * 1e9);
  if (sum <= kHpStep) return;
  sum -= kHpStep;
  const double amount = attr.get_attr(Attr::regeneration);
  if (amount <= 0) return;
  attr.hp_add(amount, e.id());
}

void sheild_regen_step(eng::Entity& e, C_RoleAttr& attr, double delta) {
  if (skipped_for_sheild(e, attr)) return;
  const eng::Nanos d = std::llround(delta * 1e9);
  attr.sheild_delta_ns() += d;
  attr.no_hurt_ns() += d;
  // The step waits for the quiet time, so the time gathered meanwhile is worked off one
  // step per frame afterwards: the shield comes back in a burst.
  if (attr.sheild_delta_ns() <= kSheildStep || attr.no_hurt_ns() <= kQuiet) return;
  attr.sheild_delta_ns() -= kSheildStep;
  const double amount = attr.get_attr(Attr::sheild_regeneration);
  if (amount <= 0 || attr.sheild() >= attr.get_attr(Attr::max_sheild)) return;
  attr.sheild_add(amount, e.id());
}

}  // namespace kel
