#pragma once
#include <memory>

namespace Engine {

/// Base of everything a Ref can point at: carries a life token that expires on destruction.
class Trackable {
 public:
  Trackable() : token_(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;
  std::weak_ptr<char> LifeToken() const { return token_; }

 protected:
  /// Expires every Ref at once (the object is logically gone before it is freed).
  void ExpireRefs() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

/// Weak handle to an object or component: null once the target is destroyed. Anything that
/// fires later (tween, routine, delayed call) holds one of these, never a raw pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) token_ = static_cast<const Trackable*>(target)->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { ptr_ = nullptr; token_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace Engine
