/*
 * Builds the swipe deck's widgets in code, as three prefabs: a card, a matched row and the whole
 * deck screen. Each returned function fills the root it is given, adds the game component and
 * stores pointers to the new widgets in it, and button handlers call back into that component
 * through a Ref. The deck receives the card template and keeps it for dealing. Children are
 * created back to front, so later ones cover earlier ones. Views that appear later are built here
 * too, but start inactive or transparent.
 */
#include "game/matching/SwipeDeckPrefab.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchSwoonix.h"
#include "game/matching/MatchedSwoonixCards.h"
#include "game/infra/FittedText.h"
#include "game/infra/LocalizedText.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;

constexpr Color Backdrop = Color::Hex(0xfff4f8);
constexpr Color DeckShade = Color::Hex(0xffe3ee);
constexpr Color Accent = Color::Hex(0xff4f8b);
constexpr Color Nope = Color::Hex(0xff5a5f);
constexpr Color Ink = Color::Hex(0x3b1a4a);
constexpr Color SoftInk = Color::Hex(0x6b5a70);
constexpr Color PhotoPlaceholder = Color::Hex(0xf7c6d9);
constexpr Color White = Color::White();

// The art under content/UI/ the deck is drawn with.
constexpr const char* AppBackground = "UI/Backgrounds/app_background";
constexpr const char* CardPanel = "UI/Panels/panel";
constexpr const char* SoftPanel = "UI/Panels/panel_soft";
constexpr const char* PrimaryButton = "UI/Buttons/button_primary";
constexpr const char* SecondaryButton = "UI/Buttons/button_secondary";
constexpr const char* LikeIcon = "UI/Icons/like";
constexpr const char* DislikeIcon = "UI/Icons/dislike";
constexpr const char* HeartIcon = "UI/Icons/heart";

// The drawn sprite when the content has it (white, so that it shows its own colours); otherwise
// the image stays a rectangle of its colour. True when the sprite was found.
bool Skin(Engine::Image& image, const char* spritePath) {
  // The image must already sit on an object, since the resources are reached through that object's
  // runtime.
  Engine::Resources& resources = image.gameObject().runtime().resources();
  std::string path = std::string(spritePath) + ".png";
  if (!resources.Exists(path)) return false;
  auto sprite = resources.LoadSprite(path);
  if (!sprite) return false;
  image.sprite = sprite;
  // The alpha stays the caller's, so a fill of 0.92 remains slightly see-through under its sprite.
  image.color = Color{1, 1, 1, image.color.a};
  // One border above zero is enough for slicing, which keeps the corners unstretched when the
  // panel is resized.
  const auto& b = sprite->border;
  image.type = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0 ? Engine::Image::Type::Sliced
                                                                       : Engine::Image::Type::Simple;
  return true;
}

// Both anchors share one point, so `size` is the real size and `position` is the offset from that
// point of the parent. An anchor of {0.5, 1} with y = -270 lies 270 below the parent's top edge.
Object& Place(Object& parent, std::string name, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().anchorMin = o.rect().anchorMax = anchor;
  o.rect().anchoredPosition = position;
  o.rect().sizeDelta = size;
  return o;
}

// A strip across the parent's width (less `inset` on each side), `fromTop` below its top edge.
Object& TopStrip(Object& parent, std::string name, float fromTop, float height, float inset) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().anchorMin = {0, 1};
  o.rect().anchorMax = {1, 1};
  // With the pivot on the top edge, `fromTop` measures to the strip's own top and a change of
  // height grows it downwards.
  o.rect().pivot = {0.5f, 1};
  o.rect().anchoredPosition = {0, -fromTop};
  // The anchors span the width, so x is a difference from it: an inset of 20 in an 840 wide card
  // gives 840 - 40 = 800. The vertical anchors coincide, so y is the height itself.
  o.rect().sizeDelta = {-2 * inset, height};
  return o;
}

// Raycasts are off unless asked for, so decoration doesn't catch presses meant for what lies
// behind it.
Engine::Image& Fill(Object& o, Color color, bool raycast = false) {
  auto& image = o.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = raycast;
  return image;
}

