#include "game/chat/ChatPanelPrefab.h"

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/chat/SwoonixTittleChat.h"
#include "game/chat/SwoonixVoiceChat.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::TextAnchor;
using Engine::Vec2;

constexpr Color PanelBackground = Color::Hex(0xffffff);
constexpr Color HeaderColor = Color::Hex(0xfafafa);
constexpr Color HeaderText = Color::Hex(0x222222);
constexpr Color SubtleText = Color::Hex(0x8e8e93);
constexpr Color IncomingBubble = Color::Hex(0xe9e9eb);
constexpr Color IncomingText = Color::Hex(0x111111);
constexpr Color OutgoingBubble = Color::Hex(0xff4f8b);
constexpr Color OutgoingText = Color::Hex(0xffffff);
constexpr Color AvatarColor = Color::Hex(0xc7c7cc);
constexpr Color TitleBubble = Color::Hex(0xf2f2f7);
constexpr Color ChoiceColor = Color::Hex(0xffe3ee);
constexpr Color AccentColor = Color::Hex(0xff4f8b);
constexpr Color CoinColor = Color::Hex(0xffc83d);
constexpr Color OverlayDim = Color::Hex(0x000000, 0.55f);
constexpr Color OverlayBox = Color::Hex(0xffffff);
constexpr Color LockColor = Color::Hex(0x1c1c1e, 0.8f);

constexpr float HeaderHeight = 170;
constexpr float AvatarSize = 90;
constexpr float BubbleLeft = 130;
constexpr float SenderLine = 44;
constexpr float TextInsetX = 100;     // half of the bubble's horizontal text offset
constexpr float TextInsetY = 31.25f;  // half of its vertical one
constexpr float TextFontSize = 110;   // in the bubble's own units
constexpr float ChoiceArea = 260;

// Template names unless the caller named the instance.
void NameIfUnnamed(Object& root, const char* name) {
  if (root.name().empty()) root.SetName(name);
}

// A child placed by anchors, pivot, anchored position and size.
Object& Place(Object& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().anchorMin = anchorMin;
  o.rect().anchorMax = anchorMax;
  o.rect().pivot = pivot;
  o.rect().anchoredPosition = position;
  o.rect().sizeDelta = size;
  return o;
}

// A child anchored by its top-left corner.
Object& TopLeft(Object& parent, std::string name, Vec2 position, Vec2 size) {
  return Place(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, size);
}

Object& TopRight(Object& parent, std::string name, Vec2 position, Vec2 size) {
  return Place(parent, std::move(name), {1, 1}, {1, 1}, {1, 1}, position, size);
}

Object& Stretched(Object& parent, std::string name) {
  Object& o = parent.CreateChild(std::move(name));
  o.rect().Stretch();
  return o;
}

Engine::Image& Fill(Object& o, Color color, bool raycast = false) {
  auto& image = o.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = raycast;
  return image;
}

Engine::Label& Text(Object& o, std::string text, float fontSize, Color color, TextAnchor alignment, bool wrap = true) {
  auto& label = o.AddComponent<Engine::Label>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.wrap = wrap;
  label.raycastTarget = false;
  return label;
}

// A coloured button with a centred caption; `onClick` runs on a tap.
Engine::Button& MakeButton(Object& o, Color color, const std::string& caption, float fontSize,
                           std::function<void()> onClick, Color captionColor = OutgoingText) {
  Fill(o, color, true);
  auto& button = o.AddComponent<Engine::Button>();
  if (onClick) button.onClick.Connect(std::move(onClick));
  if (!caption.empty()) {
    Object& label = Stretched(o, "Label");
    Text(label, caption, fontSize, captionColor, TextAnchor::MiddleCenter, false).bold = true;
  }
  return button;
}

// A callback on a component of the object being built: it does nothing once that is gone.
template <class T>
std::function<void()> On(T& target, void (T::*method)()) {
  Engine::Ref<T> ref(&target);
  return [ref, method] {
    if (T* t = ref.Get()) (t->*method)();
  };
}

