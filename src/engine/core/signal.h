// Signals: an owner emits, listeners connect. Listeners are called at once, in the order
// they connected. A connection made with a receiver node dies with that node; any other
// connection lives until it is disconnected (ScopedConnection does that by itself).
// Emission is safe against listeners that connect, disconnect or free things meanwhile:
// a slot is only marked dead while an emission runs and is swept afterwards.
#pragma once

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/message_queue.h"

namespace eng {

enum ConnectFlags : uint32_t {
  CONNECT_DEFAULT = 0,
  CONNECT_ONE_SHOT = 1,  // disconnected before its first call
  CONNECT_DEFERRED = 2,  // called at the end of the frame with copies of the arguments
};

namespace detail {
struct SignalStateBase {
  virtual ~SignalStateBase() = default;
  virtual void disconnect(uint64_t id) = 0;
  virtual bool is_connected(uint64_t id) const = 0;
};
bool node_alive(const NodeRef<Node>& ref);
uint64_t next_connection_id();
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SignalStateBase> s, uint64_t id) : state_(std::move(s)), id_(id) {}
  void disconnect() {
    if (auto s = state_.lock()) s->disconnect(id_);
    state_.reset();
  }
  bool connected() const {
    auto s = state_.lock();
    return s && s->is_connected(id_);
  }

 private:
  std::weak_ptr<detail::SignalStateBase> state_;
  uint64_t id_ = 0;
};

class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = {}; }
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.disconnect();
      c_ = std::move(o.c_);
      o.c_ = {};
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { c_.disconnect(); }
  void disconnect() { c_.disconnect(); }
  bool connected() const { return c_.connected(); }

 private:
  Connection c_;
};