Engine::Label& Text(Object& o, std::string text, float fontSize, Color color, Engine::TextAnchor alignment,
                    bool bold = false) {
  auto& label = o.AddComponent<Engine::Label>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.bold = bold;
  // A caption must not take the press from the button it is drawn on.
  label.raycastTarget = false;
  return label;
}

// A caption over the whole parent; a `key` shows the English table's text when the game is in
// English (the authored text is the Indonesian one).
Engine::Label& FullLabel(Object& parent, std::string text, float fontSize, Color color, bool bold = true,
                         const char* key = nullptr) {
  Object& o = parent.CreateChild("Label");
  o.rect().Stretch();
  auto& label = Text(o, std::move(text), fontSize, color, Engine::TextAnchor::MiddleCenter, bold);
  label.wrap = false;
  // Without a key the text stays as passed, as for the glyphs and "Chat".
  if (key) o.AddComponent<LocalizedText>().key = key;
  return label;
}

// The image takes raycasts because it is the button's press area. `color` shows only when the
// sprite is missing, apart from its alpha, which Skin keeps.
Engine::Button& MakeButton(Object& o, Color color, const char* spritePath) {
  Engine::Image& image = Fill(o, color, true);
  Skin(image, spritePath);
  return o.AddComponent<Engine::Button>();
}

// A round like or dislike button: the drawn icon, or a coloured square with a glyph.
Engine::Button& RoundButton(Object& o, Color color, const char* iconPath, std::string glyph, Color glyphColor) {
  Engine::Image& image = Fill(o, color, true);
  if (!Skin(image, iconPath)) FullLabel(o, std::move(glyph), 100, glyphColor);
  return o.AddComponent<Engine::Button>();
}

// A tab: solid while it is the open one (not interactable), faded while it can be pressed.
Engine::Button& Tab(Object& parent, std::string name, std::string text, const char* key, float x) {
  // With x at -230 and 230 and a width of 420, the two tabs leave a gap of 40 between them. Their
  // lower edge is 320 below the top of the screen, which the matched panel's offset depends on.
  Object& o = Place(parent, std::move(name), {x, -270}, {420, 100}, {0.5f, 1});
  Engine::Button& button = MakeButton(o, Accent, PrimaryButton);
  button.normalColor = {1, 1, 1, 0.45f};
  button.pressedColor = {1, 1, 1, 0.7f};
  // The open tab is the disabled one, so the disabled colour has to be the full one.
  button.disabledColor = White;
  FullLabel(o, std::move(text), 44, White, true, key);
  return button;
}

// The hint over the photo: hidden at rest, swaying while the card waits for a swipe, leaning the
// way the finger goes while it is dragged.
void BuildHint(Object& card, MatchCardDrag& drag) {
  // The y of 160 is repeated in each animator state below, because they overwrite the whole
  // position; change them together.
  Object& hint = Place(card, "ClickReminder", {0, 160}, {520, 140});
  auto& group = hint.AddComponent<Engine::CanvasGroup>();
  // Hidden through alpha, so the object stays active for its animator. Not blocking raycasts lets
  // a drag that begins on the hint reach the card.
  group.alpha = 0;
  group.blocksRaycasts = false;
  group.interactable = false;
  Fill(hint, {0, 0, 0, 0.35f});
  FullLabel(hint, "\u2039  geser  \u203a", 52, White, true, "swoonix_swipe_hint");
  // The values are captured by copy because the returned function outlives this call. It ignores
  // the time and sets a fixed pose, which for Idle clears the alpha and offset left by another
  // state.
  auto pose = [](float alpha, float x) {
    return [alpha, x](Object& o, float) {
      if (auto* g = o.GetComponent<Engine::CanvasGroup>()) g->alpha = alpha;
      o.rect().anchoredPosition = {x, 160};
    };
  };
  auto& animator = hint.AddComponent<Engine::Animator>();
  animator.AddState("Idle", 0, pose(0, 0));
  animator.AddState(
      "Reminder", 1.5f,
      [](Object& o, float t) {
        // One whole sine period as t goes from 0 to 1, so the last pose meets the first without a
        // jump. At t = 0.25 the wave is 1, giving alpha 1 and x = 60; at t = 0.5 it is 0, giving
        // alpha 0.6 and x = 0.
        float wave = std::sin(t * 2 * 3.14159265f);
        if (auto* g = o.GetComponent<Engine::CanvasGroup>()) g->alpha = 0.6f + 0.4f * std::fabs(wave);
        o.rect().anchoredPosition = {60 * wave, 160};
      },
      true);
  // Fades in while moving: t = 0.5 gives alpha 0.5 and x = -40, and t = 1 a full hint at -80.
  // SwipeRight mirrors it.
  animator.AddState("SwipeLeft", 0.3f, [](Object& o, float t) {
    if (auto* g = o.GetComponent<Engine::CanvasGroup>()) g->alpha = t;
    o.rect().anchoredPosition = {-80 * t, 160};
  });
  animator.AddState("SwipeRight", 0.3f, [](Object& o, float t) {
    if (auto* g = o.GetComponent<Engine::CanvasGroup>()) g->alpha = t;
    o.rect().anchoredPosition = {80 * t, 160};
  });
  drag.clickReminder = &hint;
}

}  // namespace