template <class T, class F>
std::function<void()> OnCall(T& target, F fn) {
  Engine::Ref<T> ref(&target);
  return [ref, fn] {
    if (T* t = ref.Get()) fn(*t);
  };
}

// The item's height in the chat container's column.
void ItemLayout(Object& root, float height) {
  root.rect().sizeDelta = {1000, height};
  root.AddComponent<Engine::LayoutElement>().preferredHeight = height;
}

// The text bubble layout shared by the incoming and the typing bubble.
void BuildIncomingBubble(Object& root) {
  ItemLayout(root, 120);
  auto& box = root.AddComponent<SwoonixChatBox>();
  Object& avatar = TopLeft(root, "Avatar", {20, -10}, {AvatarSize, AvatarSize});
  box.profilPicture = &Fill(avatar, AvatarColor);
  Object& sender = TopLeft(root, "Sender", {BubbleLeft + 10, -4}, {700, 36});
  box.senderNameText = &Text(sender, "", 26, SubtleText, TextAnchor::MiddleLeft, false);
  Object& bubble = TopLeft(root, "Bubble", {BubbleLeft, -SenderLine}, {710, 187.5f});
  bubble.rect().localScale = {BubbleScale, BubbleScale, 1};
  Fill(bubble, IncomingBubble);
  box.borderTextImage = &bubble.rect();
  Object& text =
      TopLeft(bubble, "Text", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
  box.chatSentenceText = &Text(text, "", TextFontSize, IncomingText, TextAnchor::UpperLeft);
  text.SetActive(false);
  Object& typing =
      TopLeft(bubble, "Typing", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
  Text(typing, "\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2", TextFontSize, SubtleText, TextAnchor::MiddleLeft, false);
  box.typingObject = &typing;
  box.itemExtraHeight = SenderLine + 12;
}

// A lock overlay over `parent` with the price and a buy button running `buy`: stacked, or side
// by side on a flat bubble.
Object& BuildLock(Object& parent, Engine::Label*& priceText, Engine::Image*& priceIcon, std::function<void()> buy,
                  bool flat = false) {
  Object& locked = Stretched(parent, "Locked");
  Fill(locked, LockColor, true);
  Vec2 priceAt = flat ? Vec2{-120, 0} : Vec2{0, 40};
  Object& icon = Place(locked, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, priceAt + Vec2{-8, 0}, {56, 56});
  priceIcon = &Fill(icon, CoinColor);
  Object& price = Place(locked, "Price", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, priceAt + Vec2{8, 0}, {160, 60});
  priceText = &Text(price, "0", 44, OutgoingText, TextAnchor::MiddleLeft, false);
  Vec2 buyAt = flat ? Vec2{140, 0} : Vec2{0, -50};
  Object& button = Place(locked, "BuyButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, buyAt, {220, 80});
  MakeButton(button, AccentColor, "Buy", 36, std::move(buy));
  return locked;
}

void BuildImageBubble(Object& root, bool left) {
  ItemLayout(root, 300);
  auto& image = root.AddComponent<SwoonixChatImage>();
  if (left) {
    Object& avatar = TopLeft(root, "Avatar", {20, -10}, {AvatarSize, AvatarSize});
    image.profilPicture = &Fill(avatar, AvatarColor);
    Object& sender = TopLeft(root, "Sender", {BubbleLeft + 10, -4}, {700, 36});
    image.senderNameText = &Text(sender, "", 26, SubtleText, TextAnchor::MiddleLeft, false);
  }
  Object& border = left ? TopLeft(root, "Border", {BubbleLeft, -SenderLine}, {620, 820})
                        : TopRight(root, "Border", {-24, -8}, {620, 820});
  Fill(border, left ? IncomingBubble : OutgoingBubble);
  image.borderImage = &border.rect();
  Object& photo = Place(border, "Photo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
  image.imageSending = &Fill(photo, AvatarColor, true);
  image.imageSending->preserveAspect = true;
  photo.AddComponent<Engine::Button>().onClick.Connect(On(image, &SwoonixChatImage::SetImageFullscreen));
  Object& locked = BuildLock(photo, image.priceText, image.priceImage, On(image, &SwoonixChatImage::BuyImage));
  image.locked = &locked;
  image.borderOffsets = {20, 20};
  image.yRectBaseOffset = left ? SenderLine + 12 : 16;
}

}  // namespace

Engine::Prefab MakeChatBoxLeft() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatLeft");
    BuildIncomingBubble(root);
  };
}

Engine::Prefab MakeChatTyping() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatWait");
    BuildIncomingBubble(root);
  };
}

