// Components: game records filed on an entity under a text key (the class's
// COMPONENT_TYPE, e.g. "C_RoleAttr"). Every key text gets a small integer index, the same
// in every registry of the process, so typed look-ups compare integers instead of
// hashing text. The entity's scene node is itself a component (NodeComponent), held by
// handle so that a freed node reads as null.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/node.h"

namespace eng {

// Ids start at one so that zero can mean "no entity" everywhere.
using EntityId = int64_t;
inline constexpr EntityId kNoEntity = 0;

class EntityRegistry;

using ComponentKey = uint32_t;
inline constexpr ComponentKey kNoComponentKey = ~0u;

// The index of a key text, registering it on first use.
ComponentKey component_key(std::string_view text);
// The index of a key text already in use, or kNoComponentKey.
ComponentKey find_component_key(std::string_view text);
std::string_view component_key_text(ComponentKey key);

template <typename T>
concept KeyedComponent = requires {
  { T::COMPONENT_TYPE } -> std::convertible_to<std::string_view>;
};

template <KeyedComponent T>
ComponentKey component_key_of() {
  static const ComponentKey key = component_key(T::COMPONENT_TYPE);
  return key;
}

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The COMPONENT_TYPE text of the concrete class.
  virtual std::string_view type_key() const = 0;

  // Set when the component is filed on an entity.
  EntityId entity_id() const { return entity_id_; }
  EntityRegistry* registry() const { return registry_; }

 protected:
  // Runs once every component of the entity's build list is filed, so set-up that needs
  // a sibling can look it up through the registry by entity id.
  virtual void _entity_built() {}

 private:
  friend class EntityRegistry;
  EntityId entity_id_ = kNoEntity;
  EntityRegistry* registry_ = nullptr;
};

// Implemented by nodes bound to an entity: the registry calls destroy() once when the
// entity is torn down (after it has left the look-ups), so the node can play out its end
// and free itself.
class EntityNode {
 public:
  virtual ~EntityNode() = default;
  virtual void destroy() = 0;
  // Heard first when the entity is torn down (before destroy()), and when its registry goes
  // away with the node still alive: a node that keeps pointers to its entity's components
  // drops them here.
  virtual void forget_entity() {}
};

class NodeComponent final : public Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_Node";

  explicit NodeComponent(Node* node) { set_node(node); }
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  // Null once the node has been freed.
  Node* node() const { return node_.get(); }
  template <typename T>
  T* node_as() const {
    return dynamic_cast<T*>(node());
  }
  const NodeRef<Node>& ref() const { return node_; }
  // The node's teardown hook, or null when the node is gone or has none.
  EntityNode* hook() const { return node_.valid() ? hook_ : nullptr; }

 private:
  friend class EntityRegistry;
  void set_node(Node* node) {
    node_ = NodeRef<Node>(node);
    hook_ = dynamic_cast<EntityNode*>(node);
  }
  NodeRef<Node> node_;
  EntityNode* hook_ = nullptr;  // only read while node_ is valid: then it is the same object
};

}  // namespace eng