// Each call of the returned function builds a separate card, so nothing is shared between cards.
// The text and picture are left blank here; MatchCardDrag gets pointers to the widgets that show
// them.
Engine::Prefab MakeCard() {
  return [](Object& root) {
    root.rect().sizeDelta = {840, 1120};
    // The panel takes raycasts while the photo and labels don't, so a press on any of those lands
    // on the card itself.
    Skin(Fill(root, White, true), CardPanel);
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    auto& drag = root.AddComponent<MatchCardDrag>();
    drag.canvasGroup = &group;
    drag.objectRect = &root.rect();

    // The strips stack down the 1120 high card: photo 20 to 780, name 810 to 890, description 900
    // to 1100. Making one taller means moving those below it.
    Object& photo = TopStrip(root, "Photo", 20, 760, 20);
    drag.profileImage = &Fill(photo, PhotoPlaceholder);

    Object& nameAge = TopStrip(root, "NameAge", 810, 80, 40);
    drag.nameAgeText = &Text(nameAge, "", 60, Ink, Engine::TextAnchor::MiddleLeft, true);
    drag.nameAgeText->wrap = false;

    Object& description = TopStrip(root, "Description", 900, 200, 40);
    drag.profieDescriptionText = &Text(description, "", 38, SoftInk, Engine::TextAnchor::UpperLeft);
    drag.profieDescriptionText->truncate = true;
    // A long profile (English ones are longer) gets a smaller font, never a cut sentence.
    description.AddComponent<FittedText>().minSize = 30;

    // The centre is 80 in from the top right corner, so the 110 wide button keeps 25 clear of both
    // edges and overlaps the photo.
    Object& profile = Place(root, "ProfileButton", {-80, -80}, {110, 110}, {1, 1});
    Engine::Button& button = MakeButton(profile, {1, 1, 1, 0.92f}, SecondaryButton);
    FullLabel(profile, "i", 56, Accent);
    // The handler holds a Ref and tests it on each click, rather than trusting a raw pointer to
    // the card.
    Engine::Ref<MatchCardDrag> self = &drag;
    button.onClick.Connect([self] {
      if (self) self->SeeProfile();
    });
    // Starts hidden; the card component holds the object so that it can be shown later.
    profile.SetActive(false);
    drag.profileButton = &profile;

    BuildHint(root, drag);
  };
}

