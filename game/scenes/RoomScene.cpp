/*
 * Builds the girls' room: a root with the controller, an energy counter, and a canvas with two
 * views, the selected girl and the grid of all girls, which the fader switches between. The
 * helpers each build one part and store pointers to its labels and buttons in the component that
 * drives it, so the roster, the costume panel and the energy manager have to exist before the
 * parts wired to them. Taps travel back through Engine::Ref captures that are tested before use.
 * The fader comes last and is then handed to the controller and the roster.
 */
#include "game/scenes/RoomScene.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "game/shared/Music.h"
#include "game/infra/UITransition.h"
#include "game/room/CharacterSelect.h"
#include "game/room/Composers.h"
#include "game/room/SelectionGirlManager.h"
#include "game/room/UIRoomManager.h"
#include "game/shared/sfxManager.h"
#include "game/scenes/CostumePanel.h"
#include "game/scenes/LanguageFollower.h"
#include "game/scenes/RoomController.h"
#include "game/scenes/SceneParts.h"
#include "game/shared/Currency.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr const char* BackgroundArt = "Room/Backgrounds/Room";
// These two colours show only when the background picture is missing; AddRoomBackground then draws
// them as a gradient.
constexpr Color WallTop = Color::Hex(0x5a2a5e);
constexpr Color WallBottom = Color::Hex(0xc9708f);
constexpr Color BarFace = Color::Hex(0x000000, 0.3f);
constexpr Color PillFace = Color::Hex(0x2a0e40);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color Plum = Color::Hex(0x8a3fb0);
constexpr Color Ink = Color::Hex(0xffe3f0);
constexpr Color PanelFace = Color::Hex(0x2a0e40, 0.85f);
constexpr Color Gold = Color::Hex(0xffc93c);
constexpr Color Aqua = Color::Hex(0x3fd8ea);
constexpr Color Lilac = Color::Hex(0xc59cff);

// The actions column and the selection view's title and grid are placed from this height as well,
// so a taller bar pushes them down with it.
constexpr float TopBarHeight = 140;
// The figures' feet, from the canvas centre.
constexpr float FeetY = -640;
constexpr float FigureScale = 1.25f;
// As the chat app's energy.
constexpr int MaxEnergy = 5;
constexpr int EnergyRestoreSeconds = 300;
// Coins a talk costs.
constexpr int TalkCost = 10;

// One balance pill of the top bar; `ink` colours the plain disc that stands in when the picture
// `art` cannot be loaded.
struct CurrencyLook {
  int currency;
  const char* name;
  const char* art;
  Color ink;
};
// The order here is the order of the pills from left to right. Each entry carries its own currency
// index, so reordering them changes the layout but not which shop or balance a pill stands for.
constexpr CurrencyLook Currencies[] = {{Currency::Coin, "Coin", Art::Coin, Gold},
                                       {Currency::Diamond, "Diamond", Art::Diamond, Aqua},
                                       {Currency::Key, "Key", Art::Key, Lilac}};

