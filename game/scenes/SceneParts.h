#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class BaseController;
class UITransition;

// The parts every scene carries and the small widget builders the scene builders share.
// Positions are anchored positions (y up) from an anchor point on the parent's rect.
namespace SceneParts {

// Canvas order: the scene's own canvas at 0, the master object's dialogs at DialogSortOrder,
// toasts above the dialogs (a shop's refusal toasts over the shop), the fader and the tap
// sparkle on top of everything.
inline constexpr int ToastSortOrder = 150;

// Optional art in the content, by resource path without ".png".
namespace Art {
inline constexpr const char* Coin = "UI/Icons/coin";
inline constexpr const char* Diamond = "UI/Icons/diamond";
inline constexpr const char* Key = "UI/Icons/key";
inline constexpr const char* Heart = "UI/Icons/heart";
// Filled, for white captions.
inline constexpr const char* ButtonPrimary = "UI/Buttons/button_primary";
// Outlined on white, for captions in the outline's colour.
inline constexpr const char* ButtonSecondary = "UI/Buttons/button_secondary";
}  // namespace Art

// An image of the sprite at `path` fitted into `size`, or null (nothing created) without one.
Engine::Image* AddArt(Engine::Runtime& runtime, Engine::Object& parent, const std::string& name,
                      const std::string& path, Engine::Vec2 size, Engine::Vec2 at);

// Anchor points on the parent's rect.
inline constexpr Engine::Vec2 Top{0.5f, 1};
inline constexpr Engine::Vec2 Centre{0.5f, 0.5f};
inline constexpr Engine::Vec2 Bottom{0.5f, 0};
inline constexpr Engine::Vec2 BottomLeft{0, 0};

// What every scene carries, built into the scene under construction: `controller` (the
// scene's first component, so that it makes the master object before anything else asks for
// it) gets the master object's template; the localisation table is created by the first
// scene and kept; the canvas "ToastCanvas" holds the toast panel "Toast"; the top canvas
// "TransitionCanvas" holds the fader "UITransition" and the tap sparkle "UIClick".
// Returns the fader, which every scene change of the scene goes through.
UITransition& AddSceneServices(Engine::Runtime& runtime, BaseController& controller);

// The content's sprite at `path` when the file exists, else null: the scenes never depend on
// art, so a missing file is not an error.
std::shared_ptr<const Engine::Sprite> OptionalSprite(Engine::Runtime& runtime, const std::string& path);

// A child whose pivot sits `at` from the `anchor` point of the parent's rect.
Engine::Object& Place(Engine::Object& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 size,
                      Engine::Vec2 at);
// A rect of `color`, or the sprite in its own colours (9-sliced when it has borders) when given.
Engine::Image& AddFill(Engine::Object& parent, const std::string& name, Engine::Color color, Engine::Vec2 anchor,
                       Engine::Vec2 size, Engine::Vec2 at, std::shared_ptr<const Engine::Sprite> sprite = nullptr);
// A centred single-line label filling its object's rect; a non-empty `key` localises it.
Engine::Label& AddText(Engine::Object& parent, const std::string& name, const std::string& text, float fontSize,
                       Engine::Color color, Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at,
                       const std::string& key = "");
// A text on an object that covers its parent.
Engine::Label& AddCaption(Engine::Object& parent, const std::string& text, float fontSize, Engine::Color color,
                          const std::string& key = "");
// The outline of a drawn face.
enum class Shape { Rect, Capsule, Disc };
// A button: the sprite, else a `face` coloured `shape` ("Face"), with a bold white caption
// "Label".
Engine::Button& AddButton(Engine::Object& parent, const std::string& name, const std::string& text, float fontSize,
                          Engine::Color face, Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at,
                          const std::string& key = "", std::shared_ptr<const Engine::Sprite> sprite = nullptr,
                          Shape shape = Shape::Rect);

// Drawn stand-ins for art, made of plain rects that take no taps.
// A screen-covering vertical gradient from `top` to `bottom` in `bands` rects.
Engine::Object& AddGradient(Engine::Object& parent, const std::string& name, Engine::Color top, Engine::Color bottom,
                            int bands = 64);
// A shape that takes no taps: a rect, a capsule (opaque colours only) or a disc.
Engine::Object& AddShape(Engine::Object& parent, const std::string& name, Shape shape, Engine::Color color,
                         Engine::Vec2 anchor, Engine::Vec2 size, Engine::Vec2 at);
// A filled circle of horizontal strips.
Engine::Object& AddDisc(Engine::Object& parent, const std::string& name, Engine::Color color, float diameter,
                        Engine::Vec2 at);
// A heart `width` wide: a square on its corner and two discs.
Engine::Object& AddHeart(Engine::Object& parent, const std::string& name, Engine::Color color, float width,
                         Engine::Vec2 at);
// A square standing on its corner (a gem), `size` across.
Engine::Object& AddGem(Engine::Object& parent, const std::string& name, Engine::Color color, float size,
                       Engine::Vec2 at);

}  // namespace SceneParts
