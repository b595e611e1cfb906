#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// Small builders for the service layer's widgets: plain coloured rects, the panel in the
// content's art when it has it.
// Positions are anchored positions from the parent's centre (y up). Texts are authored in
// Indonesian; a localisation key makes a label English when "LangPref" is "en".
struct DialogLayout {
  static constexpr Engine::Vec2 PanelSize{900, 760};
  static constexpr Engine::Color Dim{0, 0, 0, 0.6f};
  static constexpr Engine::Color PanelColor{0.98f, 0.95f, 0.97f, 1};
  static constexpr Engine::Color TextColor{0.2f, 0.12f, 0.2f, 1};
  static constexpr Engine::Color YesColor{0.36f, 0.78f, 0.45f, 1};
  static constexpr Engine::Color NoColor{0.93f, 0.42f, 0.47f, 1};
  static constexpr Engine::Color AccentColor{0.96f, 0.33f, 0.47f, 1};
  // The panel's art (9-sliced) under content/UI/, drawn when the content has it.
  static constexpr const char* PanelArt = "UI/Panels/panel";

  // The content's art on the image, in its own colours (9-sliced when it has borders); without
  // the art the image keeps its colour. True when the art was found.
  static bool Skin(Engine::Image& image, const char* art);
  // The panel's rounded art under the image, tinted with the image's own colour (the art is
  // white), so a plain button has the panel's corners. False without the art.
  static bool Round(Engine::Image& image);

  // The parts every dialog template shares.
  struct Frame {
    Engine::Object* panel = nullptr;
    Engine::Label* title = nullptr;
    Engine::Label* message = nullptr;
  };

  // `root` covers the screen with a dim backdrop that takes the taps; "Panel" holds "Title"
  // and "Message".
  static Frame BuildFrame(Engine::Object& root, const std::string& title, const std::string& titleKey,
                          const std::string& message, const std::string& messageKey,
                          Engine::Vec2 panelSize = PanelSize);

  static Engine::Object& AddRect(Engine::Object& parent, const std::string& name, Engine::Vec2 size, Engine::Vec2 at);
  static Engine::Image& AddImage(Engine::Object& parent, const std::string& name, Engine::Color color,
                                 Engine::Vec2 size, Engine::Vec2 at);
  // An empty `key` leaves the label unlocalised.
  static Engine::Label& AddLabel(Engine::Object& parent, const std::string& name, const std::string& text,
                                 float fontSize, Engine::Vec2 size, Engine::Vec2 at, const std::string& key = "");
  // A coloured, rounded face with a centred caption "Label".
  static Engine::Button& AddButton(Engine::Object& parent, const std::string& name, const std::string& text,
                                   Engine::Vec2 size, Engine::Vec2 at, Engine::Color color = YesColor,
                                   const std::string& key = "");
};
