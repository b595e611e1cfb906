#pragma once
#include <gmock/gmock.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "tests/support/SceneFixture.h"

namespace UiTest {

/// A child of `parent` sized `size`, its pivot `position` from the parent's centre.
inline Engine::Object& Child(Engine::Object& parent, std::string name, Engine::Vec2 size = {100, 100},
                             Engine::Vec2 position = {}) {
  Engine::Object& o = parent.CreateChild(std::move(name));
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = position;
  return o;
}

/// The object's rect in its parent's space, from the parent's top-left corner, y down.
inline Engine::Rect TopLeftRect(const Engine::Object& o) {
  Engine::Rect parent = o.parent()->rect().rect();
  Engine::Vec2 at = o.rect().localPosition();
  Engine::Rect own = o.rect().rect();
  return {at.x + own.x - parent.x, parent.yMax() - (at.y + own.yMax()), own.width, own.height};
}

}  // namespace UiTest

/// A runtime with one canvas ("Canvas", 1080 x 1920, centre at screen (540, 960)).
class UiFixture : public SceneFixture {
 protected:
  Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
  Engine::Object& root = canvas.gameObject();
};

namespace Engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace Engine

MATCHER_P2(RectNear, expected, tolerance, "") {
  return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance &&
         std::abs(arg.width - expected.width) <= tolerance && std::abs(arg.height - expected.height) <= tolerance;
}
MATCHER_P2(VecNear, expected, tolerance, "") {
  return std::abs(arg.x - expected.x) <= tolerance && std::abs(arg.y - expected.y) <= tolerance;
}
