#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

/// Handle to one connected slot; disconnecting is safe at any time, also during an emit.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
  void Disconnect() {
    if (auto a = alive_.lock()) *a = false;
    alive_.reset();
  }
  bool connected() const {
    auto a = alive_.lock();
    return a && *a;
  }

 private:
  std::weak_ptr<bool> alive_;
};

/// Disconnects when it goes out of scope: hold one in a component that listens to an event.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : connection_(std::move(c)) {}  // NOLINT: implicit by design
  ScopedConnection(ScopedConnection&& o) noexcept : connection_(std::exchange(o.connection_, {})) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      connection_.Disconnect();
      connection_ = std::exchange(o.connection_, {});
    }
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { connection_.Disconnect(); }
  void Disconnect() { connection_.Disconnect(); }
  bool connected() const { return connection_.connected(); }

 private:
  Connection connection_;
};

/// A multicast event. Slots run in connection order; a slot connected during an emit runs
/// from the next emit, one disconnected during an emit does not run again.
template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Connection Connect(Slot slot) {
    auto alive = std::make_shared<bool>(true);
    slots_.push_back({std::move(slot), alive});
    return Connection(alive);
  }
  Connection operator+=(Slot slot) { return Connect(std::move(slot)); }

  void operator()(Args... args) const { Emit(args...); }
  void Emit(Args... args) const {
    auto snapshot = slots_;
    for (auto& s : snapshot)
      if (*s.alive) s.fn(args...);
    Prune();
  }
  void Clear() {
    for (auto& s : slots_) *s.alive = false;
    slots_.clear();
  }
  size_t size() const {
    Prune();
    return slots_.size();
  }
  bool empty() const { return size() == 0; }

 private:
  struct Entry {
    Slot fn;
    std::shared_ptr<bool> alive;
  };
  void Prune() const {
    std::erase_if(slots_, [](const Entry& e) { return !*e.alive; });
  }
  mutable std::vector<Entry> slots_;
};

}  // namespace Engine
