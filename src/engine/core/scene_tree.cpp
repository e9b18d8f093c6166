#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/message_queue.h"
#include "engine/core/tween.h"

namespace eng {
namespace {
SceneTree* g_current = nullptr;

class RootNode : public Node {
 public:
  explicit RootNode(SceneTree* t) : Node("root") { set_tree_as_root(t); }
  using Node::set_tree_as_root;
};
}  // namespace

SceneTree::SceneTree() : root_(std::make_unique<RootNode>(this)) {
  previous_current_ = g_current;
  g_current = this;
}

SceneTree::~SceneTree() {
  // The whole tree leaves properly (exit hooks run on live objects), then is freed.
  for (int i = root_->child_count(); i-- > 0;) {
    Node* c = root_->child(i);
    if (c) root_->remove_child(c).reset();
  }
  message_queue().clear();
  timers_.clear();
  tweens_.clear();
  root_.reset();
  if (g_current == this) g_current = previous_current_;
}

SceneTree* SceneTree::current() { return g_current; }

void SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
  if (Node* old = current_scene_.get()) old->queue_free();
  current_scene_ = NodeRef<Node>(scene.get());
  if (scene) root_->add_child(std::move(scene));
}

void SceneTree::change_scene_to(std::unique_ptr<Node> scene) {
  auto holder = std::make_shared<std::unique_ptr<Node>>(std::move(scene));
  message_queue().post([this, holder] {
    if (Node* old = current_scene_.get()) {
      if (Node* p = old->parent()) p->remove_child(old).reset();
    }
    current_scene_ = NodeRef<Node>(holder->get());
    if (*holder) root_->add_child(std::move(*holder));
  });
}

const std::vector<NodeRef<Node>>& SceneTree::nodes_in_order() {
  if (order_version_ != structure_version_) {
    order_cache_.clear();
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      order_cache_.push_back(n->ref());
      auto& ch = n->children();
      for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i].get());
    }
    order_version_ = structure_version_;
  }
  return order_cache_;
}

namespace {
// Whether a comes before b in tree order (both in the same tree).
bool tree_order_less(const Node* a, const Node* b) {
  if (a == b) return false;
  const Node* x = a;
  const Node* y = b;
  uint32_t da = a->tree_depth(), db = b->tree_depth();
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  if (x == y) return x == a;  // one is the other's ancestor
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  // Siblings: whichever the parent holds first.
  return x->index_in_parent() < y->index_in_parent();
}
}  // namespace

bool SceneTree::walk_entry_left_exactly(const WalkEntry& e) {
  if (walk_left_sorted_ != walk_left_.size()) {
    std::sort(walk_left_.begin(), walk_left_.end());
    walk_left_sorted_ = walk_left_.size();
  }
  // The last record of that address has the highest ticket.
  auto it = std::upper_bound(walk_left_.begin(), walk_left_.end(), LeftWalker{e.node, UINT32_MAX});
  return it != walk_left_.begin() && (--it)->node == e.node && e.ticket <= it->ticket;
}

void SceneTree::drop_left_walkers() {
  if (walk_left_.empty()) return;
  for (int k : {Node::kProcessWalk, Node::kPhysicsWalk}) {
    std::vector<WalkEntry>& list = k == Node::kProcessWalk ? process_walk_ : physics_walk_;
    const size_t before = list.size();
    std::erase_if(list, [this](const WalkEntry& e) { return walk_entry_left(e); });
    walk_stale_[k] -= std::min(walk_stale_[k], before - list.size());
  }
  walk_left_.clear();
  walk_left_sorted_ = 0;
  std::fill(std::begin(walk_left_bits_), std::end(walk_left_bits_), 0);
}

