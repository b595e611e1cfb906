#include "game/scenes/MainMenuScene.h"

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/GetTimeService.h"
#include "game/economy/HeartManager.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogLayout.h"
#include "game/shared/Music.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/infra/MultiLangManager.h"
#include "game/room/CharacterManager.h"
#include "game/room/SkinManager.h"
#include "game/room/UIRoomManager.h"
#include "game/scenes/AdControllers.h"
#include "game/infra/BannerManager.h"
#include "game/shared/sfxManager.h"
#include "game/story/GameController.h"
#include "game/scenes/LanguageFollower.h"
#include "game/scenes/MainMenuController.h"
#include "game/scenes/CostumePanel.h"
#include "game/scenes/SceneParts.h"
#include "game/shared/Currency.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color SkyTop = Color::Hex(0x240b3d);
constexpr Color SkyBottom = Color::Hex(0x7a2459);
constexpr Color TitleInk = Color::Hex(0xffe3f0);
constexpr Color TaglineInk = Color::Hex(0xf7b6d2);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color Plum = Color::Hex(0x8a3fb0);
constexpr Color PillFace = Color::Hex(0x2a0e40);
constexpr Color PillRim = Color::Hex(0x6a2f86);
constexpr Color PlusFace = Color::Hex(0x3fbf6a);
constexpr Color LanguageFace = Color::Hex(0x4a1d5e);
constexpr Color LinkRim = Color::Hex(0xffb3cf);
constexpr Color Gold = Color::Hex(0xffc93c);
constexpr Color GoldLight = Color::Hex(0xffe27a);
constexpr Color Aqua = Color::Hex(0x3fd8ea);
constexpr Color AquaLight = Color::Hex(0xb8f6ff);
constexpr Color Lilac = Color::Hex(0xc59cff);

constexpr float TopBarHeight = 150;
// The hero's template and where his feet stand, below the emblem's centre.
constexpr const char* HeroTemplate = "0.You";
constexpr float HeroFeet = -340;
constexpr Vec2 PillSize{320, 96};
constexpr float PillStep = 350;
constexpr float IconSize = 68;

struct CurrencyLook {
  int currency;
  const char* name;
  const char* art;
};
constexpr CurrencyLook Currencies[] = {{Currency::Coin, "Coin", Art::Coin},
                                       {Currency::Diamond, "Diamond", Art::Diamond},
                                       {Currency::Key, "Key", Art::Key}};

// A scene the menu leads to, shown only when the scene exists.
struct SceneLink {
  const char* scene;
  const char* name;
  const char* text;
  const char* key;
};
// The chat app is the main way in; its caption is the language manager's start text.
constexpr SceneLink PlayLink{MainMenuController::ChatAppScene, "PlayButton", "MULAI BRO", ""};
constexpr SceneLink MoreLinks[] = {{"RoomScene", "RoomButton", "Kamar", "menu_room"},
                                   {"selectEpisode", "StoryButton", "Cerita", "menu_story"}};

// Drawn stand-ins for the currency icons, in a box IconSize across.
void DrawIcon(Object& icon, int currency) {
  switch (currency) {
    case Currency::Coin:
      AddDisc(icon, "Rim", Gold, IconSize, {0, 0});
      AddDisc(icon, "Face", GoldLight, IconSize * 0.62f, {0, 0});
      break;
    case Currency::Diamond:
      AddGem(icon, "Gem", Aqua, IconSize, {0, 0});
      AddGem(icon, "Shine", AquaLight, IconSize * 0.45f, {-6, 6});
      break;
    default:
      AddDisc(icon, "Bow", Lilac, 36, {-14, 0});
      AddDisc(icon, "Hole", PillFace, 14, {-14, 0});
      AddFill(icon, "Shaft", Lilac, Centre, {34, 10}, {14, 0}).raycastTarget = false;
      AddFill(icon, "Bit", Lilac, Centre, {8, 14}, {26, -9}).raycastTarget = false;
      break;
  }
}

