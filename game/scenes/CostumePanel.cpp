/*
 * Builds the costume shop's object tree and wires its buttons to the room logic. Build makes the
 * panel with its tabs, item area and description, then stores pointers to the parts in the
 * UIRoomManager and the CharacterManager, which work on them from there. Item buttons are not made
 * here: the roster receives two prefabs, one for a scrolling list and one for a costume button.
 * AddOpenButton needs the UIRoomManager that Build returns, so Build comes first.
 */
#include "game/scenes/CostumePanel.h"

#include <string>

#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "game/room/CharacterManager.h"
#include "game/room/Composers.h"
#include "game/room/CostumeButtons.h"
#include "game/room/UIRoomManager.h"
#include "game/scenes/SceneParts.h"

namespace CostumePanel {

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color PanelFace = Color::Hex(0x2a0e40, 0.92f);
constexpr Color PanelRim = Color::Hex(0xff8fb8);
constexpr Color TabFace = Color::Hex(0x8a3fb0);
constexpr Color CellFace = Color::Hex(0xfff0f6);
constexpr Color CellInk = Color::Hex(0x4a1d5e);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color Mint = Color::Hex(0x3fbf6a);
constexpr Color Cyan{0, 1, 1, 1};
constexpr Color Ink = Color::Hex(0xffe3f0);

constexpr Vec2 CellSize{236, 236};
constexpr float CellGap = 16;
constexpr float DescriptionWidth = Width - 30;
constexpr float DescriptionHeight = 400;
// Item icons show the figure this much smaller than she stands.
constexpr float IconScale = 0.42f;

// `name` becomes the tab's object name, while `text` is its caption and `key` the caption's entry
// in the text table.
struct Tab {
  CostumeType type;
  const char* name;
  const char* text;
  const char* key;
};
// The order sets the layout: the first four entries fill the upper row and the rest the lower one.
// The first entry's component also serves the close button.
constexpr Tab Tabs[] = {{CostumeType::outfit, "Outfit", "Baju", "costume_kind_outfit"},
                        {CostumeType::hair, "Hair", "Rambut", "costume_kind_hair"},
                        {CostumeType::jacket, "Jacket", "Jaket", "costume_kind_jacket"},
                        {CostumeType::shoes, "Shoes", "Sepatu", "costume_kind_shoes"},
                        {CostumeType::accessories, "Accessories", "Kalung", "costume_kind_accessories"},
                        {CostumeType::hat, "Hat", "Topi", "costume_kind_hat"},
                        {CostumeType::earrings, "Earrings", "Anting", "costume_kind_earrings"},
                        {CostumeType::glasses, "Glasses", "Kacamata", "costume_kind_glasses"}};

Engine::Label& Text(Object& parent, const std::string& name, const std::string& text, float size, Color color,
                    Vec2 box, Vec2 at, const std::string& key = "") {
  Engine::Label& label = AddText(parent, name, text, size, color, Centre, box, at, key);
  // Labels sit on top of other parts, so they must not catch the taps meant for what lies under
  // them.
  label.raycastTarget = false;
  return label;
}

}  // namespace

Engine::Prefab MakeCostumeButton() {
  return [](Object& root) {
    root.rect().sizeDelta = CellSize;
    Engine::Image& frame = root.AddComponent<Engine::Image>();
    frame.color = CellFace;
    auto& button = root.AddComponent<Engine::Button>();
    ButtonChangeCostume& costume = root.AddComponent<ButtonChangeCostume>();
    // The handler keeps a Ref and tests it on each click, so a click does nothing once the
    // component is gone.
    Engine::Ref<ButtonChangeCostume> self = &costume;
    button.onClick.Connect([self] {
      if (self) self->OnClicked();
    });
    Object& mask = Place(root, "Mask", Centre, CellSize - Vec2{12, 12}, {0, 0});
    mask.AddComponent<Engine::Image>().color = Color::Hex(0xffd6e6);
    mask.GetComponent<Engine::Image>()->raycastTarget = false;
    // Clips the figure to the cell's inner square, 224 units wide. The worn mark and the price tag
    // hang on the root instead, so they are not clipped.
    mask.AddComponent<Engine::RectMask>();
    Object& icon = Place(mask, "Icon", Centre, {0, 0}, {0, 0});
    icon.rect().localScale = {IconScale, IconScale, 1};
    icon.AddComponent<Engine::UiSkeletonView>().raycastTarget = false;
    icon.AddComponent<IconManager>();
    costume.icon = &icon;
    // A ring with a bar across: the item takes this kind off.
    Object& none = Place(mask, "None", Centre, {120, 120}, {0, 10});
    // The ring is two discs: one of 120 with one of 92 on top, leaving a band 14 wide, the same as
    // the bar's thickness. The upper disc must have the mask's background colour, or the hole
    // shows as a spot.
    AddShape(none, "Ring", Shape::Disc, Color::Hex(0xc9a3bf), Centre, {120, 120}, {0, 0});
    AddShape(none, "Hole", Shape::Disc, Color::Hex(0xffd6e6), Centre, {92, 92}, {0, 0});
    Object& bar = AddShape(none, "Bar", Shape::Rect, Color::Hex(0xc9a3bf), Centre, {128, 14}, {0, 0});
    bar.rect().localRotation = 45;
    // The none mark and the worn mark both start hidden; ButtonChangeCostume gets pointers to them
    // and to the price parts, so a fresh button claims neither state.
    none.SetActive(false);
    costume.noneMark = &none;

    Object& used = AddShape(root, "Used", Shape::Disc, Mint, {1, 1}, {54, 54}, {-32, -32});
    AddCaption(used, "\xE2\x9C\x93", 34, Color::White()).bold = true;
    used.SetActive(false);
    costume.usedMark = &used;

    Object& tag = AddShape(root, "Price", Shape::Capsule, CellInk, Bottom, {150, 50}, {0, 32});
    Engine::Label& price = AddText(tag, "Amount", "", 32, Color::White(), Centre, {90, 44}, {16, 0});
    price.bold = true;
    price.raycastTarget = false;
    costume.priceTag = &tag;
    costume.priceText = &price;
    Engine::Image& coin = AddFill(tag, "Currency", Cyan, Centre, {40, 40}, {-48, 0});
    coin.raycastTarget = false;
    coin.preserveAspect = true;
    costume.priceIcon = &coin;
  };
}

