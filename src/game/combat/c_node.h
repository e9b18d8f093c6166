// The key under which an entity files its scene node. Every node that becomes a component
// answers to it, so asking an entity for C_Node gives the fighter, weapon, projectile or
// effect node itself.
#pragma once

#include <string_view>

#include "engine/ecs/component.h"

namespace kel {

struct C_Node {
  static constexpr std::string_view COMPONENT_TYPE = eng::NodeComponent::COMPONENT_TYPE;
};

}  // namespace kel