template <typename... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  // Destroyed by a listener of its own emission (its owner freed): the state is left to
  // that emission, which lets it go once done.
  ~Signal() {
    if (state_ && state_->emitting > 0) {
      State* st = state_.get();
      st->orphan = std::move(state_);
    }
  }

  Connection connect(Fn fn, uint32_t flags = CONNECT_DEFAULT) { return add(std::move(fn), {}, false, flags); }
  // The connection dies with the receiver node.
  Connection connect(Node* receiver, Fn fn, uint32_t flags = CONNECT_DEFAULT) {
    return add(std::move(fn), NodeRef<Node>(receiver), receiver != nullptr, flags);
  }
  template <typename R, typename M>
  Connection connect(R* receiver, M method, uint32_t flags = CONNECT_DEFAULT)
    requires std::is_member_function_pointer_v<M>
  {
    return connect(
        static_cast<Node*>(receiver), [receiver, method](Args... a) { (receiver->*method)(a...); }, flags);
  }

  void emit(const Args&... args) {
    if (!state_) return;
    // No count taken on the state: a listener that destroys the signal leaves it to this
    // emission (see ~Signal), and emissions are many.
    State* st = state_.get();
    ++st->emitting;
    const size_t n = st->slots.size();
    for (size_t i = 0; i < n; ++i) {
      Slot* slot = st->slots[i].get();
      if (slot->dead) continue;
      if (slot->has_receiver && !detail::node_alive(slot->receiver)) {
        slot->dead = true;
        st->needs_sweep = true;
        continue;
      }
      if (slot->flags & CONNECT_ONE_SHOT) {
        slot->dead = true;
        st->needs_sweep = true;
      }
      if (slot->flags & CONNECT_DEFERRED) {
        Fn fn = slot->fn;
        NodeRef<Node> rcv = slot->receiver;
        bool has_rcv = slot->has_receiver;
        message_queue().post([fn = std::move(fn), rcv, has_rcv, tup = std::make_tuple(args...)]() {
          if (has_rcv && !detail::node_alive(rcv)) return;
          std::apply(fn, tup);
        });
        continue;
      }
      if (slot->flags & CONNECT_ONE_SHOT) {
        Fn fn = std::move(slot->fn);  // the slot is swept later; keep the callable alive for the call
        fn(args...);
      } else {
        slot->fn(args...);
      }
    }
    if (--st->emitting > 0) return;
    if (st->orphan) {
      std::shared_ptr<State> last = std::move(st->orphan);  // frees it on return
      return;
    }
    if (st->needs_sweep) st->sweep();
  }

  // Live connections (dead receivers count until the next emission sweeps them).
  int connection_count() const {
    if (!state_) return 0;
    int c = 0;
    for (auto& s : state_->slots) {
      if (!s->dead && (!s->has_receiver || detail::node_alive(s->receiver))) ++c;
    }
    return c;
  }
  bool is_connected_to(const Node* receiver) const {
    if (!state_) return false;
    for (auto& s : state_->slots) {
      if (!s->dead && s->has_receiver && s->receiver.get() == receiver) return true;
    }
    return false;
  }
  void disconnect_all() {
    if (!state_) return;
    for (auto& s : state_->slots) s->dead = true;
    state_->needs_sweep = true;
    if (state_->emitting == 0) state_->sweep();
  }
  void disconnect_receiver(const Node* receiver) {
    if (!state_) return;
    for (auto& s : state_->slots) {
      if (s->has_receiver && s->receiver.get() == receiver) s->dead = true;
    }
    state_->needs_sweep = true;
    if (state_->emitting == 0) state_->sweep();
  }

 private:
  struct Slot {
    uint64_t id;
    Fn fn;
    NodeRef<Node> receiver;
    bool has_receiver;
    uint32_t flags;
    bool dead = false;
  };
  struct State : detail::SignalStateBase {
    std::vector<std::unique_ptr<Slot>> slots;
    static constexpr size_t kMinSweep = 16;
    int emitting = 0;
    bool needs_sweep = false;
    // Set when the signal was destroyed during an emission: the state keeps itself until
    // the outermost emission ends.
    std::shared_ptr<State> orphan;
    size_t tombstones = 0;  // slots disconnected outside an emission, not yet swept
    // Slots stay in the order of their ids (ids only grow, sweeps keep the order), so one is
    // found by halving: a layer of shots each leaving a shared signal stays cheap.
    auto find(uint64_t id) const {
      auto it = std::lower_bound(slots.begin(), slots.end(), id,
                                 [](const std::unique_ptr<Slot>& s, uint64_t v) { return s->id < v; });
      return it != slots.end() && (*it)->id == id ? it : slots.end();
    }
    // Outside an emission the slot only drops its callable (what it captured goes at once)
    // and is swept with the others once the dead are half the list: erasing each one from
    // the middle would move every later slot, and a layer of shots leaves a shared signal
    // one by one every frame.
    void disconnect(uint64_t id) override {
      auto it = find(id);
      if (it == slots.end() || (*it)->dead) return;
      (*it)->dead = true;
      if (emitting == 0) {
        (*it)->fn = nullptr;
        (*it)->receiver = {};
        if (++tombstones >= kMinSweep && tombstones * 2 >= slots.size()) sweep();
      } else {
        needs_sweep = true;
      }
    }
    bool is_connected(uint64_t id) const override {
      auto it = find(id);
      if (it == slots.end()) return false;
      const Slot& s = **it;
      return !s.dead && (!s.has_receiver || detail::node_alive(s.receiver));
    }
    void sweep() {
      std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return s->dead; });
      needs_sweep = false;
      tombstones = 0;
    }
  };

  Connection add(Fn fn, NodeRef<Node> rcv, bool has_rcv, uint32_t flags) {
    if (!state_) state_ = std::make_shared<State>();
    uint64_t id = detail::next_connection_id();
    state_->slots.push_back(std::unique_ptr<Slot>(new Slot{id, std::move(fn), rcv, has_rcv, flags}));
    return Connection(std::weak_ptr<detail::SignalStateBase>(state_), id);
  }

  std::shared_ptr<State> state_;
};

// What awaiting a signal gives back: nothing, the one argument, or a tuple of them.
template <typename... Args>
struct SignalResult {
  using type = std::tuple<Args...>;
};
template <>
struct SignalResult<> {
  using type = void;
};
template <typename A>
struct SignalResult<A> {
  using type = A;
};

// co_await wait_for(signal): resumes on the next emission. If the coroutine is destroyed
// first, the awaiter disconnects; if the signal dies first, the coroutine never resumes
// (it is destroyed with its owner).
template <typename... Args>
class SignalAwaiter {
 public:
  explicit SignalAwaiter(Signal<Args...>& s) : signal_(&s) {}
  SignalAwaiter(SignalAwaiter&& o) noexcept : signal_(o.signal_), conn_(std::move(o.conn_)), result_(std::move(o.result_)) {}
  ~SignalAwaiter() { conn_.disconnect(); }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    conn_ = signal_->connect(
        [this, h](Args... a) {
          result_.emplace(a...);
          h.resume();
        },
        CONNECT_ONE_SHOT);
  }
  typename SignalResult<Args...>::type await_resume() {
    conn_ = {};
    if constexpr (sizeof...(Args) == 0) {
      return;
    } else if constexpr (sizeof...(Args) == 1) {
      return std::get<0>(std::move(*result_));
    } else {
      return std::move(*result_);
    }
  }

 private:
  Signal<Args...>* signal_;
  Connection conn_;
  std::optional<std::tuple<Args...>> result_;
};

template <typename... Args>
SignalAwaiter<Args...> wait_for(Signal<Args...>& s) {
  return SignalAwaiter<Args...>(s);
}

}  // namespace eng
