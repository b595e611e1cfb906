/*
 * Builds the chat app's scene in code: controller, canvas, deck, chat list, header, bottom bar,
 * panels, banners and the objects behind them. BuildSwoonixMainmenu creates the parts in a fixed
 * order, and the helpers above it each build one region. The SwoonixChattingManager is what they
 * share: each region stores its objects in the hub's fields, and the hub also receives the
 * templates for buttons, panels, cards and banners. Those templates are functions run on a new
 * object, so the wrappers here adjust a prefab by running it first and then editing what it made.
 * Taps come back through Refs to the controller or the energy manager.
 */
#include "game/scenes/SwoonixMainmenuScene.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/chat/ChatHubPrefab.h"
#include "game/chat/ChatPanelPrefab.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/economy/CurrencyBallanceGlyph.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "game/shared/Music.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchSwoonix.h"
#include "game/matching/MatchedSwoonixCards.h"
#include "game/matching/SwipeDeckPrefab.h"
#include "game/scenes/ProfileLink.h"
#include "game/scenes/SceneParts.h"
#include "game/scenes/SwoonixMainmenuController.h"
#include "game/shared/Currency.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color HeaderFace = Color::Hex(0xff4f8b);
constexpr Color HeaderInk = Color::Hex(0xffffff);
constexpr Color PillFace = Color::Hex(0xc23a6c);
constexpr Color ListFace = Color::Hex(0xffffff);
constexpr Color ListTitleInk = Color::Hex(0x3b1a4a);
constexpr Color BarFace = Color::Hex(0xffffff);
constexpr Color BarInk = Color::Hex(0x3b1a4a);
constexpr Color MarkFace = Color::Hex(0xff4f8b);
constexpr Color BadgeFace = Color::Hex(0xff3b30);
// White as a tint leaves a sprite's own colours unchanged.
constexpr Color StatusWhite = Color::White();

// Shared by the header strip, the chat list's top inset and the banners' offset, so the three stay
// aligned when it changes. BottomHeight ties the bar, its tabs and the list's bottom inset
// together in the same way.
constexpr float HeaderHeight = 150;
constexpr float BottomHeight = 130;
constexpr float ListTitleHeight = 110;
constexpr int MaxEnergy = 5;
constexpr int EnergyRestoreSeconds = 300;

// The scene builds without these sprites: the home button shows "<" instead of the back icon, the
// energy pill draws a heart, and the status images keep their prefab's tint.
constexpr const char* OnlineArt = "UI/Icons/online";
constexpr const char* OfflineArt = "UI/Icons/offline";
constexpr const char* BackArt = "UI/Icons/back";
constexpr const char* EnergyArt = "UI/Icons/energy";

// A child stretched over its parent's width, `height` tall, against its top or bottom edge.
Object& Strip(Object& parent, const std::string& name, bool top, float height) {
  // Anchors and pivot sit on the same edge, so position 0 is flush with it and a change of height
  // grows the strip inward. Width 0 in sizeDelta means exactly the parent's width.
  Object& o = parent.CreateChild(name);
  o.rect().anchorMin = {0, top ? 1.f : 0.f};
  o.rect().anchorMax = {1, top ? 1.f : 0.f};
  o.rect().pivot = {0.5f, top ? 1.f : 0.f};
  o.rect().anchoredPosition = {0, 0};
  o.rect().sizeDelta = {0, height};
  return o;
}

// A child over its parent less `top` and `bottom`.
Object& Between(Object& parent, const std::string& name, float top, float bottom) {
  // The rect is shrunk by both insets and then shifted by half their difference, which counts on a
  // centred pivot. For the chat list, top 150 and bottom 130 give a height of -280 and a y of -10:
  // 150 free above, 130 below.
  Object& o = parent.CreateChild(name);
  o.rect().anchorMin = {0, 0};
  o.rect().anchorMax = {1, 1};
  o.rect().sizeDelta = {0, -(top + bottom)};
  o.rect().anchoredPosition = {0, (bottom - top) / 2};
  return o;
}

// Stops a decorative image from catching taps meant for what lies under it. Returns the same
// image, so it can wrap the call that creates it.
Engine::Image& Quiet(Engine::Image& image) {
  image.raycastTarget = false;
  return image;
}

// The status image of a chat button shows the art in its own colours.
Engine::Prefab ButtonWithArt(Engine::Prefab prefab, bool statusArt) {
  // Without the status art the prefab goes back unwrapped and its own tint stays.
  if (!statusArt) return prefab;
  // The prefab has to run first, because the button component and its status image exist only
  // afterwards.
  return [prefab = std::move(prefab)](Object& root) {
    prefab(root);
    if (auto* button = root.GetComponent<SwoonixChatButton>(); button && button->onlineStatus)
      button->onlineStatus->color = StatusWhite;
  };
}

