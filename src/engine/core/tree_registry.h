// One object of a kind per scene tree (its physics world, its navigation world): made the
// first time anyone asks for that tree, found again by later asks, and dropped once a later
// ask finds its tree gone. Entries are keyed by the tree's address and its root's handle,
// so a tree made at a freed tree's address never inherits the old tree's object.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/scene_tree.h"

namespace eng {

template <typename T>
class TreeRegistry {
 public:
  static T* find(const SceneTree& tree) {
    for (Entry& e : entries()) {
      if (e.tree == &tree && e.root.valid() && e.root.get() == tree.root()) return e.object.get();
    }
    return nullptr;
  }

  // The tree's object, built by make() (returning std::unique_ptr<T>) when it has none.
  template <typename Make>
  static T& of(SceneTree& tree, Make&& make) {
    if (T* t = find(tree)) return *t;
    std::erase_if(entries(), [](const Entry& e) { return !e.root.valid(); });
    entries().push_back({&tree, tree.root()->ref(), make()});
    return *entries().back().object;
  }

 private:
  struct Entry {
    SceneTree* tree;
    NodeRef<Node> root;  // tells a live tree from a new one made at a freed tree's address
    std::unique_ptr<T> object;
  };
  // Never destroyed: objects of trees that outlive static destruction still find theirs.
  static std::vector<Entry>& entries() {
    static auto* e = new std::vector<Entry>();
    return *e;
  }
};

}  // namespace eng