void SceneTree::rebuild_walks() {
  drop_left_walkers();
  for (int k : {Node::kProcessWalk, Node::kPhysicsWalk}) {
    for (const WalkEntry& e : k == Node::kProcessWalk ? process_walk_ : physics_walk_) {
      if (e.node->tree_ == this) e.node->walk_listed_ &= static_cast<uint8_t>(~(1u << k));
    }
  }
  process_walk_.clear();
  physics_walk_.clear();
  walk_stack_.assign(1, root_.get());
  while (!walk_stack_.empty()) {
    Node* n = walk_stack_.back();
    walk_stack_.pop_back();
    for (int k : {Node::kProcessWalk, Node::kPhysicsWalk}) {
      if (!n->walks(k)) continue;
      n->walk_ticket_[k] = ++walk_ticket_serial_;
      n->walk_listed_ |= static_cast<uint8_t>(1u << k);
      n->walk_entries_ = true;
      (k == Node::kProcessWalk ? process_walk_ : physics_walk_).push_back({n, n->walk_ticket_[k]});
    }
    auto& ch = n->children_;  // null where a removal left its place
    for (size_t i = ch.size(); i-- > 0;) {
      Node* c = ch[i].get();
      if (c && (c->walkers_[0] || c->walkers_[1])) walk_stack_.push_back(c);
    }
  }
  walk_pending_.clear();
  walk_stale_[0] = walk_stale_[1] = 0;
  walks_rebuild_ = false;
  walks_dirty_ = false;
}

void SceneTree::compact_walk(int kind) {
  drop_left_walkers();
  std::vector<WalkEntry>& list = kind == Node::kProcessWalk ? process_walk_ : physics_walk_;
  std::erase_if(list, [this, kind](const WalkEntry& e) { return !walk_entry_live(e, kind); });
  walk_stale_[kind] = 0;
}

void SceneTree::update_walks() {
  drop_left_walkers();
  // Many arrivals at once (a scene being built): one walk of the tree is cheaper.
  const size_t listed = process_walk_.size() + physics_walk_.size();
  if (walks_rebuild_ || walk_pending_.size() > 16 + listed / 8) {
    rebuild_walks();
    return;
  }
  for (int k : {Node::kProcessWalk, Node::kPhysicsWalk}) {
    std::vector<WalkEntry>& list = k == Node::kProcessWalk ? process_walk_ : physics_walk_;
    const uint8_t bit = static_cast<uint8_t>(1u << k);
    walk_fresh_.clear();
    for (const PendingWalker& p : walk_pending_) {
      Node* n = p.node.get();
      if (!n || n->tree_ != this) continue;
      if (p.kind >= 0) {
        // One that joined a walk meanwhile has its entry already.
        if (p.kind == k && n->walks(k) && !(n->walk_listed_ & bit)) walk_fresh_.push_back(n);
        continue;
      }
      walk_stack_.assign(1, n);
      while (!walk_stack_.empty()) {
        Node* m = walk_stack_.back();
        walk_stack_.pop_back();
        if (m->walks(k)) walk_fresh_.push_back(m);
        for (const auto& c : m->children_) {
          if (c && c->walkers_[k]) walk_stack_.push_back(c.get());
        }
      }
    }
    std::sort(walk_fresh_.begin(), walk_fresh_.end(), tree_order_less);
    walk_fresh_.erase(std::unique(walk_fresh_.begin(), walk_fresh_.end()), walk_fresh_.end());
    // New tickets first, so that a moved node's old entry goes with the ones that left.
    for (Node* n : walk_fresh_) {
      if (n->walk_listed_ & bit) ++walk_stale_[k];
      n->walk_ticket_[k] = ++walk_ticket_serial_;
      n->walk_listed_ |= bit;
    }
    if (walk_stale_[k] > 32 + list.size() / 4) compact_walk(k);
    if (walk_fresh_.empty()) continue;
    // Where each goes: before the first live entry that does not come before it. Live
    // entries are in tree order (a node that moved has a new ticket); the others are
    // stepped over.
    walk_insert_at_.clear();
    size_t from = 0;
    for (Node* n : walk_fresh_) {
      size_t lo = from, hi = list.size();
      // After the first, fresh nodes mostly go in where the one before went (a subtree
      // that came, shots added to one layer): one look there before halving the rest.
      if (n != walk_fresh_.front()) {
        size_t v = lo;
        while (v < hi && !walk_entry_live(list[v], k)) ++v;
        if (v == hi || !tree_order_less(list[v].node, n)) {
          hi = lo;
        } else {
          lo = v + 1;
        }
      }
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        size_t v = mid;
        while (v < hi && !walk_entry_live(list[v], k)) ++v;
        if (v == hi) {
          hi = mid;
        } else if (tree_order_less(list[v].node, n)) {
          lo = v + 1;
        } else {
          hi = mid;
        }
      }
      walk_insert_at_.push_back(lo);
      from = lo;
    }
    // In place from the back: only the entries after the first insertion move.
    size_t end = list.size();
    list.resize(end + walk_fresh_.size());
    for (size_t i = walk_fresh_.size(); i-- > 0;) {
      const size_t at = walk_insert_at_[i];
      std::move_backward(list.begin() + static_cast<std::ptrdiff_t>(at), list.begin() + static_cast<std::ptrdiff_t>(end),
                         list.begin() + static_cast<std::ptrdiff_t>(end + i + 1));
      walk_fresh_[i]->walk_entries_ = true;
      list[at + i] = {walk_fresh_[i], walk_fresh_[i]->walk_ticket_[k]};
      end = at;
    }
  }
  walk_pending_.clear();
  walks_dirty_ = false;
}