Engine::Prefab MakeChatBoxRight() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatRight");
    ItemLayout(root, 100);
    auto& box = root.AddComponent<SwoonixChatBox>();
    Object& bubble = TopRight(root, "Bubble", {-24, -8}, {710, 187.5f});
    bubble.rect().localScale = {BubbleScale, BubbleScale, 1};
    Fill(bubble, OutgoingBubble);
    box.borderTextImage = &bubble.rect();
    Object& text =
        TopLeft(bubble, "Text", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    box.chatSentenceText = &Text(text, "", TextFontSize, OutgoingText, TextAnchor::UpperLeft);
    text.SetActive(false);
    box.itemExtraHeight = 16;
  };
}

Engine::Prefab MakeTittleChat() {
  return [](Object& root) {
    NameIfUnnamed(root, "TittleChat");
    ItemLayout(root, 80);
    auto& title = root.AddComponent<SwoonixTittleChat>();
    Object& border = Place(root, "Border", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {710, 187.5f});
    border.rect().localScale = {TitleScale, TitleScale, 1};
    Fill(border, TitleBubble);
    title.borderTextImage = &border.rect();
    Object& text = Place(border, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                         {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    title.chatSentenceText = &Text(text, "", 100, SubtleText, TextAnchor::MiddleCenter);
    text.SetActive(false);
    title.itemExtraHeight = 20;
  };
}

Engine::Prefab MakeChatImageLeft() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatPhotoLeft");
    BuildImageBubble(root, true);
  };
}

Engine::Prefab MakeChatImageRight() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatPhotoRight");
    BuildImageBubble(root, false);
  };
}

Engine::Prefab MakeVoiceChat() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatVoice");
    ItemLayout(root, 150);
    auto& voice = root.AddComponent<SwoonixVoiceChat>();
    voice.audioplayer = &root.AddComponent<Engine::AudioSource>();
    Object& bubble = TopLeft(root, "Bubble", {20, -10}, {600, 130});
    Fill(bubble, IncomingBubble);
    voice.bubble = &bubble.rect();
    Object& play = Place(bubble, "Play", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {90, 90});
    MakeButton(play, AccentColor, ">", 44, On(voice, &SwoonixVoiceChat::PlayAudio));
    voice.play = play.GetComponent<Engine::Image>();
    Object& pause = Place(bubble, "Pause", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {90, 90});
    MakeButton(pause, AccentColor, "||", 40, On(voice, &SwoonixVoiceChat::PauseAudio));
    voice.pause = pause.GetComponent<Engine::Image>();
    pause.SetActive(false);
    Object& track = Place(bubble, "Progress", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 0}, {420, 16});
    Fill(track, AvatarColor);
    auto& slider = track.AddComponent<Engine::Slider>();
    slider.draggable = false;
    slider.interactable = false;
    Object& fillArea = Stretched(track, "Fill Area");
    Object& fill = Stretched(fillArea, "Fill");
    Fill(fill, AccentColor);
    slider.fillRect = &fill.rect();
    voice.audioSlider = &slider;
    Object& locked = BuildLock(bubble, voice.priceText, voice.priceVoice, On(voice, &SwoonixVoiceChat::BuyVoice), true);
    voice.locked = &locked;
  };
}

