/*
 * Builds the costume selection scene and hands its parts to a TovanCostumeSelectionManager, which
 * runs the sequence. Taps and button clicks go to the manager through guarded references; the
 * manager answers through the pointers stored in it and through onItemsChanged, which redraws the
 * item row. The parts are created from back to front: background, tap area, hero, speech boxes,
 * choice controls and finally the flash. The boxes and the controls start inactive.
 */
#include "game/scenes/CostumeSelectionScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"
#include "game/room/TovanCostumeSelectionManager.h"
#include "game/room/TovanSelectionCharacters.h"
#include "game/scenes/RoomScene.h"
#include "game/scenes/SceneParts.h"
#include "game/shared/Language.h"
#include "game/shared/Music.h"
#include "game/shared/sfxManager.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color WallTop = Color::Hex(0x3a1a4e);
constexpr Color WallBottom = Color::Hex(0xb0608f);
constexpr Color PanelFace = Color::Hex(0x2a0e40, 0.9f);
constexpr Color BoxFace = Color::Hex(0xfff0f6);
constexpr Color BoxInk = Color::Hex(0x4a1d5e);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color Plum = Color::Hex(0x8a3fb0);
constexpr Color Ink = Color::Hex(0xffe3f0);
constexpr Color Gold = Color::Hex(0xffc93c);
constexpr Color Mint = Color::Hex(0x3fbf6a);
constexpr Color TileFace = Color::Hex(0x4a2368);
constexpr Color TileChosen = Color::Hex(0xff4f8b);

// The hero's feet and size on the stage: large, his shoes just above the choice controls.
constexpr float FeetY = -200;
constexpr float StageScale = 1.5f;
// The row has this many tiles; a longer list shows its first eight items.
constexpr int MaxIcons = 8;

// A speech box: a rounded panel with a name tag and a wrapped text.
Engine::Label& BuildBox(Object& canvas, const std::string& name, const std::string& speaker, float y,
                        Object*& boxOut) {
  Engine::Image& box = AddFill(canvas, name, Color::Clear(), Top, {960, 260}, {0, y});
  box.raycastTarget = false;
  AddShape(box.gameObject(), "Face", Shape::Capsule, BoxFace, Centre, {960, 240}, {0, 0});
  // An empty speaker leaves the name tag out, as for the DialogBox; the TextBox carries one.
  if (!speaker.empty()) {
    Object& tag = AddShape(box.gameObject(), "Speaker", Shape::Capsule, Rose, Top, {260, 64}, {-300, 10});
    AddCaption(tag, speaker, 36, Color::White()).bold = true;
  }
  Engine::Label& text = AddText(box.gameObject(), "Text", "", 42, BoxInk, Centre, {860, 190}, {0, -10});
  text.wrap = true;
  text.raycastTarget = false;
  // The caller gets two handles: the box through `boxOut`, to show or hide the whole, and the text
  // as the result, to fill it.
  boxOut = &box.gameObject();
  box.gameObject().SetActive(false);
  return text;
}

// The row of the list's item icons: a tile each (the chosen one in rose), its price under it
// with the currency's icon, or "free". Built once; each change refills it.
struct ItemTile {
  // These pointers refer to objects owned by the scene. Copying a tile copies the pointers, so
  // copies still drive the same objects.
  Engine::Image* face = nullptr;
  Engine::Label* letter = nullptr;
  Engine::Label* price = nullptr;
  Engine::Image* icon = nullptr;
};

std::vector<ItemTile> BuildItems(Engine::Runtime& runtime, Object& row) {
  std::vector<ItemTile> tiles;
  for (int i = 0; i < MaxIcons; ++i) {
    ItemTile t;
    // The tiles all start at x = 0; ShowItems spreads them out once it knows how many are in use.
    t.face = &AddFill(row, "Item" + std::to_string(i), TileFace, Centre, {104, 104}, {0, 24});
    t.face->raycastTarget = false;
    t.letter = &AddCaption(t.face->gameObject(), "", 52, Color::White());
    t.letter->bold = true;
    t.icon = &AddFill(t.face->gameObject(), "PriceIcon", Color::White(), Centre, {30, 30}, {-30, -78},
                      OptionalSprite(runtime, Art::Coin));
    t.icon->raycastTarget = false;
    t.icon->preserveAspect = true;
    t.price = &AddText(t.face->gameObject(), "Price", "", 28, Ink, Centre, {110, 36}, {12, -78});
    t.price->bold = true;
    t.price->raycastTarget = false;
    t.face->gameObject().SetActive(false);
    tiles.push_back(t);
  }
  return tiles;
}