// A chat panel with the content's icons: the status image and the skip price's coin or diamond.
Engine::Prefab PanelWithArt(Engine::Prefab prefab, bool statusArt, std::shared_ptr<const Engine::Sprite> coin,
                            std::shared_ptr<const Engine::Sprite> diamond) {
  // The sprites are captured as shared pointers, so they stay alive as long as the template does,
  // however late a panel is made from it.
  return [prefab = std::move(prefab), statusArt, coin, diamond](Object& root) {
    prefab(root);
    auto* panel = root.GetComponent<SwoonixChattingSystem>();
    if (!panel) return;
    // Turns the header picture into a tap target: the image must accept raycasts for the Button to
    // be hit, and the ProfileLink needs to know which panel it belongs to.
    if (Object* picture = root.Find("Header/ProfilePicture")) {
      if (auto* image = picture->GetComponent<Engine::Image>()) image->raycastTarget = true;
      picture->AddComponent<Engine::Button>();
      picture->AddComponent<ProfileLink>().panel = panel;
    }
    if (statusArt && panel->profileOnlineStat) panel->profileOnlineStat->color = StatusWhite;
    // Coin and diamond are replaced together or not at all, so a panel never mixes one content
    // icon with one of the prefab's own.
    if (coin && diamond) {
      panel->coinSprite = coin;
      panel->diamondSprite = diamond;
      // The price icon starts out as the coin; the panel holds both sprites for a later change.
      if (panel->skipPriceIcon) {
        panel->skipPriceIcon->color = StatusWhite;
        panel->skipPriceIcon->sprite = coin;
        panel->skipPriceIcon->preserveAspect = true;
      }
    }
  };
}

// A round-ended pill of the header, `x` from its right edge: it takes the taps over its whole
// rect, its face "Face" is drawn under what it holds.
Engine::Image& Pill(Object& header, const std::string& name, Vec2 size, float x) {
  // The clear image is the full rectangle that takes taps, while the capsule is only the look. The
  // face is the first child, so icons and texts added later draw over it.
  Engine::Image& pill = AddFill(header, name, Color::Clear(), {1, 0.5f}, size, {x, 0});
  AddShape(pill.gameObject(), "Face", Shape::Capsule, PillFace, Centre, size, {0, 0});
  return pill;
}

// Without the room scene a card offers no way there: a tap would lead nowhere. The deck's card
// loses its profile button, the matched card's face stops taking taps (its chat button stays).
Engine::Prefab CardWithoutRoom(Engine::Prefab card) {
  // The room check runs each time a card is made, not when the template is built. With the room
  // scene registered the card only gains a ProfileGate and keeps its buttons.
  return [card = std::move(card)](Object& root) {
    card(root);
    if (root.runtime().scenes().Has(MatchSwoonix::RoomScene)) {
      root.AddComponent<ProfileGate>();
      return;
    }
    // The pointer is cleared as well as the button hidden, so the drag component no longer refers
    // to a button that is out of use.
    if (auto* drag = root.GetComponent<MatchCardDrag>(); drag && drag->profileButton) {
      drag->profileButton->SetActive(false);
      drag->profileButton = nullptr;
    }
    // One wrapper serves both card kinds; the component found on the root tells which one this is.
    if (root.GetComponent<MatchedSwoonixCards>()) {
      if (auto* face = root.GetComponent<Engine::Button>()) face->SetEnabled(false);
    }
  };
}

// Child names come from `name`: "Coin" gives "CoinButton", "CoinIcon" and "CoinBalance". The
// balance is read once here for the first text, and the glyph component is told which currency the
// label stands for.
void BuildBalance(Engine::Runtime& runtime, Object& header, int currency, const char* name, const char* art, float x,
                  Engine::Ref<SwoonixMainmenuController> controller) {
  std::string prefix = name;
  Engine::Image& pill = Pill(header, prefix + "Button", {200, 84}, x);
  pill.gameObject().AddComponent<Engine::Button>().onClick.Connect([controller, currency] {
    if (controller) controller->OpenShop(currency);
  });
  // AddArt's result tells whether the icon was made; if not, a plain disc takes its place under
  // the same name, gold for coins and cyan for diamonds.
  if (!AddArt(runtime, pill.gameObject(), prefix + "Icon", art, {56, 56}, {-62, 0}))
    AddShape(pill.gameObject(), prefix + "Icon", Shape::Disc,
             currency == Currency::Coin ? Color::Hex(0xffc93c) : Color::Hex(0x3fd8ea), Centre, {52, 52}, {-62, 0});
  Engine::Label& balance = AddText(pill.gameObject(), prefix + "Balance",
                                   std::to_string(CurrencyController::GetBalance(currency)), 40, HeaderInk, Centre,
                                   {124, 64}, {28, 0});
  balance.bold = true;
  balance.gameObject().AddComponent<CurrencyBallanceGlyph>().currencyIndex = currency;
}