Engine::Prefab MakeChoiceBox() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChoiceBox");
    root.rect().sizeDelta = {1000, 120};
    root.AddComponent<Engine::LayoutElement>().preferredHeight = 120;
    auto& box = root.AddComponent<SwoonixChoiceBox>();
    MakeButton(root, ChoiceColor, "", 0, On(box, &SwoonixChoiceBox::SelectItemChatting));
    box.borderRect = &root.rect();
    box.baseOffsetFromText = 50;
    Object& text = Stretched(root, "Text");
    text.rect().sizeDelta = {-260, -50};
    text.rect().anchoredPosition = {-100, 0};
    box.chatSentenceText = &Text(text, "", 40, HeaderText, TextAnchor::MiddleLeft);
    Object& price = Place(root, "Price", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {120, 60});
    box.priceText = &Text(price, "", 40, HeaderText, TextAnchor::MiddleRight, false);
    Object& icon = Place(root, "Icon", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-160, 0}, {50, 50});
    box.coinPriceImage = &Fill(icon, CoinColor);
    box.priceImageObject = &icon;
    Object& send = Place(root, "Send", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {80, 80});
    Fill(send, AccentColor);
    Text(Stretched(send, "Arrow"), ">", 44, OutgoingText, TextAnchor::MiddleCenter, false);
    box.sendMassageObject = &send;
  };
}

Engine::Prefab MakeChatButton() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatButton");
    root.rect().sizeDelta = {1080, 180};
    root.AddComponent<Engine::LayoutElement>().preferredHeight = 180;
    auto& button = root.AddComponent<SwoonixChatButton>();
    MakeButton(root, PanelBackground, "", 0, On(button, &SwoonixChatButton::OnClick));
    Object& picture = Place(root, "Picture", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {130, 130});
    button.profilePictures = &Fill(picture, AvatarColor);
    Object& online = Place(root, "OnlineStat", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {135, -45}, {30, 30});
    button.onlineStatus = &Fill(online, Color::Hex(0x34c759));
    Object& name = Place(root, "Name", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {190, 30}, {-330, 56});
    button.nameText = &Text(name, "", 44, HeaderText, TextAnchor::MiddleLeft, false);
    button.nameText->bold = true;
    Object& sentence = Place(root, "Sentence", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {190, -30}, {-330, 50});
    button.sentenceText = &Text(sentence, "", 34, SubtleText, TextAnchor::MiddleLeft, false);
    button.sentenceText->truncate = true;
    Object& badge = Place(root, "Badge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {64, 64});
    button.newMassage = &Fill(badge, AccentColor);
    button.notificationText = &Text(Stretched(badge, "Count"), "0", 32, OutgoingText, TextAnchor::MiddleCenter, false);
    badge.SetActive(false);
  };
}

Engine::Prefab MakeChatPool(ChatPoolAmounts amounts) {
  return [amounts](Object& root) {
    NameIfUnnamed(root, "ChatPool");
    Object& idle = root.CreateChild("Idle");
    idle.SetActive(false);
    auto& pool = root.AddComponent<SwoonixObjectPoolManger>();
    pool.poolObjectContainer = &idle;
    pool.swoonixChatLeftToPool = MakeChatBoxLeft();
    pool.amountSwoonixChatLeftToPool = amounts.chatLeft;
    pool.swoonixChatRightToPool = MakeChatBoxRight();
    pool.amountSwoonixChatRightToPool = amounts.chatRight;
    pool.swoonixChatImageLeftoPool = MakeChatImageLeft();
    pool.amountSwoonixChatImageLeftToPool = amounts.imageLeft;
    pool.swoonixChatImageRightToPool = MakeChatImageRight();
    pool.amountSwoonixChatImageRightToPool = amounts.imageRight;
    pool.swoonixVoiceChatLeftToPool = MakeVoiceChat();
    pool.amountSwoonixVoiceChatLeftToPool = amounts.voice;
    pool.swoonixChatWaitToPool = MakeChatTyping();
    pool.amountSwoonixChatWaitToPool = amounts.wait;
    pool.swoonixTittleChatToPool = MakeTittleChat();
    pool.amountSwoonixTittleChatToPool = amounts.tittle;
  };
}

namespace {

// An overlay under the header (the player may always leave) that takes every tap under it,
// with a centred white box.
Object& Overlay(Object& panel, std::string name, Object*& box, Vec2 boxSize) {
  Object& overlay =
      Place(panel, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -HeaderHeight / 2}, {0, -HeaderHeight});
  Fill(overlay, OverlayDim, true);
  box = &Place(overlay, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, boxSize);
  Fill(*box, OverlayBox, true);
  overlay.SetActive(false);
  return overlay;
}

