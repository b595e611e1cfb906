/*
 * Builds the episode map: a top bar with the way back and the key balance, and below it one card
 * per world read from the content. The scene builder creates the controller first, then the canvas
 * and its widgets, and last the shared services, whose fader it hands to the controller. Button
 * handlers reach the controller through a checked reference. Each card's entries get a WorldItem
 * that is given pointers to the widgets it works on.
 */
#include "game/scenes/SelectEpisodeScene.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/CurrencyController.h"
#include "game/scenes/AdControllers.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/SelectEpisodeController.h"
#include "game/infra/MultiLangSelectEpisode.h"
#include "game/shared/Currency.h"
#include "game/shared/Language.h"
#include "game/story/EpisodeMap.h"
#include "game/story/WorldItem.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color SkyTop = Color::Hex(0x1d0b36);
constexpr Color SkyBottom = Color::Hex(0x5a2470);
constexpr Color CardFace = Color::Hex(0x2f1450);
constexpr Color CardTitle = Color::Hex(0xffc93c);
constexpr Color NameInk = Color::Hex(0xffe3f0);
constexpr Color Plum = Color::Hex(0x8a3fb0);
constexpr Color Lock = Color::Hex(0x5b5364);
constexpr Color PillFace = Color::Hex(0x2a0e40);
constexpr Color PlusFace = Color::Hex(0x3fbf6a);

// Distance between the centres of neighbouring cards; with cards 400 high it leaves a gap of 40.
constexpr float CardStep = 440;
constexpr Vec2 CardSize{940, 400};

// Builds one card centred `y` from the middle of `worlds`. `w` counts from 0 and names the group,
// while the number shown and used in button names counts from 1: world 0 is "World0" but holds
// "Play1".
void BuildWorld(Engine::Runtime& runtime, Object& worlds, const EpisodeMapWorld& record, size_t w,
                const std::string& language, float y) {
  std::string number = std::to_string(w + 1);
  Object& group = Place(worlds, "World" + std::to_string(w), Centre, CardSize, {0, y});
  Engine::Image& card = AddFill(group, "Card", CardFace, Centre, CardSize, {0, 0});
  card.raycastTarget = false;
  Engine::Label& title =
      AddText(group, "Title", (language == "en" ? "Episode " : "Episode ") + number, 44, CardTitle, Top, {800, 70},
              {0, -50});
  title.bold = true;

  // Same size and centre as the card, so entry positions are measured from the card's middle.
  Object& entries = Place(group, "Entries", Centre, CardSize, {0, 0});
  for (size_t e = 0; e < record.entries.size(); ++e) {
    // Later entries of a world sit in a row below the first (the sample has one each).
    float dy = -110.f * static_cast<float>(e);
    Object& entry = Place(entries, "Entry" + std::to_string(e), Centre, {CardSize.x, 260}, {0, -30 + dy});
    WorldItem& item = entry.AddComponent<WorldItem>();
    // The first entry uses the bare world number and later ones add their own, which keeps button
    // names distinct: in world 2 the first entry has "Play2" and the second "Play2_2".
    std::string suffix = e == 0 ? number : number + "_" + std::to_string(e + 1);
    item.subWorldName = &AddText(entry, "Name", record.entries[e].NameIn(language), 48, NameInk, Centre, {620, 80},
                                 {-110, 60});
    // Every entry of a world points at the same title label, so a change made through one item
    // shows for all of them.
    item.itemName = &title;
    // The mark belongs to the card, not to a row, so it is built once and only the first entry's
    // item is given it.
    if (e == 0) {
      Object& done = AddShape(group, "Finished", Shape::Capsule, PlusFace, Top, {210, 60}, {330, -50});
      AddText(done, "Label", language == "en" ? "Finished" : "Selesai", 32, Color::White(), Centre, {200, 56}, {0, 0},
              "map_finished")
          .bold = true;
      item.finishedMark = &done;
    }
    // Each sprite is null when its file is missing. The play image then starts as a plain rect in
    // PlusFace, and whatever swaps these sprites has to cope with null.
    item.playActive = OptionalSprite(runtime, "UI/Story/play_active");
    item.playContinue = OptionalSprite(runtime, "UI/Story/play_continue");
    item.playLoading = OptionalSprite(runtime, "UI/Story/play_loading");
    item.playUnactive = OptionalSprite(runtime, "UI/Story/play_unactive");
    // The sprite is passed by value as a shared pointer, so the item keeps its own hold on it
    // after the image takes one.
    Engine::Image& play = AddFill(entry, "Play" + suffix, item.playActive ? Color::White() : PlusFace, Centre,
                                  {150, 150}, {340, 30}, item.playActive);
    item.play = &play;
    item.button = &play.gameObject().AddComponent<Engine::Button>();
    // Over the locked circle (its sprite is the lock): a tap unlocks like the pill beside it.
    item.lockButton = &AddButton(play.gameObject(), "Lock" + suffix, "", 30, Color::Clear(), Centre, {150, 150},
                                 {0, 0});
    item.restartButton = &AddButton(entry, "Restart" + suffix, language == "en" ? "Restart" : "Ulang", 38, Plum,
                                    Centre, {260, 90}, {-240, -60}, "", nullptr, Shape::Capsule);
    // The caption for 1 is only the starting text, the same for every entry whatever its world.
    item.unlockButton = &AddButton(entry, "Unlock" + suffix, WorldItem::LockText(1), 36, Lock, Centre, {620, 90},
                                   {-110, -60}, "", nullptr, Shape::Capsule);
  }
}

}  // namespace