// Besides drawing the bar, this hands the hub its header object and the energy manager its two
// labels, so both components must exist before the call.
void BuildHeader(Engine::Runtime& runtime, Object& canvas, SwoonixMainmenuController& controller,
                 SwoonixChattingManager& hub, EnergyManager& energy) {
  Engine::Ref<SwoonixMainmenuController> self = &controller;
  Object& header = Strip(canvas, "Header", true, HeaderHeight);
  header.AddComponent<Engine::Image>().color = HeaderFace;
  header.AddComponent<Engine::CanvasGroup>();
  hub.headerObject = &header;

  // The sprite decides the text too: with the back icon the label is empty, so the two never
  // overlap.
  Engine::Button& home = AddButton(header, "HomeButton", OptionalSprite(runtime, BackArt) ? "" : "<", 70, PillFace,
                                   {0, 0.5f}, {110, 110}, {80, 0}, "", OptionalSprite(runtime, BackArt), Shape::Disc);
  home.onClick.Connect([self] {
    if (self) self->GoToMainMenu();
  });
  // Left-aligned after the home button, clear of the pills.
  Engine::Label& title = AddText(header, "Title", "Swoonix", 52, HeaderInk, {0, 0.5f}, {280, 100}, {300, 0});
  title.bold = true;
  title.alignment = Engine::TextAnchor::MiddleLeft;

  // Count and timer share one place on this pill, and only one is meant to be seen at a time. The
  // count starts squashed to zero height while the timer stands at full scale.
  Engine::Image& pill = Pill(header, "Energy", {170, 84}, -545);
  if (!AddArt(runtime, pill.gameObject(), "EnergyIcon", EnergyArt, {52, 52}, {-48, 0}))
    AddHeart(pill.gameObject(), "EnergyIcon", Color::Hex(0xffe3f0), 48, {-48, 0});
  Engine::Label& count = AddText(pill.gameObject(), "Count", "", 40, HeaderInk, Centre, {100, 64}, {28, 0});
  count.bold = true;
  // The first toggle hides the countdown and shows the count.
  count.rect().localScale.y = 0;
  Engine::Label& timer = AddText(pill.gameObject(), "Timer", "", 32, HeaderInk, Centre, {100, 64}, {28, 0});
  energy.energyText = &count;
  energy.timerText = &timer;
  // Tapping the pill swaps count and countdown. The small "+" is a child with its own Button, so a
  // tap on it buys instead of toggling.
  pill.gameObject().AddComponent<Engine::Button>().onClick.Connect([ref = Engine::Ref<EnergyManager>(&energy)] {
    if (ref) ref->ShowHidetimer();
  });
  // "+": one unit for a diamond, on the bar's corner.
  Engine::Button& plus = AddButton(pill.gameObject(), "EnergyPlus", "+", 40, HeaderFace, Centre, {50, 50}, {78, 24}, "",
                                   nullptr, Shape::Disc);
  plus.onClick.Connect([ref = Engine::Ref<EnergyManager>(&energy)] {
    if (ref) ref->BuyEnergy();
  });

  // The centres are 220 apart and each pill is 200 wide, which leaves a gap of 20. A wider pill
  // needs new offsets, the energy pill's included.
  BuildBalance(runtime, header, Currency::Coin, "Coin", Art::Coin, -340, self);
  BuildBalance(runtime, header, Currency::Diamond, "Diamond", Art::Diamond, -120, self);
}

// `x` is an anchor fraction of the bar, not a distance. Tabs at 0.25 and 0.75 lie half a bar
// apart, so on a bar 1080 wide the two 540-wide tabs just meet.
Object& BuildTab(Object& bar, const std::string& name, const std::string& text, const std::string& key, float x,
                 std::function<void()> onClick) {
  Engine::Image& tab = AddFill(bar, name, BarFace, {x, 0.5f}, {540, BottomHeight}, {0, 0});
  tab.gameObject().AddComponent<Engine::Button>().onClick.Connect(std::move(onClick));
  AddText(tab.gameObject(), "Label", text, 44, BarInk, Centre, {500, 70}, {0, 10}, key).bold = true;
  // The underline that marks the current tab. It lets taps through to the tab, and BuildBottomBar
  // finds it by the name "Mark".
  Quiet(AddFill(tab.gameObject(), "Mark", MarkFace, Bottom, {220, 10}, {0, 18}));
  return tab.gameObject();
}