Engine::Prefab MakeMatchedCard() {
  return [](Object& root) {
    root.rect().sizeDelta = {1000, 300};
    // The list asks the layout element for the row's height. The minimum equals the preferred
    // height, so rows aren't squeezed when many are listed.
    auto& element = root.AddComponent<Engine::LayoutElement>();
    element.preferredHeight = 300;
    element.minHeight = 300;
    Engine::Button& open = MakeButton(root, White, CardPanel);
    auto& card = root.AddComponent<MatchedSwoonixCards>();
    Engine::Ref<MatchedSwoonixCards> self = &card;
    open.onClick.Connect([self] {
      if (self) self->OnClick();
    });

    // Across a 1000 wide row the picture spans 30 to 270, the texts 290 to 770 and the chat button
    // 785 to 975. The button hangs from the right edge, so a narrower row would push it over the
    // texts.
    Object& picture = Place(root, "Picture", {150, 0}, {240, 240}, {0, 0.5f});
    card.profileImage = &Fill(picture, PhotoPlaceholder);

    Object& name = Place(root, "Name", {290, -40}, {480, 70}, {0, 1});
    // The pivot matches the top left anchor, so the position names the text's own corner: the name
    // covers 40 to 110 below the top, the description 120 to 270.
    name.rect().pivot = {0, 1};
    card.nameText = &Text(name, "", 50, Ink, Engine::TextAnchor::MiddleLeft, true);
    card.nameText->wrap = false;

    Object& description = Place(root, "Description", {290, -120}, {480, 150}, {0, 1});
    description.rect().pivot = {0, 1};
    card.descriptionText = &Text(description, "", 32, SoftInk, Engine::TextAnchor::UpperLeft);
    card.descriptionText->truncate = true;
    description.AddComponent<FittedText>().minSize = 28;

    Object& chat = Place(root, "ChatButton", {-120, 0}, {190, 110}, {1, 0.5f});
    Engine::Button& chatButton = MakeButton(chat, Accent, PrimaryButton);
    FullLabel(chat, "Chat", 42, White);
    // Shares `self` with the row's own handler, but opens the chat instead of leaving for the
    // room.
    chatButton.onClick.Connect([self] {
      if (self) self->GotoChatting();
    });
  };
}

