// A monster that has a row in the monster table but no scene of its own yet: bosses, mid
// bosses and kinds still to come. It is the skeletal enemy base chasing the hero with its
// row's numbers, drawn larger for a boss, so that every group of a level spawns. A monster
// of the "boss" type raises the final-boss event when it dies, as a boss would, and so
// ends its level.
#pragma once

#include <cstdint>
#include <memory>

#include "game/enemies/enemy_base.h"

namespace kel {

class RowMonster : public EnemyBase {
 public:
  explicit RowMonster(std::string name = "RowMonster");

  // The stand-in of a monster id (its look by its type: elites and bosses are bigger).
  static std::unique_ptr<RowMonster> build(std::int64_t id, const std::string& monster_type);

  bool is_boss() const { return _args.monster_type == "boss"; }
  void destroy() override;
};

}  // namespace kel