Object& BoxButton(Object& box, std::string name, Vec2 position, const std::string& caption,
                  std::function<void()> onClick, Color color = AccentColor) {
  Object& o = Place(box, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {560, 110});
  MakeButton(o, color, caption, 40, std::move(onClick));
  return o;
}

Engine::Label& BoxText(Object& box, std::string name, Vec2 position, Vec2 size, std::string text, float fontSize) {
  Object& o = Place(box, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return Text(o, std::move(text), fontSize, HeaderText, TextAnchor::MiddleCenter);
}

void BuildHeader(Object& root, SwoonixChattingSystem& panel) {
  Object& header = Place(root, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, HeaderHeight});
  Fill(header, HeaderColor, true);
  Object& back = Place(header, "BackButton", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {110, 110});
  panel.backButton =
      &MakeButton(back, HeaderColor, "<", 64, On(panel, &SwoonixChattingSystem::CloseChatting), AccentColor);
  Object& picture = Place(header, "ProfilePicture", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {150, 0}, {120, 120});
  panel.profilePictureImage = &Fill(picture, AvatarColor);
  Object& online = Place(header, "OnlineStat", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {245, -45}, {30, 30});
  panel.profileOnlineStat = &Fill(online, Color::Hex(0x34c759));
  Object& name = Place(header, "Name", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {300, 22}, {-500, 60});
  panel.nameText = &Text(name, "", 48, HeaderText, TextAnchor::MiddleLeft, false);
  panel.nameText->bold = true;
  Object& to = Place(header, "ToNames", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {300, -32}, {-500, 44});
  panel.toNames = &Text(to, "", 30, SubtleText, TextAnchor::MiddleLeft, false);
  Object& reset = Place(header, "ResetButton", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {160, 90});
  MakeButton(reset, ChoiceColor, "Reset", 32, On(panel, &SwoonixChattingSystem::ShowResetChatPanel), AccentColor);
}

void BuildChatView(Object& root, SwoonixChattingSystem& panel) {
  Object& view = Place(root, "ChatView", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -HeaderHeight / 2}, {0, -HeaderHeight});
  Fill(view, PanelBackground, true);
  view.AddComponent<Engine::RectMask>();
  auto& scroll = view.AddComponent<Engine::ScrollRect>();
  scroll.movementType = Engine::ScrollRect::MovementType::Clamped;
  scroll.viewport = &view.rect();
  Object& container = Place(view, "ChatContainer", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto& column = container.AddComponent<Engine::VerticalLayoutGroup>();
  column.padding = {0, 0, 24, ChoiceArea};
  column.spacing = 12;
  column.childControlWidth = true;
  column.childForceExpandWidth = true;
  column.childControlHeight = true;
  column.childForceExpandHeight = false;
  container.AddComponent<Engine::ContentSizeFitter>().verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll.content = &container.rect();
  panel.chatContainer = &container;
  panel.chattingScrollRect = &scroll;
  // The thresholds of the scroll-to-newest button are measured against this view's height.
  float viewHeight = 1920 - HeaderHeight;
  panel.hideBottomButtonDistance = viewHeight + 200;
  panel.showBottomButtonDistance = viewHeight + 1300;

  Object& bottom = Place(root, "SetBottomButton", {1, 0}, {1, 0}, {1, 0}, {-30, ChoiceArea + 30}, {110, 110});
  MakeButton(bottom, AccentColor, "v", 48, On(panel, &SwoonixChattingSystem::SetToBottom));
  bottom.SetActive(false);
  panel.setBottomButton = &bottom;
}