void BuildTopBar(Engine::Runtime& runtime, Object& canvas, RoomController& controller, EnergyManager& energy) {
  Engine::Ref<RoomController> self = &controller;
  Engine::Image& bar = AddFill(canvas, "TopBar", BarFace, Top, {0, TopBarHeight}, {0, -TopBarHeight / 2});
  // Anchored to both top corners with a width of 0, the bar spans the canvas whatever its width;
  // centred 70 below the top edge, its height of 140 ends flush with it.
  bar.rect().anchorMin = {0, 1};
  bar.rect().anchorMax = {1, 1};
  Object& top = bar.gameObject();
  AddButton(top, "BackButton", "<", 64, PillFace, {0, 0.5f}, {104, 104}, {76, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect([self] {
        if (self) self->GoToMainMenu();
      });
  // The left edge of the next pill. Pills are 200 wide and placed by their centres, so they land
  // at 330, 542 and 754 with gaps of 12; the loop ends at 866, where the 180 wide energy pill
  // starts, reaching 1046. A fourth currency would push that pill past a 1080 wide canvas.
  float x = 230;
  for (const CurrencyLook& look : Currencies) {
    std::string name = look.name;
    int currency = look.currency;
    Engine::Image& pill = AddFill(top, name + "Button", Color::Clear(), {0, 0.5f}, {200, 84}, {x + 100, 0});
    AddShape(pill.gameObject(), "Face", Shape::Capsule, PillFace, Centre, {200, 84}, {0, 0});
    pill.gameObject().AddComponent<Engine::Button>().onClick.Connect([self, currency] {
      if (self) self->OpenShop(currency);
    });
    if (!AddArt(runtime, pill.gameObject(), name + "Icon", look.art, {56, 56}, {-64, 0}))
      AddShape(pill.gameObject(), name + "Icon", Shape::Disc, look.ink, Centre, {50, 50}, {-64, 0});
    // Starts with the stored balance, so the right number is there before CurrencyBallanceGlyph
    // has run.
    Engine::Label& balance = AddText(pill.gameObject(), name + "Balance",
                                     std::to_string(CurrencyController::GetBalance(currency)), 38, Color::White(),
                                     Centre, {120, 64}, {24, 0});
    balance.bold = true;
    balance.raycastTarget = false;
    balance.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = currency;
    x += 212;
  }
  // Energy: what a talk and a date cost besides coins.
  Engine::Image& pill = AddFill(top, "EnergyPill", Color::Clear(), {0, 0.5f}, {180, 84}, {x + 90, 0});
  pill.raycastTarget = false;
  AddShape(pill.gameObject(), "Face", Shape::Capsule, PillFace, Centre, {180, 84}, {0, 0});
  Object& bolt = AddShape(pill.gameObject(), "EnergyIcon", Shape::Disc, Color::Hex(0x7dff8a), Centre, {46, 46}, {-56, 0});
  AddCaption(bolt, "E", 30, PillFace).bold = true;
  Engine::Label& amount = AddText(pill.gameObject(), "Energy", "", 36, Color::White(), Centre, {110, 64}, {20, 0});
  amount.bold = true;
  amount.raycastTarget = false;
  // The label is created empty; handing it over here is what lets the energy manager fill it.
  energy.energyText = &amount;
}

// The girl's name with the arrows either side.
CharacterSelect& BuildCharacterSelect(Object& view, SelectionGirlManager& roster) {
  // The arrows sit 420 either side of the centre and are 130 wide, so they reach 485, inside the
  // panel's half width of 500, and start at 355, clear of the name's capsule, which ends at 320.
  Engine::Image& panel = AddFill(view, "CharacterSelect", Color::Clear(), Bottom, {1000, 150}, {0, 110});
  panel.raycastTarget = false;
  AddShape(panel.gameObject(), "Face", Shape::Capsule, PanelFace, Centre, {640, 110}, {0, 0});
  CharacterSelect& select = panel.gameObject().AddComponent<CharacterSelect>();
  select.manager = &roster;
  Engine::Label& name = AddText(panel.gameObject(), "Name", "", 60, Ink, Centre, {560, 100}, {0, 0});
  name.bold = true;
  name.raycastTarget = false;
  select.nameText = &name;
  Engine::Ref<CharacterSelect> self = &select;
  AddButton(panel.gameObject(), "Previous", "<", 70, Rose, Centre, {130, 130}, {-420, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect([self] {
        if (self) self->Previous();
      });
  AddButton(panel.gameObject(), "Next", ">", 70, Rose, Centre, {130, 130}, {420, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect([self] {
        if (self) self->Next();
      });
  // The link goes both ways: the selector got its manager above, and the roster now gets the
  // selector.
  roster.uiInformation = &select;
  return select;
}

// What opens a locked girl, at her feet; it moves aside with her when the costume panel opens.
void BuildLock(Object& stage, SelectionGirlManager& roster) {
  // A child of the stage, not of the roster object, so the figures' scale does not enlarge it. It
  // spans -685 to -515 from the centre, across the feet at FeetY.
  Engine::Image& lock = AddFill(stage, "Lock", Color::Hex(0x1a0828, 0.82f), Centre, {500, 170}, {0, -600});
  lock.raycastTarget = false;
  Object& badge = AddShape(lock.gameObject(), "Badge", Shape::Disc, Rose, Centre, {96, 96}, {-186, 0});
  // A padlock of plain shapes.
  AddShape(badge, "Shackle", Shape::Disc, Color::White(), Centre, {44, 44}, {0, 10});
  // In the badge's own colour, this disc turns the white one into a ring; the body drawn next
  // covers the ring's lower part, leaving a bow.
  AddShape(badge, "Hole", Shape::Disc, Rose, Centre, {26, 26}, {0, 10});
  AddShape(badge, "Body", Shape::Rect, Color::White(), Centre, {50, 38}, {0, -12});
  Engine::Label& text = AddText(lock.gameObject(), "Text", "", 34, Ink, Centre, {360, 160}, {50, 0});
  text.wrap = true;
  text.raycastTarget = false;
  roster.lockPanel = &lock.gameObject();
  roster.lockText = &text;
  // Hidden until the roster, which now holds both pointers, has a locked girl to show.
  lock.gameObject().SetActive(false);
}

// The girl's actions down the left side; a button for a scene the game does not have is left out.
Object& BuildActions(Engine::Runtime& runtime, Object& view, SelectionGirlManager& roster, UIRoomManager& costumes,
                  RoomController& controller) {
  Object& actions = Place(view, "Actions", {0, 1}, {300, 700}, {170, -TopBarHeight - 380});
  float y = 280;
  // Hands out the next slot, 140 lower each time. It is called only for a button that is really
  // built, so a missing scene leaves no gap: with all four the talk button gets 0, without the
  // chat scene it moves up to 140. Capturing `y` by reference is fine because the lambda never
  // leaves this function.
  auto next = [&y] {
    float at = y;
    y -= 140;
    return Vec2{0, at};
  };
  CostumePanel::AddOpenButton(runtime, actions, costumes, Centre, next());
  Engine::Ref<SelectionGirlManager> self = &roster;
  if (runtime.scenes().Has(SelectionGirlManager::ChatScene)) {
    Engine::Button& chat = AddButton(actions, "ChatButton", "Chat", 44, Plum, Centre, {280, 110}, next(), "room_chat",
                                     nullptr, Shape::Capsule);
    chat.onClick.Connect([self] {
      if (self) self->GotoChatting();
    });
    // Added only where the button was built, so the roster's list holds no null for a scene that
    // is missing.
    roster.girlOnlyButtons.push_back(&chat.gameObject());
  }
  if (runtime.scenes().Has(SelectionGirlManager::TalkingScene)) {
    Engine::Button& talk = AddButton(actions, "TalkButton", "Ngobrol", 44, Plum, Centre, {280, 110}, next(),
                                     "room_talk", nullptr, Shape::Capsule);
    talk.onClick.Connect([self] {
      if (self) self->LoadTalkingScene(TalkCost);
    });
    roster.girlOnlyButtons.push_back(&talk.gameObject());
  }
  Engine::Ref<RoomController> owner = &controller;
  Engine::Button& girls = AddButton(actions, "GirlsButton", "Semua", 44, Plum, Centre, {280, 110}, next(), "room_girls",
                                    nullptr, Shape::Capsule);
  girls.onClick.Connect([owner] {
    if (owner) owner->ShowSelection();
  });
  costumes.backToSelectionButton = &girls.gameObject();
  return actions;
}

// A girl's card in the selection view.
Engine::Prefab MakeGirlButton() {
  // The returned function fills an empty root, so each card made from it has objects of its own
  // and the pointers stored below stay within that card. It captures nothing and can be kept by
  // the roster after this builder returns.
  return [](Object& root) {
    root.rect().sizeDelta = {320, 660};
    root.AddComponent<Engine::Image>().color = Color::Hex(0xfff0f6);
    root.AddComponent<Engine::Button>();
    CharacterButton& button = root.AddComponent<CharacterButton>();
    Object& frame = Place(root, "Frame", Top, {300, 440}, {0, -230});
    frame.AddComponent<Engine::Image>().color = Color::Hex(0xffc2d8);
    frame.GetComponent<Engine::Image>()->raycastTarget = false;
    // Clips the portrait, whose figure may be larger than the frame. The portrait's origin lies at
    // -208, just 12 above the frame's lower edge at -220.
    frame.AddComponent<Engine::RectMask>();
    Object& portrait = Place(frame, "Portrait", Centre, {0, 0}, {0, -208});
    portrait.rect().localScale = {0.44f, 0.44f, 1};
    portrait.AddComponent<Engine::UiSkeletonView>().raycastTarget = false;
    IconSelection& icon = portrait.AddComponent<IconSelection>();
    Object& lock = AddShape(frame, "LockImage", Shape::Disc, Rose, Centre, {110, 110}, {0, 40});
    AddShape(lock, "Body", Shape::Rect, Color::White(), Centre, {54, 42}, {0, -10});
    AddShape(lock, "Shackle", Shape::Disc, Color::White(), Centre, {46, 46}, {0, 14});
    AddShape(lock, "Hole", Shape::Disc, Rose, Centre, {26, 26}, {0, 14});
    lock.SetActive(false);
    icon.lockImage = &lock;
    Engine::Label& name = AddText(root, "Name", "", 46, Color::Hex(0x4a1d5e), Bottom, {300, 70}, {0, 150});
    name.bold = true;
    name.raycastTarget = false;
    button.nameText = &name;
    Engine::Label& requirement =
        AddText(root, "Requirement", "", 26, Color::Hex(0x8a3fb0), Bottom, {296, 110}, {0, 62});
    requirement.wrap = true;
    requirement.raycastTarget = false;
    button.requirmentText = &requirement;
    // One label with two holders: CharacterButton has the label itself for its text, IconSelection
    // the object that carries it.
    icon.descriptionText = &requirement.gameObject();
  };
}

Object& BuildSelectionView(Object& canvas, SelectionGirlManager& roster) {
  Engine::Image& view = AddFill(canvas, "GirlSelection", Color::Hex(0x1a0828, 0.9f), Centre, {0, 0}, {0, 0});
  view.rect().Stretch();
  AddText(view.gameObject(), "Title", "Pilih gadismu", 70, Ink, Top, {1000, 120}, {0, -TopBarHeight - 90},
          "room_choose")
      .bold = true;
  Object& grid = Place(view.gameObject(), "Grid", Top, {1040, 1400}, {0, -TopBarHeight - 200});
  // With the pivot on the top edge, the position below the bar is where the first row starts; a
  // centred pivot would put half the grid above it.
  grid.rect().pivot = {0.5f, 1};
  auto& layout = grid.AddComponent<Engine::GridLayoutGroup>();
  // The same size as the card's root in MakeGirlButton; change both together. Three columns and
  // two gaps take 3 * 320 + 2 * 20 = 1000 of the grid's 1040, and two rows take 1350 of its 1400.
  layout.cellSize = {320, 660};
  layout.spacing = {20, 30};
  layout.constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
  layout.constraintCount = 3;
  layout.childAlignment = Engine::TextAnchor::UpperCenter;
  roster.characterButtonContainer = &grid;
  roster.characterButtonTemplate = MakeGirlButton();
  return view.gameObject();
}

}  // namespace

void AddRoomBackground(Engine::Runtime& runtime, Engine::Object& canvas, Engine::Color wallTop, Engine::Color wallBottom) {
  if (Engine::Image* art = SceneParts::AddArt(runtime, canvas, "Background", BackgroundArt, {1080, 1920}, {0, 0})) {
    art->raycastTarget = false;
    // Lets the picture fill the whole 1080 by 1920 rectangle even if its own proportions differ.
    art->preserveAspect = false;
  } else {
    SceneParts::AddGradient(canvas, "Background", wallTop, wallBottom);
  }
}

void BuildRoomScene(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  // First, so that its base makes the master object before any other part looks for it.
  Object& root = runtime.CreateObject("RoomScene");
  RoomController& controller = root.AddComponent<RoomController>();
  controller.sceneName = "RoomScene";
  controller.music = Music::Type::Room;
  root.AddComponent<LanguageFollower>();
  // The effect player, and the anchor the figures look for the skeleton bundle on; the main menu's
  // copy, when the player came from there, stays and this one gives way.
  runtime.Instantiate(MakeSfxManager(), nullptr, "sfxManager");

  // Made before the canvas because both the roster and the top bar's energy pill are wired to it.
  Object& energyObject = runtime.CreateObject("EnergyManager");
  EnergyManager& energy = energyObject.AddComponent<EnergyManager>(MaxEnergy, EnergyRestoreSeconds);

  Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
  AddRoomBackground(runtime, canvas, WallTop, WallBottom);

  Object& selectedView = canvas.CreateChild("GirlSelected");
  selectedView.rect().Stretch();
  // Holds the figures and the lock panel, so that the costume panel can move both aside by moving
  // this one object.
  Object& stage = Place(selectedView, "Stage", Centre, {0, 0}, {0, 0});
  Object& rosterObject = Place(stage, "Roster", Centre, {0, 0}, {0, FeetY});
  rosterObject.rect().localScale = {FigureScale, FigureScale, 1};
  SelectionGirlManager& roster = rosterObject.AddComponent<SelectionGirlManager>();
  roster.energyManager = &energy;
  controller.roster = &roster;

  BuildLock(stage, roster);
  BuildCharacterSelect(selectedView, roster);
  UIRoomManager& costumes = CostumePanel::Build(runtime, selectedView, roster, false);
  costumes.stage = &stage;
  // Negative is to the left; half the panel's width is the shift that centres the stage again in
  // the space beside the panel.
  costumes.stageAside = -CostumePanel::Width / 2;
  controller.costumes = &costumes;
  // The girl's actions give way during a change, so none is pressed for the girl sliding out;
  // the arrows stay, so quick presses move on at once.
  costumes.characterSelectPanel = &BuildActions(runtime, selectedView, roster, costumes, controller);
  // The column stands beside the costume panel, not under it: it keeps its width.
  costumes.characterSelectNarrow = 1;

  Object& selection = BuildSelectionView(canvas, roster);
  // Built after both views and directly on the canvas, so it is drawn over them and stays when the
  // fader switches from one to the other.
  BuildTopBar(runtime, canvas, controller, energy);

  UITransition& fader = AddSceneServices(runtime, controller);
  // These two pointers are what FadeToSelectionUI, called from the controller's ShowSelection, has
  // to work with; a part placed outside both views is not covered by the switch.
  fader.girlSelectedUI = &selectedView;
  fader.girlSelectionUI = &selection;
  controller.fader = &fader;
  roster.transitionManager = &fader;
}