void ShowItems(const TovanCostumeSelectionManager& m, const std::vector<ItemTile>& tiles, bool english,
               const std::shared_ptr<const Engine::Sprite>& coin, const std::shared_ptr<const Engine::Sprite>& diamond) {
  // Any state other than selectionHair shows the outfit list, with its own selected index.
  const bool hair = m.state == CostumeSelectionState::selectionHair;
  const size_t count = std::min(hair ? m.hairList.size() : m.outfitList.size(), tiles.size());
  const int selected = hair ? m.hairSelected : m.costumeSelected;
  const float step = 118;
  // Centres the row: three items start at -118 and stand at -118, 0 and 118. The test for zero
  // matters because `count` is unsigned, and 0 - 1 would wrap to a huge number. Eight items reach
  // from -413 to 413, plus half a tile, within the 1000 wide row.
  float x = -step * static_cast<float>(count == 0 ? 0 : count - 1) / 2;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const ItemTile& t = tiles[i];
    // Tiles beyond the list are switched off, so moving from a long list to a shorter one leaves
    // no old items behind.
    t.face->gameObject().SetActive(i < count);
    if (i >= count) continue;
    const int price = hair ? m.hairList[i].price : m.outfitList[i].price;
    const bool isDiamond = hair ? m.hairList[i].isDiamond : m.outfitList[i].isDiamond;
    t.face->rect().anchoredPosition.x = x;
    x += step;
    t.face->color = static_cast<int>(i) == selected ? TileChosen : TileFace;
    t.letter->SetText(std::to_string(i + 1));
    t.icon->gameObject().SetActive(price != 0);
    if (price == 0) {
      t.price->SetText(english ? "Free" : "Gratis");
      t.price->color = Mint;
      // A free item has no currency icon, so its text moves to the middle. Tiles are reused, so
      // both branches must set text, colour and position; otherwise a tile would keep the look of
      // the item it showed before.
      t.price->rect().anchoredPosition.x = 0;
    } else {
      t.price->SetText(std::to_string(price));
      t.price->color = Ink;
      t.price->rect().anchoredPosition.x = 12;
      if (const auto& sprite = isDiamond ? diamond : coin) t.icon->sprite = sprite;
    }
  }
}

}  // namespace