Engine::Prefab MakeScrollPanel() {
  return [](Object& root) {
    root.rect().Stretch();
    Object& viewport = root.CreateChild("Viewport");
    viewport.rect().Stretch();
    viewport.AddComponent<Engine::Image>().color = Color::Clear();
    viewport.AddComponent<Engine::RectMask>();
    Object& content = viewport.CreateChild("Content");
    // Anchored along the viewport's top edge with the pivot at the top, so the content takes the
    // viewport's width and extra rows extend it downwards.
    content.rect().anchorMin = {0, 1};
    content.rect().anchorMax = {1, 1};
    content.rect().pivot = {0.5f, 1};
    content.rect().sizeDelta = {0, 0};
    auto& grid = content.AddComponent<Engine::GridLayoutGroup>();
    grid.cellSize = CellSize;
    grid.spacing = {CellGap, CellGap};
    grid.constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // Two cells of 236, one gap of 16 and 8 of padding on both sides make 504, which fits the 510
    // wide item area. A larger cell or gap has to respect that sum.
    grid.constraintCount = 2;
    grid.childAlignment = Engine::TextAnchor::UpperCenter;
    grid.padding = {8, 8, 8, 8};
    // The content's height follows the grid, which gives the ScrollRect its range. Five items make
    // three rows: 3 * 236 + 2 * 16 + 16 = 756, more than the 530 high area, so the list scrolls.
    content.AddComponent<Engine::ContentSizeFitter>().verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = root.AddComponent<Engine::ScrollRect>();
    scroll.content = &content.rect();
    scroll.viewport = &viewport.rect();
    scroll.horizontal = false;
    scroll.movementType = Engine::ScrollRect::MovementType::Clamped;
  };
}