void SceneTree::walk_joined(Node* n, int kind) {
  if (!walk_list_ || walk_kind_ != kind || n->tree_ != this || n->entered_walk_ == walk_serial_) return;
  if (n->walk_listed_ & (1u << kind)) return;  // on the walk already
  std::vector<WalkEntry>& list = *walk_list_;
  // Nodes that left during this walk are still on it (see walk_entry_left).
  const bool some_left = !walk_left_.empty();
  for (size_t j = walk_pos_; j-- > 0;) {
    if (some_left && walk_entry_left(list[j])) continue;
    const Node* m = list[j].node;
    if (m->tree_ != this || m->walk_ticket_[kind] != list[j].ticket) continue;
    if (!tree_order_less(m, n)) return;  // its turn has passed
    break;
  }
  size_t at = walk_end_;
  for (size_t j = walk_pos_; j < walk_end_; ++j) {
    if (some_left && walk_entry_left(list[j])) continue;
    const Node* m = list[j].node;
    if (m->tree_ == this && m->walk_ticket_[kind] == list[j].ticket && tree_order_less(n, m)) {
      at = j;
      break;
    }
  }
  // A real entry: it serves the next walks too, so the node is not inserted again.
  n->walk_ticket_[kind] = ++walk_ticket_serial_;
  n->walk_listed_ |= static_cast<uint8_t>(1u << kind);
  n->walk_entries_ = true;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), WalkEntry{n, n->walk_ticket_[kind]});
  ++walk_end_;
}

namespace {
// Node::can_process for a node known to be in a tree paused or not, inline for the walks.
bool runs_while(ProcessMode effective, bool paused) {
  switch (effective) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::Always: return true;
    case ProcessMode::WhenPaused: return paused;
    case ProcessMode::Inherit:
    case ProcessMode::Pausable: return !paused;
  }
  return true;
}
}  // namespace

template <typename Hook>
void SceneTree::walk(std::vector<WalkEntry>& list, int kind, Hook hook) {
  if (walks_dirty_ && walking_ == 0) update_walks();
  // Nodes added meanwhile wait for the next frame; nodes that left are skipped.
  auto* outer_list = walk_list_;
  const size_t outer_pos = walk_pos_, outer_end = walk_end_;
  const int outer_kind = walk_kind_;
  ++walking_;
  ++walk_serial_;
  walk_list_ = &list;
  walk_kind_ = kind;
  walk_end_ = list.size();
  for (walk_pos_ = 0; walk_pos_ < walk_end_;) {
    const WalkEntry& e = list[walk_pos_++];
    // Before the walk no entry is of a node that left; one that left during it is looked up.
    if (!walk_left_.empty() && walk_entry_left(e)) continue;
    if (walk_entry_live(e, kind) && runs_while(e.node->effective_mode_, paused_)) hook(e.node);
  }
  walk_list_ = outer_list;
  walk_pos_ = outer_pos;
  walk_end_ = outer_end;
  walk_kind_ = outer_kind;
  --walking_;
}

