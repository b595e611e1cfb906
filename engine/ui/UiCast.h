#pragma once
#include <cstddef>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Component.h"

namespace Engine {

/// dynamic_cast from a component to a UI class or interface, answered from a per-type cache:
/// the UI walks every component several times a frame, and a failed dynamic_cast (the usual
/// answer) compares type names. Sound because a component is always a complete object, so
/// the offset of a base within it depends on its dynamic type alone.
template <class T> T* UiCast(Component* component) {
  if (!component) return nullptr;
  struct Entry {
    bool hit;
    std::ptrdiff_t offset;
  };
  static std::unordered_map<const std::type_info*, Entry> cache;
  const std::type_info* type = &typeid(*component);
  auto it = cache.find(type);
  if (it == cache.end()) {
    T* cast = dynamic_cast<T*>(component);
    Entry e{cast != nullptr, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : 0};
    it = cache.emplace(type, e).first;
  }
  return it->second.hit ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + it->second.offset) : nullptr;
}

template <class T> const T* UiCast(const Component* component) {
  return UiCast<T>(const_cast<Component*>(component));
}

}  // namespace Engine
