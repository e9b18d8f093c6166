// Coroutine tasks. A Task is lazy: it runs when it is awaited by another task or started
// on an owner node (Node::start). The owner keeps the suspended frame; freeing the owner
// destroys it, and the destruction of each awaiter inside unhooks it from whatever it was
// waiting on, so nothing ever resumes into a freed node. A task awaited by another task is
// owned by its awaiter, so cancelling the outer task cancels the inner one too.
//
// Rule for callers (a g++ 12 fault): coroutine lambdas capture nothing; pass state as
// by-value parameters, and bind braced lists or lambda temporaries to a local before a
// co_await expression.
#pragma once

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace eng {

class Node;

namespace detail {

// Links a started task to its owner node's list of running tasks.
struct TaskOwner {
  virtual ~TaskOwner() = default;
  virtual void task_finished(std::coroutine_handle<> h) = 0;
};

struct PromiseBase {
  std::coroutine_handle<> continuation;
  TaskOwner* owner = nullptr;

  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      PromiseBase& p = h.promise();
      if (p.continuation) return p.continuation;
      if (p.owner) {
        TaskOwner* o = p.owner;
        p.owner = nullptr;
        o->task_finished(h);  // destroys the frame
      }
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  // The game is built without exceptions in mind; a throwing task is a bug.
  void unhandled_exception() noexcept { std::terminate(); }
};

}  // namespace detail

template <typename T = void>
class Task;

namespace detail {

template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  template <typename U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  void return_void() noexcept {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { destroy(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }

  // Awaiting a task runs it; the awaiting coroutine resumes when it finishes.
  struct Awaiter {
    Handle h;
    bool await_ready() const noexcept { return !h || h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      h.promise().continuation = parent;
      return h;
    }
    T await_resume() {
      if constexpr (!std::is_void_v<T>) {
        return std::move(*h.promise().value);
      }
    }
  };
  Awaiter operator co_await() & noexcept { return Awaiter{h_}; }
  Awaiter operator co_await() && noexcept { return Awaiter{h_}; }

  // Hands the frame over (to an owner node).
  Handle release() { return std::exchange(h_, {}); }

 private:
  void destroy() {
    if (h_) {
      h_.destroy();
      h_ = {};
    }
  }
  Handle h_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace eng