void SceneTree::physics_process(double delta) {
  ++physics_frames_;
  physics_frame.emit();
  process_timers(to_nanos(delta), true);
  walk(physics_walk_, Node::kPhysicsWalk, [delta](Node* n) { n->_physics_process(delta); });
  process_tweens(delta, true);
}

void SceneTree::process(double delta) {
  ++process_frames_;
  process_frame.emit();
  // Timers first, so that a zero-second timer made during this frame's processing fires
  // on the next frame, not in this one.
  process_timers(to_nanos(delta), false);
  walk(process_walk_, Node::kProcessWalk, [delta](Node* n) { n->_process(delta); });
  process_tweens(delta, false);
}

void SceneTree::add_input_router(InputRouter* router) {
  if (!router) return;
  for (const RouterEntry& e : routers_) {
    if (e.router == router) return;
  }
  routers_.push_back({router, ++router_seq_});
}

void SceneTree::remove_input_router(InputRouter* router) {
  std::erase_if(routers_, [router](const RouterEntry& e) { return e.router == router; });
}

bool SceneTree::route_to_routers(const InputEvent& event) {
  if (routers_.empty()) return false;
  // A copy: a router may open or close others (a button that shows a popup).
  std::vector<RouterEntry> order = routers_;
  std::stable_sort(order.begin(), order.end(), [](const RouterEntry& a, const RouterEntry& b) {
    int pa = a.router->input_priority(), pb = b.router->input_priority();
    return pa != pb ? pa > pb : a.seq > b.seq;
  });
  auto live = [this](const RouterEntry& e) {
    return std::any_of(routers_.begin(), routers_.end(), [&](const RouterEntry& r) { return r.seq == e.seq; });
  };
  auto usable = [&](const RouterEntry& e) { return live(e) && e.router->input_enabled(); };
  auto taken = [&](size_t by) {
    bool blocker = order[by].router->input_blocks_below();
    for (size_t j = by + 1; j < order.size(); ++j) {
      if (live(order[j])) order[j].router->input_taken_above(event, blocker);
    }
  };

  // A held pointer goes back where it was pressed, unless a modal router opened above.
  for (size_t i = 0; i < order.size(); ++i) {
    if (!usable(order[i]) || !order[i].router->input_holds(event)) continue;
    bool blocked = false;
    for (size_t j = 0; j < i && !blocked; ++j) blocked = usable(order[j]) && order[j].router->input_blocks_below();
    if (blocked) {
      order[i].router->input_taken_above(event, true);
    } else if (order[i].router->route_input(event)) {
      taken(i);
      return true;
    }
    break;
  }
  for (size_t i = 0; i < order.size(); ++i) {
    if (!usable(order[i])) continue;
    if (order[i].router->route_input(event)) {
      taken(i);
      return true;
    }
  }
  return false;
}

void SceneTree::input(const InputEvent& event) {
  input_handled_ = false;
  if (route_to_routers(event)) {
    input_handled_ = true;
    return;
  }
  std::vector<NodeRef<Node>> order = nodes_in_order();
  // Newest and topmost nodes (last in tree order) see input first.
  for (size_t i = order.size(); i-- > 0 && !input_handled_;) {
    Node* n = order[i].get();
    if (n && n->tree_ == this && n->input_ && n->can_process()) n->_input(event);
  }
  for (size_t i = order.size(); i-- > 0 && !input_handled_;) {
    Node* n = order[i].get();
    if (n && n->tree_ == this && n->input_ && n->can_process()) n->_unhandled_input(event);
  }
}

void SceneTree::queue_delete(Node* n) { delete_queue_.push_back(n->ref()); }