void BuildCostumeSelection(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Object& root = runtime.CreateObject("CostumeSelection");
  BaseController& controller = root.AddComponent<BaseController>();
  controller.sceneName = "CostumeSelection";
  controller.music = Music::Type::Story;
  runtime.Instantiate(MakeSfxManager(), nullptr, "sfxManager");
  // Read once while building. The captions made here and the item row keep this language for the
  // life of the scene.
  const bool english = Language::IsEnglish(runtime.prefs());

  Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
  AddRoomBackground(runtime, canvas, WallTop, WallBottom);

  Object& managerObject = root.CreateChild("TovanCostumeSelectionManager");
  TovanCostumeSelectionManager& manager = managerObject.AddComponent<TovanCostumeSelectionManager>();
  Engine::Ref<TovanCostumeSelectionManager> self = &manager;

  // A tap anywhere else moves the sequence on (the manager decides whether it may).
  Engine::Button& tap = AddButton(canvas, "TapArea", "", 10, Color::Clear(), Centre, {1080, 1920}, {0, 0});
  tap.onClick.Connect([self] {
    if (self) self->OnTap();
  });

  Object& stage = Place(canvas, "Stage", Centre, {0, 0}, {0, 0});
  Object& hero = Place(stage, "Hero", Centre, {0, 0}, {0, FeetY});
  // The hero catches no taps himself, so a tap on him reaches the area behind.
  hero.AddComponent<Engine::UiSkeletonView>().raycastTarget = false;
  TovanSelectionCharacters& figure = hero.AddComponent<TovanSelectionCharacters>();
  manager.characterTarget = &figure;
  manager.figureStage = &stage.rect();
  manager.zoomOutScale = StageScale;
  // A point p of the stage lands at offset + scale * p. The hero's feet, at -200, stand at -300 in
  // the normal view; with the hair view's scale of 2.55 and offset of -820 they drop to -1330,
  // which brings his upper part into the frame.
  manager.zoomHairScale = StageScale * 1.7f;
  manager.zoomOutAt = {0, 0};
  manager.zoomHairAt = {0, -820};
  // The same scale as zoomOutScale, so the scene opens in the normal view.
  stage.rect().localScale = {StageScale, StageScale, 1};
  manager.cameraViewZoomOut = &Place(canvas, "CameraViewZoomOut", Centre, {0, 0}, {0, 0});
  manager.cameraViewZoomHair = &Place(canvas, "CameraViewZoomHair", Centre, {0, 0}, {0, 0});

  manager.characterDialogText = &BuildBox(canvas, "TextBox", "Tovan", -220, manager.textBox);
  // Both boxes have the same place and size, so they cover each other if shown together.
  manager.dialogBoxText = &BuildBox(canvas, "DialogBox", "", -220, manager.dialogBox);

  // The choice controls, under the hero.
  Engine::Image& equip = AddFill(canvas, "Equip", Color::Clear(), Bottom, {1040, 640}, {0, 330});
  equip.raycastTarget = false;
  Object& controls = equip.gameObject();
  AddShape(controls, "Face", Shape::Rect, PanelFace, Centre, {1040, 640}, {0, 0});
  manager.equipCostumeContainer = &controls;
  // The state is read at the moment of the click, so one pair of arrows serves both lists: -1
  // steps back and +1 steps forward in hair or in outfits.
  auto browse = [self](int val) {
    if (!self) return;
    if (self->state == CostumeSelectionState::selectionHair) self->ChangeHair(val);
    else self->ChangeCostume(val);
  };
  AddButton(controls, "Previous", "<", 70, Rose, Centre, {120, 120}, {-440, 200}, "", nullptr, Shape::Disc)
      .onClick.Connect([browse] { browse(-1); });
  AddButton(controls, "Next", ">", 70, Rose, Centre, {120, 120}, {440, 200}, "", nullptr, Shape::Disc)
      .onClick.Connect([browse] { browse(+1); });
  Engine::Label& name = AddText(controls, "Name", "", 52, Ink, Centre, {700, 70}, {0, 240});
  name.bold = true;
  manager.costumeName = &name;
  manager.costumeType = &AddText(controls, "Type", "", 32, Gold, Centre, {700, 44}, {0, 186});
  Engine::Label& description = AddText(controls, "Description", "", 30, Ink, Centre, {720, 80}, {0, 120});
  description.wrap = true;
  manager.costumeDescription = &description;

  Object& items = Place(controls, "Items", Centre, {1000, 170}, {0, -20});
  std::vector<ItemTile> tiles = BuildItems(runtime, items);

  Object& buyPanel = Place(controls, "PanelBuyItem", Centre, {700, 130}, {0, -210});
  manager.panelBuyItem = &buyPanel.rect();
  Engine::Button& buy = AddButton(buyPanel, "BuyButton", "", 40, Plum, Centre, {420, 120}, {0, 0}, "", nullptr,
                                  Shape::Capsule);
  buy.onClick.Connect([self] {
    if (self) self->BuyAndUseCostume();
  });
  manager.buyButton = &buy.gameObject();
  manager.coinSprites = OptionalSprite(runtime, Art::Coin);
  manager.diamondSprites = OptionalSprite(runtime, Art::Diamond);
  // Captures by value, so the sprites must be loaded into the manager before this line. The copied
  // tile list keeps the row reachable after this function returns.
  manager.onItemsChanged = [self, tiles, english, coin = manager.coinSprites, diamond = manager.diamondSprites] {
    if (self) ShowItems(*self, tiles, english, coin, diamond);
  };
  Engine::Image& priceIcon = AddFill(buy.gameObject(), "PriceIcon", Color::White(), Centre, {64, 64}, {-110, 0},
                                     manager.coinSprites);
  priceIcon.raycastTarget = false;
  priceIcon.preserveAspect = true;
  manager.costumePriceImage = &priceIcon;
  Engine::Label& price = AddText(buy.gameObject(), "Price", "", 48, Color::White(), Centre, {200, 80}, {40, 0});
  price.bold = true;
  price.raycastTarget = false;
  manager.costumePrice = &price;
  // Lies exactly over the buy button and calls the same method; the manager holds both objects and
  // can show the one that suits the price.
  Engine::Button& free = AddButton(buyPanel, "FreeButton", english ? "Wear it" : "Pakai", 44, Mint, Centre,
                                   {420, 120}, {0, 0}, "", nullptr, Shape::Capsule);
  free.onClick.Connect([self] {
    if (self) self->BuyAndUseCostume();
  });
  manager.freeButon = &free.gameObject();

  Object& selectedPanel = Place(controls, "PanelSelected", Centre, {700, 130}, {0, -210});
  AddShape(selectedPanel, "Face", Shape::Capsule, Gold, Centre, {520, 110}, {0, 0});
  Engine::Label& used = AddText(selectedPanel, "Text", "", 46, BoxInk, Centre, {500, 90}, {0, 0});
  used.bold = true;
  manager.usedText = &used;
  manager.panelSelected = &selectedPanel.rect();
  // Hidden by a zero scale rather than switched off: the panel stays active, and scaling it up is
  // enough to make it appear. It shares its place with the buy panel.
  selectedPanel.rect().localScale = {0, 0, 1};
  controls.SetActive(false);

  // Added last and stretched to lie over everything on the canvas. It starts fully transparent and
  // must not be a raycast target, or the unseen sheet would swallow the taps for the buttons
  // below.
  Engine::Image& flash = AddFill(canvas, "Flash", Color::Hex(0xffffff, 0), Centre, {0, 0}, {0, 0});
  flash.rect().Stretch();
  flash.raycastTarget = false;
  manager.flashImage = &flash;

  UITransition& fader = AddSceneServices(runtime, controller);
  manager.uITransition = &fader;
}