void BuildBottomBar(Object& canvas, SwoonixMainmenuController& controller, SwoonixChattingManager& hub) {
  Engine::Ref<SwoonixMainmenuController> self = &controller;
  Object& bar = Strip(canvas, "BottomBar", false, BottomHeight);
  bar.AddComponent<Engine::Image>().color = BarFace;
  hub.bottomObject = &bar;
  Object& deckTab = BuildTab(bar, "DeckTab", "Profil", "swoonix_tab_profiles", 0.25f, [self] {
    if (self) self->ShowDeck();
  });
  Object& chatTab = BuildTab(bar, "ChatTab", "Obrolan", "swoonix_tab_chats", 0.75f, [self] {
    if (self) self->ShowChatList();
  });
  // The hub gets both marks, so it can show which of the two views is open.
  hub.bottomSwoonix = deckTab.Find("Mark");
  hub.bottomChat = chatTab.Find("Mark");
  // A red disc; the badge's own image only holds its place.
  Engine::Image& badge = AddFill(chatTab, "Badge", Color::Clear(), Centre, {64, 64}, {150, 22});
  badge.raycastTarget = false;
  AddShape(badge.gameObject(), "Disc", Shape::Disc, BadgeFace, Centre, {64, 64}, {0, 0});
  hub.notifMessageText = &AddText(badge.gameObject(), "Count", "0", 32, HeaderInk, Centre, {64, 64}, {0, 0});
  hub.notifMessageText->bold = true;
  // Hidden from the start, as the count is "0"; the hub keeps the badge and its label for later.
  badge.gameObject().SetActive(false);
  hub.notifMessage = &badge.gameObject();
}

// The hub receives two levels of this tree: the whole list, title included, as the view, and the
// scrolled column as the parent for chat buttons.
void BuildChatList(Object& canvas, SwoonixChattingManager& hub) {
  Object& list = Between(canvas, "ChatList", HeaderHeight, BottomHeight);
  list.AddComponent<Engine::Image>().color = ListFace;
  Object& title = Strip(list, "Title", true, ListTitleHeight);
  Engine::Label& caption = AddCaption(title, "Obrolan", 56, ListTitleInk, "swoonix_tab_chats");
  caption.bold = true;
  caption.alignment = Engine::TextAnchor::MiddleLeft;
  // On a caption stretched over its strip, this leaves a margin of 40 at either side.
  caption.rect().sizeDelta = {-80, 0};

  Object& viewport = Between(list, "Viewport", ListTitleHeight, 0);
  // An invisible image over the whole viewport, so a drag can also start in the gaps between
  // buttons or below the last one.
  Engine::Image& hit = viewport.AddComponent<Engine::Image>();
  hit.color = Color::Clear();
  viewport.AddComponent<Engine::RectMask>();
  // Pinned to the top with no height of its own, so the column extends downward as buttons are
  // stacked in it.
  Object& content = Strip(viewport, "Content", true, 0);
  Engine::AddStack(content, 4);
  auto& scroll = viewport.AddComponent<Engine::ScrollRect>();
  scroll.content = &content.rect();
  scroll.viewport = &viewport.rect();
  scroll.horizontal = false;
  scroll.movementType = Engine::ScrollRect::MovementType::Clamped;

  hub.scrollableChattingContainer = &list;
  hub.characterButtonContainer = &content;
}

// The area hangs from the top centre, 10 below the header (y = -160), and starts with zero height,
// so banners stack downward. The hub gets the banner as a template; none is made here.
void BuildNotifications(Object& canvas, SwoonixChattingManager& hub) {
  Object& area = canvas.CreateChild("Notifications");
  area.rect().anchorMin = area.rect().anchorMax = {0.5f, 1};
  area.rect().pivot = {0.5f, 1};
  area.rect().anchoredPosition = {0, -HeaderHeight - 10};
  area.rect().sizeDelta = {1000, 0};
  Engine::AddStack(area, 12);
  hub.notificationPanel = &area;
  hub.notificationTemplate = MakeNotificationBanner();
}

}  // namespace

