// Auras of granted attributes: the dodge and speed auras that some grants show under their
// fighter for the buff's lifetime, and the five-force glow of the random grant, tinted by
// the attribute it drew. Placeholder drawing: a ring around the fighter, one colour a kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "game/combat/heal_effect.h"

namespace kel {

class AuraEffect : public FollowEffect {
 public:
  enum class Kind { dodge, speed, five_force };
  static constexpr double kRadius = 70.0;

  explicit AuraEffect(Kind kind);
  Kind kind() const { return kind_; }
  eng::Color tint = eng::colors::white;
  void _draw(eng::Canvas& canvas) override;

 private:
  Kind kind_;
};

// The aura named by a buff's `param` `aura` ("dodge" or "speed"); nothing for another name.
std::optional<AuraEffect::Kind> aura_kind(std::string_view name);
// The five-force tint of a drawn attribute (white for the attributes it does not tint).
eng::Color five_force_tint(std::string_view attr_name);

// An aura on a fighter: dodge and speed under the fighters, the five-force glow on the
// effect layer. Nothing without the layer or the target, or for a lifetime of 0 or less.
AuraEffect* spawn_aura(eng::Node* target, AuraEffect::Kind kind, double seconds, eng::Color tint = eng::colors::white);

}  // namespace kel
