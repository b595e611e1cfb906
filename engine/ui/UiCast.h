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
  // A few recent answers first: a walk meets the same handful of types over and over (the
  // components of one kind of item, again and again).
  constexpr int Recent = 4;
  static const std::type_info* recentType[Recent] = {};
  static Entry recent[Recent];
  static int nextSlot = 0;
  const std::type_info* type = &typeid(*component);
  Entry e{};
  int slot = 0;
  while (slot < Recent && recentType[slot] != type) ++slot;
  if (slot < Recent) {
    e = recent[slot];
  } else {
    auto it = cache.find(type);
    if (it == cache.end()) {
      T* cast = dynamic_cast<T*>(component);
      Entry fresh{cast != nullptr, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : 0};
      it = cache.emplace(type, fresh).first;
    }
    e = it->second;
    recentType[nextSlot] = type;
    recent[nextSlot] = e;
    nextSlot = (nextSlot + 1) % Recent;
  }
  return e.hit ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + e.offset) : nullptr;
}

template <class T> const T* UiCast(const Component* component) {
  return UiCast<T>(const_cast<Component*>(component));
}

}  // namespace Engine