void BuildInteraction(Object& root, SwoonixChattingSystem& panel) {
  // Behind the messages, over the whole view: a tap on anything but a bubble's own buttons goes
  // on, and a drag still scrolls the view.
  Object& view = *panel.chatContainer->parent();
  Object& tap = Stretched(view, "ClickToContinue");
  tap.SetSiblingIndex(0);
  Fill(tap, Color::Clear(), true);
  tap.AddComponent<Engine::Button>().onClick.Connect(On(panel, &SwoonixChattingSystem::StartAndContinueChatting));
  Object& hint = Place(tap, "Hint", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 60});
  Text(hint, "Tap to continue", 32, SubtleText, TextAnchor::MiddleCenter, false);
  tap.SetActive(false);
  panel.clickToContinuePanel = &tap;

  Object& choices = Place(root, "ChoiceContainer", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, ChoiceArea});
  Fill(choices, Color::Hex(0xffffff, 0.96f), true);
  auto& column = choices.AddComponent<Engine::VerticalLayoutGroup>();
  column.padding = {40, 40, 24, 24};
  column.spacing = 16;
  column.childControlWidth = true;
  column.childForceExpandWidth = true;
  column.childControlHeight = true;
  column.childForceExpandHeight = false;
  column.childAlignment = TextAnchor::LowerCenter;
  choices.AddComponent<Engine::ContentSizeFitter>().verticalFit = Engine::ContentSizeFitter::FitMode::PreferredSize;
  choices.SetActive(false);
  panel.choiceContainer = &choices;
  panel.choiceBoxTemplate = MakeChoiceBox();

  Object& markers = root.CreateChild("Markers");
  markers.SetActive(false);
  panel.spawnChatLeft = &markers.CreateChild("ChatLeft");
  panel.spawnChatRight = &markers.CreateChild("ChatRight");
  panel.spawnChatImageLeft = &markers.CreateChild("ChatPhotoLeft");
  panel.spawnChatImageRight = &markers.CreateChild("ChatPhotoRight");
  panel.spawnVoiceChatLeft = &markers.CreateChild("ChatVoiceLeft");
  panel.spawnVoiceChatRight = &markers.CreateChild("ChatVoiceRight");
}

void BuildOverlays(Object& root, SwoonixChattingSystem& panel) {
  Object* box = nullptr;

  Object& cooldown = Overlay(root, "CooldownPanel", box, {860, 620});
  panel.cooldownPanel = &cooldown;
  panel.cooldownTittleText = &BoxText(*box, "Title", {0, 200}, {780, 100}, "", 42);
  panel.cooldownText = &BoxText(*box, "Countdown", {0, 70}, {780, 120}, "", 80);
  Object& skip = BoxButton(*box, "SkipButton", {0, -150}, "", On(panel, &SwoonixChattingSystem::SkipCooldown));
  Object& skipIcon = Place(skip, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {-10, 0}, {56, 56});
  panel.skipPriceIcon = &Fill(skipIcon, CoinColor);
  Object& skipPrice = Place(skip, "Price", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {10, 0}, {240, 70});
  panel.cooldownPriceText = &Text(skipPrice, "", 44, OutgoingText, TextAnchor::MiddleLeft, false);

  Object& endPanel = Overlay(root, "EndChatPanel", box, {860, 700});
  panel.endchatPanel = &endPanel;
  panel.endChatMassageText = &BoxText(*box, "Message", {0, 160}, {780, 280}, "", 44);
  panel.resetButton =
      &BoxButton(*box, "ResetButton", {0, -120}, "Try again", On(panel, &SwoonixChattingSystem::ShowResetChatPanel));
  // What the next-episode button leads to is bound by the hub's scene.
  panel.nextEpisodeButton =
      &BoxButton(*box, "NextEpisodeButton", {0, -250}, "Next", On(panel, &SwoonixChattingSystem::CloseEndChatting));

  Object& resetPanel = Overlay(root, "ResetChatPanel", box, {860, 620});
  panel.resetchatPanel = &resetPanel;
  BoxText(*box, "Title", {0, 210}, {780, 100}, "Play the chat again?", 42);
  BoxButton(*box, "ResetButton", {0, 70}, "This episode", On(panel, &SwoonixChattingSystem::ResetStory));
  BoxButton(*box, "RestartButton", {0, -60}, "From the start", On(panel, &SwoonixChattingSystem::RestartStory));
  BoxButton(*box, "CloseButton", {0, -190}, "Cancel", On(panel, &SwoonixChattingSystem::CloseResetChatPanel),
            AvatarColor);

  Object& language = Overlay(root, "ChangeLanguagePanel", box, {860, 500});
  panel.changelanguagePanel = &language;
  BoxText(*box, "Message", {0, 80}, {780, 240},
          "This chat was started in another language. Restart it to play it in the current one.", 38);
  BoxButton(*box, "OkButton", {0, -150}, "OK", On(panel, &SwoonixChattingSystem::CloseChangeLanguagePanel));

  Object& shortage = Overlay(root, "InsufficientPanel", box, {860, 760});
  panel.insuficientPanel = &shortage;
  BoxText(*box, "Message", {0, 270}, {780, 120}, "Not enough", 46);
  panel.buttonPlayMatch3 =
      &BoxButton(*box, "PlayMatch3", {0, 110}, "Play a date", On(panel, &SwoonixChattingSystem::PlayMatch3));
  panel.buttonTopUpCoin =
      &BoxButton(*box, "TopUpCoin", {0, -20}, "Get coins", OnCall(panel, [](SwoonixChattingSystem& p) { p.TopUp(0); }));
  panel.buttonTopUpDiamond = &BoxButton(*box, "TopUpDiamond", {0, -20}, "Get diamonds",
                                        OnCall(panel, [](SwoonixChattingSystem& p) { p.TopUp(1); }));
  BoxButton(*box, "CloseButton", {0, -250}, "Close",
            OnCall(panel, [](SwoonixChattingSystem& p) { p.SetInsuficientPanel(false); }), AvatarColor);
}