UIRoomManager& Build(Engine::Runtime& runtime, Object& parent, CharacterManager& roster, bool mainMenu) {
  // Grows from the right edge of the screen.
  Object& panel = Place(parent, "CostumePanel", {1, 0.5f}, {Width, Height}, {-Width / 2 - 16, -40});
  panel.AddComponent<Engine::Image>().color = PanelRim;
  AddFill(panel, "Face", PanelFace, Centre, {Width - 8, Height - 8}, {0, 0});
  UIRoomManager& ui = panel.AddComponent<UIRoomManager>();
  ui.characterController = &roster;
  ui.isMainMenu = mainMenu;
  ui.costumePanel = &panel;
  // The link goes both ways: the panel knows the roster through characterController, and the
  // roster reaches the panel through uiManager.
  roster.uiManager = &ui;

  Text(panel, "Title", "Kostum", 50, Ink, {360, 70}, {-60, Height / 2 - 60}, "costume_title").bold = true;
  Engine::Button& close = AddButton(panel, "CloseButton", "X", 40, Rose, Centre, {84, 84}, {Width / 2 - 62, Height / 2 - 60},
                                    "", nullptr, Shape::Disc);

  // Two rows of four tabs.
  Object& tabs = Place(panel, "Tabs", Centre, {Width - 30, 190}, {0, Height / 2 - 205});
  for (size_t i = 0; i < std::size(Tabs); ++i) {
    const Tab& t = Tabs[i];
    // The columns stand at -180, -60, 60 and 180. Entry 5 has 5 % 4 = 1 and so lands at x = -60 in
    // the lower row, y = -48.
    const float x = -180 + 120 * static_cast<float>(i % 4);
    const float y = i < 4 ? 48 : -48;
    Engine::Button& tab = AddButton(tabs, t.name, t.text, 22, TabFace, Centre, {114, 84}, {x, y}, t.key);
    ButtonKindCostume& kind = tab.gameObject().AddComponent<ButtonKindCostume>();
    kind.theType = t.type;
    kind.costumeManager = &roster;
    Engine::Ref<ButtonKindCostume> self = &kind;
    tab.onClick.Connect([self] {
      if (self) self->Onclicked();
    });
    ui.buttons.push_back(&kind);
    // Closing goes through ExitCostumeSelection, a method of the tab component, so one tab has to
    // stand in for the panel. Connecting it for the first tab alone makes a click on the close
    // button run it once.
    if (i == 0) {
      close.onClick.Connect([self] {
        if (self) self->ExitCostumeSelection();
      });
    }
  }

  // At 530 high around y = 36 the area reaches up to 301, which keeps it below the tab strip,
  // whose lower edge is at 415 - 95 = 320.
  Object& items = Place(panel, "Costumes", Centre, {Width - 30, 530}, {0, 36});
  roster.scrollParent = &items;
  roster.scrollPanelTemplate = MakeScrollPanel();
  roster.costumeButtonTemplate = MakeCostumeButton();

  // The description fills the panel's foot, below the items: the figure stays in full view.
  Object& description = Place(panel, "Description", Centre, {DescriptionWidth, DescriptionHeight}, {0, -Height / 2 + 220});
  description.AddComponent<Engine::Image>().color = Color::Hex(0x4a1d5e);
  Object& container = Place(description, "Container", Centre, {DescriptionWidth - 40, 250}, {0, 60});
  // A reference, not a copy: the assignments below fill the description fields of the
  // UIRoomManager itself.
  DescriptionComponent& d = ui.descriptionComponent;
  d.descriptionPanel = &description;
  d.descriptionContainer = &container;
  d.tittleCostumeText = &Text(container, "Title", "", 44, Ink, {DescriptionWidth - 40, 60}, {0, 90});
  d.tittleCostumeText->bold = true;
  Engine::Label& text = Text(container, "Text", "", 32, Ink, {DescriptionWidth - 40, 150}, {0, -20});
  text.wrap = true;
  d.descriptionText = &text;

  Engine::Button& buy = AddButton(description, "BuyButton", "", 40, Mint, Centre, {300, 100}, {0, -130}, "", nullptr,
                                  Shape::Capsule);
  Object& buyObject = buy.gameObject();
  d.buyButton = &buyObject;
  // AddButton is given an empty caption, yet its "Label" child is needed here to hold the price.
  // The result is used without a null test, so the child must keep that name.
  Engine::Label& price = *buyObject.Find("Label")->GetComponent<Engine::Label>();
  // Shifted right to leave room for the currency icon, which covers -118 to -62 of the button's
  // width.
  price.rect().anchoredPosition = {30, 0};
  d.buyPriceText = &price;
  Engine::Image& coin = AddFill(buyObject, "Currency", Cyan, Centre, {56, 56}, {-90, 0});
  coin.raycastTarget = false;
  coin.preserveAspect = true;
  d.buyImage = &coin;
  roster.diamondSprites = OptionalSprite(runtime, Art::Diamond);
  roster.keySprites = OptionalSprite(runtime, Art::Key);
  roster.coinSprites = OptionalSprite(runtime, Art::Coin);
  Engine::Ref<CharacterManager> owner = &roster;
  buy.onClick.Connect([owner] {
    if (owner) owner->Buy();
  });

  // Its caption follows the item ("Use", "Used"), from the text table.
  Engine::Button& use = AddButton(description, "UseButton", "", 40, Cyan, Centre, {300, 100}, {0, -130});
  // The use button has the buy button's size and position, so the two cover each other if both are
  // active.
  d.useButton = &use.gameObject();
  d.useImage = use.gameObject().GetComponent<Engine::Image>();
  d.useText = use.gameObject().Find("Label")->GetComponent<Engine::Label>();
  use.onClick.Connect([owner] {
    if (owner) owner->UseCostume();
  });
  // The description stays hidden until something is previewed; its parts are wired already, so
  // showing it needs no further setup.
  description.SetActive(false);
  return ui;
}

Object& AddOpenButton(Engine::Runtime&, Object& parent, UIRoomManager& ui, Vec2 anchor, Vec2 at) {
  Engine::Button& open =
      AddButton(parent, "CostumeButton", "Kostum", 44, Rose, anchor, {280, 110}, at, "costume_open", nullptr, Shape::Capsule);
  Engine::Ref<UIRoomManager> self = &ui;
  open.onClick.Connect([self] {
    if (self) self->ShowUICostume();
  });
  // Recorded so that the UIRoomManager can reach the button that opens it, which lies under
  // `parent` and not necessarily in the panel.
  ui.CostumeButton = &open.gameObject();
  return open.gameObject();
}

}  // namespace CostumePanel