// The template is moved into the closure once and copied into each deck built from it, so the
// prefab can be used repeatedly.
Engine::Prefab MakeSwipeDeck(Engine::Prefab cardTemplate) {
  return [cardTemplate = std::move(cardTemplate)](Object& root) {
    root.rect().Stretch();
    // Created first so that it lies behind everything else on the screen.
    Engine::Image& background = Fill(root.CreateChild("Background"), Backdrop);
    background.gameObject().rect().Stretch();
    Skin(background, AppBackground);
    auto& deck = root.AddComponent<MatchSwoonix>();
    deck.cardTemplate = cardTemplate;
    Engine::Ref<MatchSwoonix> self = &deck;

    // Each tab passes the state it wants rather than toggling, so a repeated press asks for the
    // same view again.
    deck.girlsButton = &Tab(root, "GirlsButton", "Profil", "swoonix_tab_profiles", -230);
    deck.girlsButton->onClick.Connect([self] {
      if (self) self->SetMatchPanel(false);
    });
    deck.matchButton = &Tab(root, "MatchButton", "Cocok", "swoonix_tab_matches", 230);
    deck.matchButton->onClick.Connect([self] {
      if (self) self->SetMatchPanel(true);
    });

    // Leaves a margin of 30 on each side of an 840 by 1120 card.
    Object& container = Place(root, "CardContainer", {0, 40}, {900, 1180});
    deck.cardsContainerImages = &Fill(container, DeckShade);
    Skin(*deck.cardsContainerImages, SoftPanel);
    deck.cardContainer = &container;

    // Bare objects without an image, so nothing is drawn. They sit 320 to either side of the
    // centre, and moving them changes how far a card must be dragged to count as a swipe.
    deck.xMin = &Place(root, "XMin", {-320, 40}, {10, 10});
    deck.xMax = &Place(root, "XMax", {320, 40}, {10, 10});

    Object& likeDislike = Place(root, "LikeDislike", {0, 230}, {700, 220}, {0.5f, 0});
    // One group over both buttons lets the deck switch them together.
    deck.likeDislikeCanvasGroup = &likeDislike.AddComponent<Engine::CanvasGroup>();
    Object& dislike = Place(likeDislike, "DislikeButton", {-170, 0}, {190, 190});
    RoundButton(dislike, White, DislikeIcon, "\u2715", Nope).onClick.Connect([self] {
      if (self) self->ButtonDislike();
    });
    Object& like = Place(likeDislike, "LikeButton", {170, 0}, {190, 190});
    RoundButton(like, Accent, LikeIcon, "\u2665", White).onClick.Connect([self] {
      if (self) self->ButtonLike();
    });

    Object& out = Place(root, "ProfilesOut", {0, 160}, {860, 720});
    // Starts at alpha 0 and inactive: it has to be activated before a fade can show it.
    deck.profilesOutStockImages = &out.AddComponent<Engine::CanvasGroup>();
    deck.profilesOutStockImages->alpha = 0;
    Object& icon = Place(out, "Icon", {0, 230}, {220, 220});
    Engine::Image& iconImage = Fill(icon, White);
    if (!Skin(iconImage, HeartIcon)) {
      // The fallback glyph replaces the picture, so the white square behind it is made clear.
      iconImage.color = Color::Clear();
      FullLabel(icon, "\u2665", 200, Accent, false);
    }
    Object& title = Place(out, "Title", {0, 40}, {860, 100});
    deck.profilesOutTittle = &Text(title, "", 64, Ink, Engine::TextAnchor::MiddleCenter, true);
    deck.profilesOutTittle->wrap = false;
    // Wraps and hangs from the top of its box, so texts of different length begin at the same
    // height under the title.
    Object& offers = Place(out, "Offers", {0, -190}, {780, 320});
    deck.profilesOutOffers = &Text(offers, "", 44, SoftInk, Engine::TextAnchor::UpperCenter);
    out.SetActive(false);

    Object& reset = Place(root, "ResetButton", {0, -400}, {560, 130});
    deck.resetCardButton = &reset.AddComponent<Engine::CanvasGroup>();
    deck.resetCardButton->alpha = 0;
    // Transparent alone would still be pressable once active, so it is also not interactable until
    // shown.
    deck.resetCardButton->interactable = false;
    MakeButton(reset, Accent, PrimaryButton).onClick.Connect([self] {
      if (self) self->ResetCardList();
    });
    FullLabel(reset, "Lihat lagi", 48, White, true, "swoonix_look_again");
    reset.SetActive(false);

    // The matched tab covers the deck below the tabs.
    Object& panel = root.CreateChild("MatchPanel");
    // Stretched over the parent, then 340 shorter and moved down by half of that, which keeps the
    // bottom edge in place. In a parent 1920 high the panel is 1580 high and starts 340 below the
    // top, 20 under the tabs.
    panel.rect().anchorMin = {0, 0};
    panel.rect().anchorMax = {1, 1};
    panel.rect().sizeDelta = {0, -340};
    panel.rect().anchoredPosition = {0, -170};
    // Takes raycasts so that presses beside the rows don't reach the deck it covers.
    Fill(panel, Backdrop, true);
    Object& viewport = panel.CreateChild("Viewport");
    viewport.rect().Stretch();
    // Invisible but still hit by raycasts, so a drag that starts in the gap between two rows lands
    // inside the scroll view.
    Fill(viewport, Color::Clear(), true);
    // Clips rows scrolled past the viewport, which would otherwise be drawn over the tabs.
    viewport.AddComponent<Engine::RectMask>();
    Object& content = viewport.CreateChild("Content");
    content.rect().anchorMin = {0, 1};
    content.rect().anchorMax = {1, 1};
    // Pinned at the top, so the list grows downwards as rows are added and the first row stays
    // put.
    content.rect().pivot = {0.5f, 1};
    content.rect().sizeDelta = {0, 0};
    auto& list = content.AddComponent<Engine::VerticalLayoutGroup>();
    list.spacing = 30;
    list.padding = {40, 40, 40, 40};
    list.childForceExpandHeight = false;
    // The content's height follows its rows, which gives the scroll view its range. Two rows make
    // 40 + 300 + 30 + 300 + 40 = 710.
    content.AddComponent<Engine::ContentSizeFitter>().verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = panel.AddComponent<Engine::ScrollRect>();
    scroll.content = &content.rect();
    scroll.viewport = &viewport.rect();
    scroll.horizontal = false;
    // The screen opens on the deck, with the matched tab closed.
    panel.SetActive(false);
    deck.matchPanel = &panel;
  };
}
