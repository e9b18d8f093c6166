// Every known handler slot is either registered by a family or waits on the "not yet built"
// list, never both, so the list can only shrink as families are written.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/node.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_weapon.h"
#include "game/handlers/handler_families.h"

using namespace kel;

namespace {

// The registry is asked by receiver type, so the runtime value has to pick the template argument
// here. Pass a single receiver: a combined mask matches no case and gives false.
bool registered(const HandlerRegistry& reg, std::string_view name, HandlerReceiver on) {
  switch (on) {
    case kOnRoleAttr:
      return reg.has<C_RoleAttr>(name);
    case kOnWeapon:
      return reg.has<C_Weapon>(name);
    case kOnProjectile:
      return reg.has<eng::Node>(name);
  }
  return false;
}

TEST(HandlerListTest, EveryKnownSlotIsRegisteredOrWaitsOnTheListButNotBoth) {
  HandlerRegistry reg;
  register_builtin_handlers(reg);
  // Keyed by name and receiver together, since one handler can be built for one receiver and still
  // wait for another.
  std::set<std::pair<std::string, int>> waiting;
  for (const HandlerSlot& s : handlers_not_yet_built()) {
    EXPECT_TRUE(waiting.emplace(std::string(s.name), s.on).second) << s.name << " is listed twice";
    const HandlerInfo* info = find_handler(s.name);
    // Has to stop the test on failure, because the next check dereferences info.
    ASSERT_NE(info, nullptr) << s.name << " is not a known handler";
    EXPECT_TRUE(info->receivers & s.on) << s.name << " cannot run on that receiver at all";
    EXPECT_FALSE(registered(reg, s.name, s.on)) << s.name << " is built now: take it off the list";
  }
  // The reverse direction: a handler whose mask holds two receivers is checked twice, so being
  // registered on role attributes does not excuse an unlisted weapon slot.
  for (const HandlerInfo& h : kHandlers) {
    for (HandlerReceiver on : {kOnRoleAttr, kOnWeapon, kOnProjectile}) {
      if (!(h.receivers & on)) continue;
      const bool listed = waiting.count({std::string(h.name), on}) > 0;
      EXPECT_TRUE(registered(reg, h.name, on) || listed) << h.name << " is neither registered nor listed";
    }
  }
}

TEST(HandlerListTest, ANameOutsideTheKnownListIsRefused) {
  HandlerRegistry reg;
  EXPECT_FALSE(reg.add_role("no_such_handler", [](C_RoleAttr&, const HandlerCall&) { return HandlerResult{}; }));
  // The refused add must also leave no entry behind, not just return false.
  EXPECT_FALSE(reg.has_role("no_such_handler"));
}

}  // namespace