// The order matters at both ends: the controller has to be the scene's first component, and the
// fader is only known once the services are added at the end.
void BuildSelectEpisode(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Object& root = runtime.CreateObject("SelectEpisode");
  SelectEpisodeController& controller = root.AddComponent<SelectEpisodeController>();
  controller.sceneName = "selectEpisode";
  controller.music = Music::Type::Story;
  // The handlers capture this reference instead of a raw pointer and test it on each tap, so a tap
  // that finds no controller does nothing.
  Engine::Ref<SelectEpisodeController> self = &controller;
  EnsureAdControllers(runtime);

  // Read once while building: texts picked by comparing with "en" stay as built, while those given
  // a key also carry a LocalizedText.
  std::string language = Language::Current(runtime.prefs());
  Engine::Canvas& canvasComponent = Engine::Canvas::Create(runtime, "Canvas");
  Object& canvas = canvasComponent.gameObject();
  AddGradient(canvas, "Background", SkyTop, SkyBottom);

  // AddFill pins both anchors to the top middle; the two lines below spread them over the canvas
  // width. The zero width then means no extra beyond that span, and a centre 75 below the top puts
  // the 150 high bar flush with the edge.
  Engine::Image& bar = AddFill(canvas, "TopBar", Color::Hex(0x000000, 0.25f), Top, {0, 150}, {0, -75});
  bar.raycastTarget = false;
  bar.rect().anchorMin = {0, 1};
  bar.rect().anchorMax = {1, 1};
  AddButton(bar.gameObject(), "BackButton", "<", 60, Plum, Centre, {110, 110}, {-450, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect([self] {
        if (self) self->BackToMainMenu();
      });
  AddText(bar.gameObject(), "Title", "Pilih Episode", 56, NameInk, Centre, {520, 90}, {-90, 0}, "map_title").bold =
      true;
  // The clear image is the pill's hit area; the face, icon and balance drawn on it take no taps.
  Engine::Image& pill = AddFill(bar.gameObject(), "KeyButton", Color::Clear(), Centre, {250, 96}, {350, 0});
  // Shared by the pill and its plus button, so both open the same shop.
  auto open = [self] {
    if (self) self->OpenKeyShop();
  };
  pill.gameObject().AddComponent<Engine::Button>().onClick.Connect(open);
  AddShape(pill.gameObject(), "Face", Shape::Capsule, PillFace, Centre, {250, 96}, {0, 0});
  AddArt(runtime, pill.gameObject(), "KeyIcon", Art::Key, {64, 64}, {-80, 0});
  Engine::Label& balance = AddText(pill.gameObject(), "KeyBalance",
                                   std::to_string(CurrencyController::GetBalance(Currency::Key)), 46, Color::White(),
                                   Centre, {100, 68}, {0, 0});
  balance.bold = true;
  balance.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = Currency::Key;
  // The disc sits inside the pill's right end: 90 + 34 = 124, against a half width of 125.
  AddButton(pill.gameObject(), "KeyPlus", "+", 54, PlusFace, Centre, {68, 68}, {90, 0}, "", nullptr, Shape::Disc)
      .onClick.Connect(open);

  // The start call over the worlds, in the player's language.
  MultiLangSelectEpisode& languages = canvas.CreateChild("MultiLangSelectEpisode").AddComponent<MultiLangSelectEpisode>();
  languages.textStartLabel = &AddText(canvas, "StartLabel", "MULAI BRO", 44, CardTitle, Top, {900, 70}, {0, -205});
  languages.textStartLabel->bold = true;

  EpisodeMapRecord map = EpisodeMap::Load(runtime.resources());
  Object& worlds = Place(canvas, "Worlds", Centre, {1000, 1500}, {0, -60});
  // Centres the column on `worlds`: three cards start at 440 * 2 / 2 = 440 and stand at 440, 0 and
  // -440; a single card stands at 0. With no worlds the loop never runs and the value goes unused.
  float first = CardStep * static_cast<float>(map.worlds.size() - 1) / 2;
  for (size_t w = 0; w < map.worlds.size(); ++w)
    BuildWorld(runtime, worlds, map.worlds[w], w, language, first - CardStep * static_cast<float>(w));
  if (map.worlds.empty())
    AddText(canvas, "Empty", language == "en" ? "No episodes yet." : "Belum ada episode.", 48, NameInk, Centre,
            {900, 100}, {0, 0});

  // Handlers read the fader from the controller when tapped, not when connected, so setting it
  // after the buttons are wired is enough.
  controller.fader = &AddSceneServices(runtime, controller);
}
