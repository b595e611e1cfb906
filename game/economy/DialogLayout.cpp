/*
 * Builds dialog widgets in code, each helper resting on a simpler one: a button is an image plus a
 * label, and both of those start as a rect. BuildFrame assembles the shared backdrop, panel, title
 * and message and returns pointers, so a template can go on adding to the panel. Art is optional:
 * Skin and Round look for a sprite and leave the image as it was when there is none.
 */
#include "game/economy/DialogLayout.h"

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/infra/LocalizedText.h"

bool DialogLayout::Skin(Engine::Image& image, const char* art) {
  Engine::Resources& resources = image.gameObject().runtime().resources();
  // Art names carry no extension: "UI/Panels/panel" becomes "UI/Panels/panel.png".
  std::string file = std::string(art) + ".png";
  if (!resources.Exists(file)) return false;
  auto sprite = resources.LoadSprite(file);
  if (!sprite) return false;
  image.sprite = sprite;
  // A white tint shows the sprite in its own colours, in place of the flat colour the image was
  // created with.
  image.color = Engine::Color::White();
  const auto& b = sprite->border;
  // One border above 0 is enough for slicing. Sliced art has to stretch to the rect, so the aspect
  // is kept only for art without borders.
  bool sliced = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
  image.type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
  image.preserveAspect = !sliced;
  return true;
}

bool DialogLayout::Round(Engine::Image& image) {
  Engine::Resources& resources = image.gameObject().runtime().resources();
  std::string file = std::string(PanelArt) + ".png";
  if (!resources.Exists(file)) return false;
  auto sprite = resources.LoadSprite(file);
  if (!sprite) return false;
  image.sprite = sprite;
  // Slicing is set without looking at the borders, and the colour is left alone so that it tints
  // the art.
  image.type = Engine::Image::Type::Sliced;
  image.preserveAspect = false;
  return true;
}

Engine::Object& DialogLayout::AddRect(Engine::Object& parent, const std::string& name, Engine::Vec2 size,
                                      Engine::Vec2 at) {
  Engine::Object& o = parent.CreateChild(name);
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = at;
  return o;
}

Engine::Image& DialogLayout::AddImage(Engine::Object& parent, const std::string& name, Engine::Color color,
                                      Engine::Vec2 size, Engine::Vec2 at) {
  Engine::Image& image = AddRect(parent, name, size, at).AddComponent<Engine::Image>();
  image.color = color;
  return image;
}

Engine::Label& DialogLayout::AddLabel(Engine::Object& parent, const std::string& name, const std::string& text,
                                      float fontSize, Engine::Vec2 size, Engine::Vec2 at, const std::string& key) {
  Engine::Object& o = AddRect(parent, name, size, at);
  Engine::Label& label = o.AddComponent<Engine::Label>(text);
  label.fontSize = fontSize;
  label.color = TextColor;
  label.alignment = Engine::TextAnchor::MiddleCenter;
  // Lets a tap on a caption reach the button face behind it.
  label.raycastTarget = false;
  if (!key.empty()) o.AddComponent<LocalizedText>().key = key;
  return label;
}

Engine::Button& DialogLayout::AddButton(Engine::Object& parent, const std::string& name, const std::string& text,
                                        Engine::Vec2 size, Engine::Vec2 at, Engine::Color color,
                                        const std::string& key) {
  Engine::Image& background = AddImage(parent, name, color, size, at);
  // The result is ignored: without the art the button stays a plain coloured rect.
  Round(background);
  Engine::Object& o = background.gameObject();
  Engine::Button& button = o.AddComponent<Engine::Button>();
  // A child of the face with the same size and no offset, so the text is centred on the button and
  // moves with it. Its colour is set afterwards because AddLabel applies the dark text colour.
  Engine::Label& caption = AddLabel(o, "Label", text, 40, size, {0, 0}, key);
  caption.color = Engine::Color::White();
  caption.bold = true;
  return button;
}

DialogLayout::Frame DialogLayout::BuildFrame(Engine::Object& root, const std::string& title,
                                             const std::string& titleKey, const std::string& message,
                                             const std::string& messageKey, Engine::Vec2 panelSize) {
  root.rect().Stretch();
  root.AddComponent<Engine::Image>().color = Dim;
  Frame frame;
  Engine::Image& panel = AddImage(root, "Panel", PanelColor, panelSize, {0, 0});
  // The content's rounded panel when it has one.
  Skin(panel, PanelArt);
  frame.panel = &panel.gameObject();
  // The top edge measured from the panel's centre: a height of 760 gives 380, which puts the
  // title's centre at 300 and its lower edge at 255.
  float top = panelSize.y / 2;
  frame.title = &AddLabel(*frame.panel, "Title", title, 56, {panelSize.x - 80, 90}, {0, top - 80}, titleKey);
  frame.title->bold = true;
  // In the default panel this is 780 by 400, reaching from -180 to 220: 35 below the title, with
  // 200 left beneath for buttons. A panel height of 360 or less would leave the message no height.
  frame.message = &AddLabel(*frame.panel, "Message", message, 40, {panelSize.x - 120, panelSize.y - 360},
                            {0, 20}, messageKey);
  return frame;
}