void BuildTutorial(Object& root, SwoonixChattingSystem& panel) {
  Object& tutorial = Stretched(root, "Tutorial");
  Object& hand = Place(tutorial, "Hand", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, ChoiceArea / 2}, {70, 70});
  Fill(hand, AccentColor).color.a = 0;
  auto& animator = tutorial.AddComponent<Engine::Animator>();
  auto handAlpha = [](float from, float to) {
    return [from, to](Object& o, float t) {
      if (Object* h = o.Find("Hand")) {
        if (auto* image = h->GetComponent<Engine::Image>()) image->color.a = from + (to - from) * t;
      }
    };
  };
  auto handPulse = [](Vec2 at) {
    return [at](Object& o, float t) {
      if (Object* h = o.Find("Hand")) {
        h->rect().anchoredPosition = at;
        float s = 1 + 0.15f * (t < 0.5f ? t * 2 : (1 - t) * 2);
        h->rect().localScale = {s, s, 1};
        if (auto* image = h->GetComponent<Engine::Image>()) image->color.a = 0.85f;
      }
    };
  };
  animator.AddState("Idle", 0.25f, handAlpha(0.85f, 0));
  animator.AddState("Tutorial 1", 1, handPulse({0, ChoiceArea / 2}), true);
  animator.AddState("Tutorial 2", 1, handPulse({0, 960 + 110}), true);
  panel.animator = &animator;
}

}  // namespace

Engine::Prefab MakeChatPanel() {
  return [](Object& root) {
    root.rect().Stretch();
    Fill(root, PanelBackground, true);
    auto& panel = root.AddComponent<SwoonixChattingSystem>();
    BuildChatView(root, panel);
    BuildHeader(root, panel);
    BuildInteraction(root, panel);
    BuildOverlays(root, panel);
    BuildTutorial(root, panel);
    // Started when first shown.
    root.SetActive(false);
  };
}

Engine::Prefab MakeFullscreenViewer() {
  return [](Object& root) {
    NameIfUnnamed(root, "FullscreenViewer");
    root.rect().Stretch();
    Fill(root, Color::Hex(0x000000, 0.9f), true);
    Object& picture = Place(root, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1500});
    Fill(picture, AvatarColor).preserveAspect = true;
    Object& close = Place(root, "CloseButton", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {110, 110});
    MakeButton(close, AccentColor, "X", 48, {});
    root.SetActive(false);
  };
}
