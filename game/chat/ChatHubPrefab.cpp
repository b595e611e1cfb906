/*
 * Builds two pieces of the chat hub in code: the return banner and the match celebration. Each
 * maker returns a function that captures nothing and fills in whatever root it is given, so one
 * prefab can be run on many roots. The banner's objects are wired into its
 * SwoonixNotificationBehavior, which can then fill in the sender, text and picture. A small
 * component keeps the banner's layout height in line with its bubble afterwards.
 */
#include "game/chat/ChatHubPrefab.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "game/chat/ChatPanelPrefab.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixNotificationBehavior.h"
#include "game/infra/LocalizedText.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::TextAnchor;
using Engine::Vec2;

constexpr Color CardColor = Color::Hex(0xffffff, 0.97f);
constexpr Color CardEdge = Color::Hex(0xff4f8b);
constexpr Color BubbleColor = Color::Hex(0xe9e9eb);
constexpr Color Ink = Color::Hex(0x111111);
constexpr Color SubtleInk = Color::Hex(0x8e8e93);
constexpr Color AvatarColor = Color::Hex(0xc7c7cc);
constexpr Color Dim = Color::Hex(0x2a0e40, 0.9f);
constexpr Color Rose = Color::Hex(0xff4f8b);
constexpr Color PhotoPlaceholder = Color::Hex(0xf7c6d9);

constexpr float BannerWidth = 1000;
// The avatar ends at 24 + 96 = 120, which leaves a gap of 20 before the bubble.
constexpr float BubbleLeft = 140;
// Height kept for the sender's name above the bubble. The name's box ends 8 + 40 = 48 below the
// banner's top, just short of this, and BannerHeight counts the same 50.
constexpr float SenderLine = 50;
constexpr float BannerPadding = 24;

// Both anchors sit on one point, so sizeDelta is the object's full size and does not change with
// the parent's. Positions run upwards: a child hung from the top of its parent needs a negative y.
Object& Place(Object& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().anchorMin = o.rect().anchorMax = anchor;
  o.rect().pivot = pivot;
  o.rect().anchoredPosition = position;
  o.rect().sizeDelta = size;
  return o;
}

// Taps pass through unless raycast is asked for, so decorative fills do not block what lies under
// them.
Engine::Image& Fill(Object& o, Color color, bool raycast = false) {
  auto& image = o.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = raycast;
  return image;
}

Engine::Label& Text(Object& o, std::string text, float fontSize, Color color, TextAnchor alignment, bool wrap) {
  auto& label = o.AddComponent<Engine::Label>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.wrap = wrap;
  label.raycastTarget = false;
  return label;
}

// Keeps the banner as tall as its bubble: the bubble is sized when its text is set, the banner
// area lays the banners out from their heights.
class BannerHeight : public Engine::Component {
 public:
  // Both pointers are borrowed from the same banner and set right after the component is added;
  // until then it does nothing.
  Engine::RectTransform* bubble = nullptr;
  Engine::LayoutElement* element = nullptr;

  void LateUpdate() override {
    if (!bubble || !element) return;
    float height = Height();
    // Changes under half a unit are ignored, so rounding noise does not set off a new layout.
    if (std::fabs(height - element->preferredHeight) < 0.5f) return;
    element->preferredHeight = height;
    // The element tells the parent's layout how much room to give, while the rect is what the
    // stretched edge and card follow.
    rect().SetHeight(height);
  }
  // True exactly when LateUpdate would write nothing. The two must keep the same conditions and
  // tolerance, or a height change could be waited out instead of applied.
  bool WaitsForChange() const override {
    return !bubble || !element || std::fabs(Height() - element->preferredHeight) < 0.5f;
  }

 private:
  // The bubble's size is in its own larger units, so it is scaled before adding. A bubble drawn
  // 100 tall gives 50 + 100 + 24 = 174; one drawn 40 tall gives 114 and is raised to 120, which
  // leaves room for the avatar, whose lower edge is at 18 + 96 = 114.
  float Height() const { return std::max(120.f, SenderLine + bubble->size().y * bubble->localScale.y + BannerPadding); }
};

}  // namespace