void SceneTree::flush() {
  for (int round = 0; round < 100; ++round) {
    message_queue().flush();
    if (delete_queue_.empty()) break;
    std::vector<NodeRef<Node>> batch;
    batch.swap(delete_queue_);
    for (auto& r : batch) {
      Node* n = r.get();
      if (!n) continue;  // already freed with an ancestor
      if (Node* p = n->parent()) {
        p->remove_child(n).reset();
      } else {
        log_warning(cat("queue_free: '", n->name(), "' has no parent to free it"));
      }
    }
  }
  for (const NodeRef<Node>& r : holed_) {
    if (Node* n = r.get(); n && n->child_holes_) n->close_child_holes();
  }
  holed_.clear();
}

void SceneTree::register_group(Node* n, const std::string& group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) it = groups_.emplace(group, Group{}).first;
  Group& g = it->second;
  if (g.index.count(n)) return;
  g.index[n] = g.members.size();
  g.members.push_back(n);
}

void SceneTree::unregister_group(Node* n, const std::string& group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return;
  Group& g = it->second;
  auto f = g.index.find(n);
  if (f == g.index.end()) return;
  g.members[f->second] = nullptr;
  g.index.erase(f);
  ++g.holes;
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) { return nodes_in_group_view(group); }

const std::vector<Node*>& SceneTree::nodes_in_group_view(std::string_view group) {
  static const std::vector<Node*> none;
  auto it = groups_.find(group);
  if (it == groups_.end()) return none;
  Group& g = it->second;
  if (g.holes > 0) {
    std::erase(g.members, nullptr);
    g.index.clear();
    for (size_t i = 0; i < g.members.size(); ++i) g.index[g.members[i]] = i;
    g.holes = 0;
  }
  return g.members;
}

Node* SceneTree::get_first_node_in_group(std::string_view group) {
  auto it = groups_.find(group);
  if (it == groups_.end()) return nullptr;
  for (Node* n : it->second.members) {
    if (n) return n;
  }
  return nullptr;
}

bool SceneTree::has_group(std::string_view group) const { return group_size(group) > 0; }

int SceneTree::group_size(std::string_view group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 0 : static_cast<int>(it->second.index.size());
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always, bool in_physics) {
  auto t = std::make_shared<SceneTreeTimer>();
  t->left_ = to_nanos(seconds);
  t->process_always_ = process_always;
  t->in_physics_ = in_physics;
  timers_.push_back(t);
  return t;
}

void SceneTree::process_timers(Nanos delta, bool physics) {
  const size_t n = timers_.size();  // timers made by callbacks wait for the next frame
  bool any_fired = false;
  for (size_t i = 0; i < n && i < timers_.size(); ++i) {
    std::shared_ptr<SceneTreeTimer> t = timers_[i];
    if (t->fired_ || t->in_physics_ != physics) continue;
    if (paused_ && !t->process_always_) continue;
    t->left_ -= delta;
    if (t->left_ <= 0) {
      t->fired_ = true;
      any_fired = true;
      t->timeout.emit();
    }
  }
  if (any_fired) std::erase_if(timers_, [](const auto& t) { return t->fired_; });
}

std::shared_ptr<Tween> SceneTree::create_tween() {
  auto t = std::make_shared<Tween>();
  add_tween(t);
  return t;
}

void SceneTree::add_tween(const std::shared_ptr<Tween>& t) { tweens_.push_back(t); }

void SceneTree::process_tweens(double delta, bool physics) {
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    std::shared_ptr<Tween> t = tweens_[i];
    if (t->dead_ || t->physics_ != physics) continue;
    if (t->has_bound_ && !t->bound_.valid()) {
      t->kill();
      continue;
    }
    if (!t->running_ || !t->should_process(*this)) continue;
    t->custom_step(delta);
  }
  std::erase_if(tweens_, [](const auto& t) { return t->dead_; });
}

SignalAwaiter<> tree_sleep(SceneTree& tree, double seconds, bool process_always) {
  auto timer = tree.create_timer(seconds, process_always);
  return SignalAwaiter<>(timer->timeout);
}

}  // namespace eng