// A lighter outline behind a drawn button face; art brings its own.
void AddRim(Object& button, Shape shape, Color color, Vec2 size) {
  if (!button.Find("Face")) return;
  AddShape(button, "Rim", shape, color, Centre, size + Vec2{6, 6}, {0, 0}).SetAsFirstSibling();
}

void BuildBalance(Engine::Runtime& runtime, Object& bar, const CurrencyLook& look, float x,
                  Engine::Ref<MainMenuController> controller) {
  std::string name = look.name;
  int currency = look.currency;
  auto open = [controller, currency] {
    if (controller) controller->OpenShop(currency);
  };
  Engine::Image& pill = AddFill(bar, name + "Button", Color::Clear(), Centre, PillSize, {x, 0});
  pill.gameObject().AddComponent<Engine::Button>().onClick.Connect(open);
  AddShape(pill.gameObject(), "Rim", Shape::Capsule, PillRim, Centre, PillSize + Vec2{6, 6}, {0, 0});
  AddShape(pill.gameObject(), "Face", Shape::Capsule, PillFace, Centre, PillSize, {0, 0});
  const Vec2 iconAt{-112, 0};
  if (!AddArt(runtime, pill.gameObject(), name + "Icon", look.art, {IconSize, IconSize}, iconAt))
    DrawIcon(Place(pill.gameObject(), name + "Icon", Centre, {IconSize, IconSize}, iconAt), currency);

  // Authored with the balance, so that not even the first frame shows another number.
  Engine::Label& balance = AddText(pill.gameObject(), name + "Balance",
                                   std::to_string(CurrencyController::GetBalance(currency)), 46, Color::White(),
                                   Centre, {150, 68}, {-4, 0});
  balance.bold = true;
  balance.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = currency;

  AddButton(pill.gameObject(), name + "Plus", "+", 54, PlusFace, Centre, {68, 68}, {112, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect(open);
}

// The hero on show, dressed in his saved look, over the emblem's glow: the roster in main-menu
// mode, which the costume panel dresses. Null when the content has no hero.
CharacterManager* BuildHero(Engine::Runtime& runtime, Object& emblem) {
  if (!runtime.resources().Exists(std::string(CharacterTemplates::Folder) + "/" + HeroTemplate + ".json")) return nullptr;
  // His feet stand on the holder's pivot, so the figure rises from just above the buttons.
  Object& stand = Place(emblem, "Hero", Centre, {0, 0}, {0, HeroFeet});
  CharacterManager& roster = stand.AddComponent<CharacterManager>();
  roster.mainMenu = true;
  // His normal and his big figure, one at a time; the arrows show while he is being dressed.
  Object& arrows = Place(emblem, "Arrows", Centre, {0, 0}, {0, HeroFeet - 50});
  Engine::Ref<CharacterManager> self = &roster;
  Engine::Button& left = AddButton(arrows, "Previous", "<", 54, Plum, Centre, {96, 96}, {-170, 0}, "", nullptr, Shape::Disc);
  left.onClick.Connect([self] {
    if (self) self->Previous();
  });
  Engine::Button& right = AddButton(arrows, "Next", ">", 54, Plum, Centre, {96, 96}, {170, 0}, "", nullptr, Shape::Disc);
  right.onClick.Connect([self] {
    if (self) self->Next();
  });
  roster.leftButton = &left.gameObject();
  roster.rightButton = &right.gameObject();
  arrows.SetActive(false);
  return &roster;
}

CharacterManager* BuildEmblem(Engine::Runtime& runtime, Object& canvas, float y) {
  Object& emblem = Place(canvas, "Emblem", Centre, {700, 700}, {0, y});
  AddDisc(emblem, "GlowOuter", Color::Hex(0xff4f8b, 0.10f), 660, {0, 0});
  AddDisc(emblem, "GlowInner", Color::Hex(0xff4f8b, 0.14f), 500, {0, 0});
  if (CharacterManager* hero = BuildHero(runtime, emblem)) return hero;
  // The art brings its own shine and sparkles.
  if (AddArt(runtime, emblem, "Heart", Art::Heart, {420, 420}, {0, 0})) return nullptr;
  AddHeart(emblem, "Heart", Rose, 360, {0, 0});
  AddDisc(emblem, "Shine", Color::Hex(0xffffff, 0.35f), 56, {-78, 62});
  const struct {
    Vec2 at;
    float size;
  } sparkles[] = {{{-270, 190}, 34}, {{250, 230}, 26}, {{290, -120}, 36}, {{-300, -170}, 22}, {{40, -300}, 18}};
  int i = 0;
  for (const auto& s : sparkles)
    AddGem(emblem, "Sparkle" + std::to_string(i++), Color::Hex(0xffffff, 0.7f), s.size, s.at);
  return nullptr;
}

Engine::Button& BuildLink(Engine::Runtime& runtime, Object& canvas, const SceneLink& link, bool primary, Vec2 at,
                          Engine::Ref<MainMenuController> controller) {
  Vec2 size = primary ? Vec2{680, 150} : Vec2{320, 110};
  auto sprite = OptionalSprite(runtime, primary ? Art::ButtonPrimary : Art::ButtonSecondary);
  bool art = sprite != nullptr;
  Engine::Button& button = AddButton(canvas, link.name, link.text, primary ? 60 : 46, primary ? Rose : Plum, Bottom,
                                     size, at, link.key, std::move(sprite), Shape::Capsule);
  AddRim(button.gameObject(), Shape::Capsule, LinkRim, size);
  // The outlined art is white inside: its caption takes the outline's colour.
  if (art && !primary) button.gameObject().Find("Label")->GetComponent<Engine::Label>()->color = Rose;
  std::string scene = link.scene;
  button.onClick.Connect([controller, scene] {
    if (controller) controller->GoToScene(scene);
  });
  return button;
}

}  // namespace

void BuildMainMenu(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  // First, so that its base makes the master object before any other part looks for it.
  Object& menu = runtime.CreateObject("MainMenu");
  MainMenuController& controller = menu.AddComponent<MainMenuController>();
  controller.sceneName = "mainMenu";
  controller.music = Music::Type::MainMenu;
  menu.AddComponent<LanguageFollower>();
  Engine::Ref<MainMenuController> self = &controller;
  // The menu carries the effect player; the copy of a later visit gives way to the first.
  runtime.Instantiate(MakeSfxManager(), nullptr, "sfxManager");
  // The advert controllers for the run: rewarded videos earn keys from here on.
  EnsureAdControllers(runtime);
  menu.AddComponent<BannerManager>();
  menu.AddComponent<MainMenuManager>();

  Engine::Canvas& canvasComponent = Engine::Canvas::Create(runtime, "Canvas");
  Object& canvas = canvasComponent.gameObject();
  AddGradient(canvas, "Background", SkyTop, SkyBottom);
  // Without scene links below it the emblem takes the middle of the screen.
  bool anyLink = runtime.scenes().Has(PlayLink.scene);
  for (const SceneLink& link : MoreLinks) anyLink = anyLink || runtime.scenes().Has(link.scene);
  CharacterManager* hero = BuildEmblem(runtime, canvas, anyLink ? 40 : -90);

  Engine::Image& bar = AddFill(canvas, "TopBar", Color::Hex(0x000000, 0.25f), Top, {0, TopBarHeight},
                               {0, -TopBarHeight / 2});
  bar.raycastTarget = false;
  bar.rect().anchorMin = {0, 1};
  bar.rect().anchorMax = {1, 1};
  for (int i = 0; i < Currency::Count; ++i)
    BuildBalance(runtime, bar.gameObject(), Currencies[i], PillStep * static_cast<float>(i - 1), self);

  AddText(canvas, "Title", "Swoonix", 180, TitleInk, Top, {1000, 240}, {0, -400}).bold = true;
  AddText(canvas, "Tagline", "Temukan cinta sejatimu", 50, TaglineInk, Top, {1000, 80}, {0, -545}, "menu_tagline");

  MultiLangManager& languages = canvas.CreateChild("MultiLangManager").AddComponent<MultiLangManager>();
  controller.languages = &languages;

  Object* play = nullptr;
  if (runtime.scenes().Has(PlayLink.scene)) {
    play = &BuildLink(runtime, canvas, PlayLink, true, {0, 560}, self).gameObject();
    languages.textStartButton = play->Find("Label")->GetComponent<Engine::Label>();
  }
  std::vector<const SceneLink*> more;
  for (const SceneLink& link : MoreLinks)
    if (runtime.scenes().Has(link.scene)) more.push_back(&link);
  std::vector<Object*> moreButtons;
  for (size_t i = 0; i < more.size(); ++i) {
    float x = more.size() == 1 ? 0 : (i == 0 ? -175.f : 175.f);
    moreButtons.push_back(&BuildLink(runtime, canvas, *more[i], false, {x, 380}, self).gameObject());
  }

  constexpr Vec2 LanguageSize{340, 100};
  Engine::Button& language = AddButton(canvas, "LanguageButton", "Bahasa", 40, LanguageFace, BottomLeft, LanguageSize,
                                       {210, 110}, "menu_language", nullptr, Shape::Capsule);
  Object& languageObject = language.gameObject();
  AddRim(languageObject, Shape::Capsule, PillRim, LanguageSize);
  // The caption sits beside the code badge.
  Engine::Label& caption = *languageObject.Find("Label")->GetComponent<Engine::Label>();
  caption.bold = false;
  caption.rect().anchorMin = {0.3f, 0};
  Object& badge = AddShape(languageObject, "Badge", Shape::Disc, Rose, Centre, {76, 76}, {-120, 0});
  AddCaption(badge, "ID", 32, Color::White(), "menu_language_code").bold = true;
  language.onClick.Connect([self] {
    if (self) self->OpenLanguagePanel();
  });

  Engine::Image& backdrop = AddFill(canvas, "LanguageBackdrop", DialogLayout::Dim, Centre, {0, 0}, {0, 0});
  backdrop.rect().Stretch();
  backdrop.gameObject().AddComponent<Engine::Button>().onClick.Connect([self] {
    if (self) self->CloseLanguagePanel();
  });
  backdrop.gameObject().SetActive(false);
  controller.languageBackdrop = &backdrop.gameObject();
  BuildLanguagePanel(canvas, languages);

  if (hero) {
    // The costume panel dresses him; the menu's buttons give way while it is open.
    UIRoomManager& costumes = CostumePanel::Build(runtime, canvas, *hero, true);
    Object& open = CostumePanel::AddOpenButton(runtime, canvas, costumes, Engine::Vec2{1, 0}, {-210, 110});
    Engine::Label& owned = AddText(open, "Owned", "", 30, TaglineInk, Top, {280, 40}, {0, 26});
    owned.raycastTarget = false;
    costumes.mainMenuComponent.costumeOwned = &owned;
    costumes.mainMenuComponent.StartButton = play;
    costumes.mainMenuComponent.otherButtons = moreButtons;
    costumes.mainMenuComponent.langButton = &languageObject;
    costumes.mainMenuComponent.langButtonScale = 1;
    costumes.mainMenuComponent.tittle = canvas.Find("Title");
    costumes.mainMenuComponent.tittleScaleY = 1;
    costumes.mainMenuComponent.sideIcon = canvas.Find("Tagline");
    costumes.mainMenuComponent.leftButton = hero->leftButton;
    costumes.mainMenuComponent.RightButton = hero->rightButton;
    costumes.zoomIn = canvas.Find("Emblem/Arrows");
    costumes.stage = canvas.Find("Emblem");
    costumes.stageAside = -CostumePanel::Width / 2;
  }

  // The time-service probe and its lives counter: they only read and log, nothing on screen.
  Object& probe = runtime.CreateObject("TimeProbe");
  GetTimeService& timeProbe = probe.AddComponent<GetTimeService>();
  probe.AddComponent<HeartManager>().getTimeService = &timeProbe;

  controller.fader = &AddSceneServices(runtime, controller);
}