Engine::Prefab MakeNotificationBanner() {
  return [](Object& root) {
    // A name the caller has already given is kept.
    if (root.name().empty()) root.SetName("Banner");
    root.rect().sizeDelta = {BannerWidth, 160};
    auto& element = root.AddComponent<Engine::LayoutElement>();
    element.preferredHeight = 160;
    auto& group = root.AddComponent<Engine::CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    auto& banner = root.AddComponent<SwoonixNotificationBehavior>();

    Object& edge = root.CreateChild("Edge");
    edge.rect().Stretch();
    Fill(edge, CardEdge);
    Object& card = root.CreateChild("Card");
    card.rect().Stretch();
    // On a stretched rect sizeDelta is relative to the parent, so the card is 6 units smaller each
    // way and the edge colour shows around it as a thin border.
    card.rect().sizeDelta = {-6, -6};
    Fill(card, CardColor);

    Object& avatar = Place(root, "Avatar", {0, 1}, {0, 1}, {24, -18}, {96, 96});
    banner.profilPicture = &Fill(avatar, AvatarColor);
    Object& sender = Place(root, "Sender", {0, 1}, {0, 1}, {BubbleLeft + 10, -8}, {700, 40});
    banner.senderNameText = &Text(sender, "", 30, SubtleInk, TextAnchor::MiddleLeft, false);
    banner.senderNameText->bold = true;

    Object& bubble = Place(root, "Bubble", {0, 1}, {0, 1}, {BubbleLeft, -SenderLine}, {710, 187.5f});
    // Everything placed inside the bubble is measured in its unscaled units, which is why the
    // text's offset and font size are much larger than those of the sender line.
    bubble.rect().localScale = {BubbleScale, BubbleScale, 1};
    AddBubbleFace(bubble, BubbleColor, BubbleLeftArt, BubbleScale);
    banner.borderTextImage = &bubble.rect();
    Object& text = Place(bubble, "Text", {0, 1}, {0, 1}, {100, -31.25f},
                         {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    banner.chatSentenceText = &Text(text, "", 110, Ink, TextAnchor::UpperLeft, true);
    Object& typing = Place(bubble, "Typing", {0, 1}, {0, 1}, {100, -31.25f},
                           {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    Text(typing, "\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2", 100, SubtleInk, TextAnchor::MiddleLeft, false);
    // Text and typing dots share one place in the bubble, so the dots start hidden.
    typing.SetActive(false);
    banner.typingObject = &typing;
    // Wider than a chat bubble: the banner spans the screen.
    banner.maxSize = 2000;

    // Added last, once the bubble and the layout element it watches exist.
    auto& height = root.AddComponent<BannerHeight>();
    height.bubble = &bubble.rect();
    height.element = &element;
  };
}

Engine::Prefab MakeMatchCelebration() {
  return [](Object& root) {
    if (root.name().empty()) root.SetName("MatchedPanel");
    root.rect().Stretch();
    Fill(root, Dim, true);
    root.AddComponent<Engine::CanvasGroup>();
    // Offsets are from the middle of the screen. The frame spans 440 down to -320, the title ends
    // at 500 above it and the line below starts at -390, so none of them overlap.
    Object& title = Place(root, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 580}, {1000, 160});
    Text(title, "Cocok!", 110, Color::White(), TextAnchor::MiddleCenter, false).bold = true;
    title.AddComponent<LocalizedText>().key = "swoonix_match_title";
    // Profile photos are square: the frame hugs them.
    Object& frame = Place(root, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {760, 760});
    Fill(frame, Rose);
    // 720 inside 760, both centred, leaves 20 units of the frame's colour on every side.
    Object& preview = Place(frame, "Preview", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 720});
    // A picture that is not square keeps its proportions within the preview instead of being
    // stretched.
    Fill(preview, PhotoPlaceholder).preserveAspect = true;
    Object& likes = Place(root, "LikesYou", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -440}, {1000, 100});
    Text(likes, "", 56, Color::White(), TextAnchor::MiddleCenter, false);
    // The whole panel stays hidden until its user activates the root.
    root.SetActive(false);
  };
}