// The order of calls matters twice: parts must exist before their pointers are handed on, and
// later children of the canvas draw over earlier ones. So the header and bar cover the deck and
// list, the panels cover those, and the celebration, picture viewer and banners follow above.
void BuildSwoonixMainmenu(Engine::Scene& scene, ChatPoolAmounts poolAmounts) {
  Engine::Runtime& runtime = scene.runtime();
  // First, so that its base makes the master object before any other part looks for it.
  Object& root = runtime.CreateObject("SwoonixMainmenu");
  SwoonixMainmenuController& controller = root.AddComponent<SwoonixMainmenuController>();
  controller.sceneName = "SwoonixMainmenu";
  controller.music = Music::Type::ChatApp;
  Engine::Ref<SwoonixMainmenuController> self = &controller;

  Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();

  // The deck before the hub: the hub reads the dealt deck when it starts.
  Object& deckObject = runtime.Instantiate(MakeSwipeDeck(CardWithoutRoom(MakeCard())), &canvas, "Deck");
  // MakeSwipeDeck must put a MatchSwoonix on its root object, since the result is dereferenced
  // here.
  MatchSwoonix& deck = *deckObject.GetComponent<MatchSwoonix>();
  controller.deck = &deck;
  Object& matchAndProfile = deckObject.CreateChild("MatchAndProfile");
  // Filling the deck's whole rect keeps the tab buttons in place when they move under this object,
  // as their anchors then refer to an equal area.
  matchAndProfile.rect().Stretch();
  // Second among the deck's children: above the first and below all the others.
  matchAndProfile.SetSiblingIndex(1);
  // Grouping the two tabs lets the hub treat them as one through matchAndProfileObject. A tab the
  // deck lacks is skipped.
  for (const char* tab : {"GirlsButton", "MatchButton"}) {
    if (Object* button = deckObject.Find(tab)) button->SetParent(&matchAndProfile);
  }

  // The hub's object comes after the deck; its parts are filled in as the layout is built.
  Object& hubObject = canvas.CreateChild("ChatHub");
  SwoonixChattingManager& hub = hubObject.AddComponent<SwoonixChattingManager>();
  hub.voiceChatPlayer = &hubObject.AddComponent<Engine::AudioSource>();
  controller.hub = &hub;
  hub.matchAndProfileObject = &matchAndProfile;
  hub.matchedCardContainer = deckObject.Find("MatchPanel/Viewport/Content");
  // Matched cards get the same wrapper as the deck's cards, so both follow the same rule about the
  // room scene.
  hub.matchedCardTemplate = CardWithoutRoom(MakeMatchedCard());

  Object& energyObject = runtime.CreateObject("EnergyManager");
  EnergyManager& energy = energyObject.AddComponent<EnergyManager>(MaxEnergy, EnergyRestoreSeconds);
  hub.energyManager = &energy;

  BuildChatList(canvas, hub);
  BuildHeader(runtime, canvas, controller, hub, energy);
  BuildBottomBar(canvas, controller, hub);

  // The white tint needs both icons: with only one present, the prefab's tint must still tell
  // online from offline. The sprites themselves are handed over one by one.
  bool statusArt = OptionalSprite(runtime, OnlineArt) && OptionalSprite(runtime, OfflineArt);
  hub.onlineStatSprite = OptionalSprite(runtime, OnlineArt);
  hub.offlineStatSprite = OptionalSprite(runtime, OfflineArt);
  hub.characterButtonTemplate = ButtonWithArt(MakeChatButton(), statusArt);
  hub.characterPanelTemplate = PanelWithArt(MakeChatPanel(), statusArt, OptionalSprite(runtime, Art::Coin),
                                            OptionalSprite(runtime, Art::Diamond));

  Object& panels = canvas.CreateChild("Panels");
  panels.rect().Stretch();
  // The container starts inactive, so it neither covers the deck nor takes its taps before a chat
  // is opened.
  panels.SetActive(false);
  hub.chattingPanelContainer = &panels;

  Object& celebration = runtime.Instantiate(MakeMatchCelebration(), &canvas, "MatchedPanel");
  hub.matchedPanel = &celebration;
  hub.matchedPanelTittle = celebration.Find("Title");
  // The celebration prefab must keep the names "Frame/Preview" and "LikesYou": both lookups are
  // dereferenced at once.
  hub.matchedPreview = celebration.Find("Frame/Preview")->GetComponent<Engine::Image>();
  hub.characterLikesYou = celebration.Find("LikesYou")->GetComponent<Engine::Label>();

  AddFullscreenViewer(canvas, hub);

  BuildNotifications(canvas, hub);

  // By now the hub holds its templates and containers, so the pool is set up against a filled-in
  // hub.
  AddChatPool(canvas, hub, poolAmounts);
  // The hub's object last among the canvas's children: it draws nothing.
  hubObject.SetAsLastSibling();

  // The fader comes with the scene services, so the controller has none until this last step.
  controller.fader = &AddSceneServices(runtime, controller);
}
