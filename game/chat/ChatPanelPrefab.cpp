/*
 * Builds the chat's object trees in code. A Make function returns a prefab, a callable that takes
 * a root object, adds children and components to it, and stores pointers to them in the chat
 * component that will drive them. Small helpers place rects, paint images and make buttons, and
 * the bubbles, the pool and the chat panel are assembled from those. Art is looked up while a tree
 * is being built, so a missing sprite leaves a coloured rect and the layout stays the same. The
 * chat panel depends on its build order: the interaction layer hangs its parts on the view's
 * container, and the overlays then look up the hint that layer made.
 */
#include "game/chat/ChatPanelPrefab.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/chat/BubbleFace.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/SwoonixChatBox.h"
#include "game/chat/SwoonixChatButton.h"
#include "game/chat/SwoonixChatImage.h"
#include "game/chat/SwoonixChattingManager.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixChoiceBox.h"
#include "game/chat/SwoonixObjectPoolManger.h"
#include "game/chat/SwoonixTittleChat.h"
#include "game/chat/SwoonixVoiceChat.h"
#include "game/infra/FittedText.h"
#include "game/infra/LocalizedText.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::TextAnchor;
using Engine::Vec2;

// The content art's palette (tools/content/art.py), for the parts drawn without art.
constexpr Color PanelBackground = Color::Hex(0xffffff);
constexpr Color ChatBackground = Color::Hex(0xfff7f0);
constexpr Color HeaderColor = Color::Hex(0xffffff);
constexpr Color HeaderText = Color::Hex(0x3b2a4a);
constexpr Color SubtleText = Color::Hex(0x8a7f96);
constexpr Color Separator = Color::Hex(0xffe3ec);
constexpr Color IncomingBubble = Color::Hex(0xffffff);
constexpr Color IncomingText = Color::Hex(0x3b2a4a);
constexpr Color OutgoingBubble = Color::Hex(0xff5c8a);
constexpr Color OutgoingText = Color::Hex(0xffffff);
constexpr Color AvatarColor = Color::Hex(0xe6dcea);
constexpr Color TitleBubble = Color::Hex(0xebe7ee);
constexpr Color TitleText = Color::Hex(0x6b5a70);
constexpr Color ChoiceColor = Color::Hex(0xffffff);
constexpr Color AccentColor = Color::Hex(0xff5c8a);
constexpr Color CoinColor = Color::Hex(0xffc23d);
constexpr Color OnlineColor = Color::Hex(0x3dd68c);
constexpr Color OverlayDim = Color::Hex(0x2a1b33, 0.6f);
constexpr Color OverlayBox = Color::Hex(0xffffff);
// The app's plum text colour, dimmed: a lock over a bubble or a photo.
constexpr Color LockColor = Color::Hex(0x3b2a4a, 0.85f);
constexpr Color TrackColor = Color::Hex(0xffe3ec);

// The art under content/UI/ the chat is drawn with; every part has a plain look without it.
namespace Art {
constexpr const char* Background = "UI/Backgrounds/app_background";
constexpr const char* BubbleLeft = BubbleLeftArt;
constexpr const char* BubbleRight = "UI/Chat/bubble_right";
constexpr const char* BubbleTitle = "UI/Chat/bubble_title";
constexpr const char* Choice = "UI/Buttons/choice_box";
constexpr const char* Primary = "UI/Buttons/button_primary";
constexpr const char* Secondary = "UI/Buttons/button_secondary";
constexpr const char* Panel = "UI/Panels/panel";
constexpr const char* Back = "UI/Icons/back";
constexpr const char* Close = "UI/Icons/close";
constexpr const char* Coin = "UI/Icons/coin";
constexpr const char* Diamond = "UI/Icons/diamond";
constexpr const char* Heart = "UI/Icons/heart";
constexpr const char* Play = "UI/Icons/voice_play";
constexpr const char* Pause = "UI/Icons/voice_pause";
}  // namespace Art

constexpr float HeaderHeight = 170;
constexpr float AvatarSize = 90;
// Leaves room for the avatar, which starts at x 20 and is 90 wide: it ends at 110, so 20 units
// stay free before the bubble.
constexpr float BubbleLeft = 130;
// The player's bubbles keep as far from the right edge as her widest ones do.
constexpr float BubbleRight = 50;
// How far an incoming bubble hangs below the top of its item. The sender's name starts 4 down and
// is 36 high, so it ends at 40 and clears the bubble by 4.
constexpr float SenderLine = 44;
// Both insets are in the bubble's unscaled units, because the text is a child of the scaled
// bubble. On screen they come out multiplied by BubbleScale.
constexpr float TextInsetX = 100;     // half of the bubble's horizontal text offset
constexpr float TextInsetY = 31.25f;  // half of its vertical one
constexpr float TextFontSize = 110;   // in the bubble's own units
// Height reserved at the bottom for the answer options. The chat column's bottom padding, the
// options' own container, the scroll-to-newest button and the tutorial heart are all placed from
// it, so changing it moves them together.
constexpr float ChoiceArea = 260;

// Template names unless the caller named the instance.
void NameIfUnnamed(Object& root, const char* name) {
  if (root.name().empty()) root.SetName(name);
}

// A child placed by anchors, pivot, anchored position and size.
Object& Place(Object& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  // Where the two anchors meet in one point, `size` is the real size. Where they span the parent,
  // it is added to the parent's size, so a negative value trims: {-330, 56} on a 1080 wide row
  // gives a width of 750.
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
  // Y grows upwards, so a child that sits below its parent's top edge needs a negative y, such as
  // {20, -10} for the avatar.
  return Place(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, size);
}

Object& TopRight(Object& parent, std::string name, Vec2 position, Vec2 size) {
  // The pivot is the top right corner as well, so a resize moves the left and bottom edges while
  // the right margin stays. A negative x moves the child in from the right edge.
  return Place(parent, std::move(name), {1, 1}, {1, 1}, {1, 1}, position, size);
}

Object& Stretched(Object& parent, std::string name) {
  Object& o = parent.CreateChild(std::move(name));
  // Fills the parent exactly. A caller may trim it afterwards through sizeDelta and
  // anchoredPosition, as the choice box does for its text.
  o.rect().Stretch();
  return o;
}

Engine::Image& Fill(Object& o, Color color, bool raycast = false) {
  auto& image = o.AddComponent<Engine::Image>();
  image.color = color;
  // Off by default, so decoration such as icons, badges and separators does not catch taps meant
  // for the button it is drawn on. Backdrops and button faces must ask for it.
  image.raycastTarget = raycast;
  return image;
}

// The content's sprite at `path`, or null when the content has none.
std::shared_ptr<const Engine::Sprite> LoadArt(Object& o, const char* path) {
  Engine::Resources& resources = o.runtime().resources();
  // Paths are written without an extension: "UI/Icons/coin" is looked up as "UI/Icons/coin.png".
  // The existence check comes first, so a part without art gives null instead of a load of a
  // missing file.
  std::string file = std::string(path) + ".png";
  if (!resources.Exists(file)) return nullptr;
  return resources.LoadSprite(file);
}

// The image shows the sprite in its own colours (9-sliced when it has borders); without the art
// it keeps its colour. True when the art was found.
bool Skin(Engine::Image& image, const char* path) {
  auto sprite = LoadArt(image.gameObject(), path);
  if (!sprite) return false;
  image.sprite = sprite;
  // The image's colour tints the sprite, so it becomes white or the art would be dyed with the
  // fallback colour. The alpha is carried over to keep a see-through image see-through.
  image.color = Color{1, 1, 1, image.color.a};
  const Engine::Sprite::Border& b = sprite->border;
  // One border above zero is enough for slicing. Sliced art may stretch to any rect, while art
  // without borders would be distorted, so that keeps its aspect instead. This overwrites whatever
  // preserveAspect the caller had set before.
  bool sliced = b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
  image.type = sliced ? Engine::Image::Type::Sliced : Engine::Image::Type::Simple;
  image.preserveAspect = !sliced;
  return true;
}

// A label; a non-empty `key` shows the English table's text when the game is in English (the
// authored text is the Indonesian one).
Engine::Label& Text(Object& o, std::string text, float fontSize, Color color, TextAnchor alignment, bool wrap = true,
                    const char* key = nullptr) {
  auto& label = o.AddComponent<Engine::Label>(std::move(text));
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.wrap = wrap;
  // The caption lies over its button's face. If it took raycasts, a tap on the words would land on
  // the label and not on the face.
  label.raycastTarget = false;
  if (key) o.AddComponent<LocalizedText>().key = key;
  return label;
}

// A button with a centred bold caption ("Label"); `onClick` runs on a tap. With `art` its face
// is that sprite, else a rect of `color`.
Engine::Button& MakeButton(Object& o, Color color, const std::string& caption, float fontSize,
                           std::function<void()> onClick, Color captionColor = OutgoingText,
                           const char* art = nullptr, const char* key = nullptr) {
  // The face must be a raycast target, since it is the surface that a tap on the button hits.
  // Callers also rely on this image being on the same object and fetch it with GetComponent.
  Engine::Image& face = Fill(o, color, true);
  if (art) Skin(face, art);
  auto& button = o.AddComponent<Engine::Button>();
  // An empty callback is allowed and leaves the click unconnected. The fullscreen viewer's close
  // button uses this and is connected once its manager is known.
  if (onClick) button.onClick.Connect(std::move(onClick));
  // With an empty caption no "Label" child is made and `fontSize` has no effect. The choice box,
  // the chat row and the skip button do this and lay out their own texts.
  if (!caption.empty()) {
    Object& label = Stretched(o, "Label");
    Text(label, caption, fontSize, captionColor, TextAnchor::MiddleCenter, false, key).bold = true;
  }
  return button;
}

// A round icon button: the icon art alone, or `glyph` on a rect of `color` without it.
Engine::Button& IconButton(Object& o, const char* art, const std::string& glyph, float fontSize, Color color,
                           Color glyphColor, std::function<void()> onClick) {
  // The art is probed before the button is built because it decides whether a glyph is needed at
  // all: an icon with a glyph on top would show the symbol twice. Both branches leave an Image and
  // a Button on `o`.
  if (LoadArt(o, art)) {
    Engine::Button& button = MakeButton(o, Color::White(), "", 0, std::move(onClick), OutgoingText, art);
    return button;
  }
  return MakeButton(o, color, glyph, fontSize, std::move(onClick), glyphColor);
}

// An icon image: the art, else a rect of `color`.
Engine::Image& Icon(Object& o, const char* art, Color color) {
  Engine::Image& image = Fill(o, color);
  // The result is ignored on purpose of layout: with or without art the same image is returned,
  // and the caller stores it so that its sprite can be set later.
  Skin(image, art);
  return image;
}

// A callback on a component of the object being built: it does nothing once that is gone.
template <class T>
std::function<void()> On(T& target, void (T::*method)()) {
  Engine::Ref<T> ref(&target);
  return [ref, method] {
    if (T* t = ref.Get()) (t->*method)();
  };
}

// The same guard as On, for calls that need an argument. `fn` receives the live component, so the
// callback need not capture a raw pointer to it; TopUp(0) and TopUp(1) are made this way.
template <class T, class F>
std::function<void()> OnCall(T& target, F fn) {
  Engine::Ref<T> ref(&target);
  return [ref, fn] {
    if (T* t = ref.Get()) fn(*t);
  };
}

// Keeps the newest message clear of the answer options: the chat column ends with room for
// them, however many there are (never less than `minimum`).
class ChoiceClearance : public Engine::Component {
 public:
  // Layout group whose bottom padding is adjusted. The component has to sit on the same object as
  // this group, because LateUpdate marks its own rect for the rebuild.
  Engine::VerticalLayoutGroup* column = nullptr;
  Engine::Object* choices = nullptr;
  float minimum = 0;

  void LateUpdate() override {
    if (!column) return;
    float room = Room();
    // Differences below half a unit count as equal. Without that tolerance, tiny rounding changes
    // in the measured height could ask for a new layout again and again.
    if (std::fabs(column->padding.bottom - room) < 0.5f) return;
    column->padding.bottom = room;
    // The padding is written straight into a field, so the layout has to be told to run again
    // before the messages move.
    Engine::LayoutRebuilder::MarkLayoutForRebuild(rect());
  }
  // True exactly when LateUpdate would change nothing. Keep the two tests and their 0.5 threshold
  // alike, or the component could count as idle while the padding is out of date.
  bool WaitsForChange() const override { return !column || std::fabs(column->padding.bottom - Room()) < 0.5f; }

 private:
  float Room() const {
    float room = minimum;
    // Hidden options take no room, so the padding falls back to `minimum`. Visible ones get their
    // height plus a gap of 24: at 400 tall the room is 424, while at 200 tall 224 is less than the
    // minimum of 260, which then wins.
    if (choices && choices->activeInHierarchy()) room = std::max(room, choices->rect().size().y + 24);
    return room;
  }
};

// The "tap to continue" hint says nothing while a panel over the chat (a cooldown, the ending,
// the reset, the language notice, a shortage) is up: a tap would land on the panel.
class HintUnderPanels : public Engine::Component {
 public:
  Engine::Label* hint = nullptr;
  // Entries are used without a null check, so each must point to a live object. With an empty list
  // nothing counts as covering and the hint stays enabled.
  std::vector<Engine::Object*> panels;

  void LateUpdate() override {
    if (!hint) return;
    // The hint should be enabled exactly when nothing covers it, so equal values mean it is out of
    // date. WaitsForChange is the reverse of this test and must change along with it.
    if (hint->enabled() == Covered()) hint->SetEnabled(!Covered());
  }
  bool WaitsForChange() const override { return !hint || hint->enabled() != Covered(); }

 private:
  bool Covered() const {
    return std::any_of(panels.begin(), panels.end(), [](Engine::Object* p) { return p->activeInHierarchy(); });
  }
};

// The item's height in the chat container's column.
void ItemLayout(Object& root, float height) {
  // The same height goes to the rect and to the layout element: the rect has a size at once, and
  // the column reads the preferred height when it stacks the items.
  root.rect().sizeDelta = {1000, height};
  root.AddComponent<Engine::LayoutElement>().preferredHeight = height;
}

// The text bubble layout shared by the incoming and the typing bubble.
void BuildIncomingBubble(Object& root) {
  ItemLayout(root, 120);
  auto& box = root.AddComponent<SwoonixChatBox>();
  Object& avatar = TopLeft(root, "Avatar", {20, -10}, {AvatarSize, AvatarSize});
  // The pointers stored in the component refer to parts of the tree it belongs to. Other code
  // changes the picture, name and text through them, so a rebuilt child must be assigned again.
  box.profilPicture = &Fill(avatar, AvatarColor);
  box.profilPicture->preserveAspect = true;
  Object& sender = TopLeft(root, "Sender", {BubbleLeft + 10, -4}, {700, 36});
  box.senderNameText = &Text(sender, "", 26, SubtleText, TextAnchor::MiddleLeft, false);
  Object& bubble = TopLeft(root, "Bubble", {BubbleLeft, -SenderLine}, {710, 187.5f});
  // The bubble is laid out in large units and scaled as a whole, so the sizes, insets and font
  // size inside it are unscaled values. The sender and avatar sit outside the bubble and are not
  // affected.
  bubble.rect().localScale = {BubbleScale, BubbleScale, 1};
  AddBubbleFace(bubble, IncomingBubble, Art::BubbleLeft, BubbleScale);
  box.borderTextImage = &bubble.rect();
  Object& text =
      TopLeft(bubble, "Text", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
  box.chatSentenceText = &Text(text, "", TextFontSize, IncomingText, TextAnchor::UpperLeft);
  // The bubble starts in its typing state, with the text hidden and the dots visible. Both share
  // one position and size, so the text appears where the dots were.
  text.SetActive(false);
  Object& typing =
      TopLeft(bubble, "Typing", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
  Text(typing, "\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2", 100, SubtleText, TextAnchor::MiddleLeft, false);
  box.typingObject = &typing;
  // 44 + 12 = 56: the strip above the bubble that holds the sender's name, plus a small margin
  // below the bubble.
  box.itemExtraHeight = SenderLine + 12;
}

// A lock overlay over `parent` with the price and a buy button running `buy`: stacked, or side
// by side on a flat bubble, shaped like the bubble (`art`) and clear of its play button.
Object& BuildLock(Object& parent, Engine::Label*& priceText, Engine::Image*& priceIcon, std::function<void()> buy,
                  bool flat = false, const char* art = nullptr) {
  Object& locked = Stretched(parent, "Locked");
  // The shade is a raycast target, so a tap on the covered area lands on the lock and not on what
  // is drawn behind it.
  Engine::Image& shade = Fill(locked, LockColor, true);
  if (auto sprite = art ? LoadArt(locked, art) : nullptr) {
    // Set by hand because Skin would turn the tint white and the shade would lose its dark colour.
    // Here the sprite gives just the outline, and LockColor still darkens it.
    shade.sprite = sprite;
    shade.type = Engine::Image::Type::Sliced;
  }
  // Positions are measured from the centre. On the flat 600 wide voice bubble the icon covers -154
  // to -98, the price -82 to 38 and the buy button 40 to 260. The play button ends at -186, so
  // nothing overlaps it. The stacked form puts the price 50 above the centre and the button 50
  // below.
  Vec2 priceAt = flat ? Vec2{-90, 0} : Vec2{0, 50};
  Object& icon = Place(locked, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, priceAt + Vec2{-8, 0}, {56, 56});
  // `priceIcon` and `priceText` are references to the caller's own pointer fields, so assigning
  // them here connects the lock to the photo or voice component.
  priceIcon = &Icon(icon, Art::Coin, CoinColor);
  Object& price = Place(locked, "Price", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, priceAt + Vec2{8, 0}, {120, 60});
  priceText = &Text(price, "0", 44, OutgoingText, TextAnchor::MiddleLeft, false);
  priceText->bold = true;
  Vec2 buyAt = flat ? Vec2{150, 0} : Vec2{0, -50};
  Vec2 buySize{flat ? 220.f : 300.f, 90};
  Object& button = Place(locked, "BuyButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, buyAt, buySize);
  MakeButton(button, AccentColor, "Buka", 36, std::move(buy), OutgoingText, Art::Primary, "swoonix_unlock");
  return locked;
}

void BuildImageBubble(Object& root, bool left) {
  ItemLayout(root, 300);
  auto& image = root.AddComponent<SwoonixChatImage>();
  // The player's own photos carry no avatar or name, so those two fields are not assigned for a
  // right-hand bubble. Code that uses them has to allow for that.
  if (left) {
    Object& avatar = TopLeft(root, "Avatar", {20, -10}, {AvatarSize, AvatarSize});
    image.profilPicture = &Fill(avatar, AvatarColor);
    image.profilPicture->preserveAspect = true;
    Object& sender = TopLeft(root, "Sender", {BubbleLeft + 10, -4}, {700, 36});
    image.senderNameText = &Text(sender, "", 26, SubtleText, TextAnchor::MiddleLeft, false);
  }
  Object& border = left ? TopLeft(root, "Border", {BubbleLeft, -SenderLine}, {620, 820})
                        : TopRight(root, "Border", {-BubbleRight, -8}, {620, 820});
  Skin(Fill(border, left ? IncomingBubble : OutgoingBubble), left ? Art::BubbleLeft : Art::BubbleRight);
  image.borderImage = &border.rect();
  // The frame is 620 by 820 and the photo 600 by 800, centred, which leaves a rim of 10 on each
  // side. borderOffsets holds the sum of both sides, 20 per axis, so the three sizes must change
  // together.
  Object& photo = Place(border, "Photo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800});
  image.imageSending = &Fill(photo, AvatarColor, true);
  image.imageSending->preserveAspect = true;
  // The photo itself is the button that opens the large view, which is why its image was made a
  // raycast target above.
  photo.AddComponent<Engine::Button>().onClick.Connect(On(image, &SwoonixChatImage::SetImageFullscreen));
  // The lock is a child of the photo and not of the border, so it follows the photo's size and
  // leaves the rim of the bubble uncovered.
  Object& locked = BuildLock(photo, image.priceText, image.priceImage, On(image, &SwoonixChatImage::BuyImage));
  image.coinSprites = LoadArt(root, Art::Coin);
  image.diamondSprites = LoadArt(root, Art::Diamond);
  image.locked = &locked;
  image.borderOffsets = {20, 20};
  // 44 + 12 = 56 on the left for the name strip and a margin. On the right the border starts 8
  // below the item's top, and 16 leaves the same 8 under it.
  image.yRectBaseOffset = left ? SenderLine + 12 : 16;
}

}  // namespace

void AddBubbleFace(Object& bubble, Color color, const char* art, float scale) {
  Object& face = bubble.CreateChild("Face");
  // First among the siblings, so the face is drawn behind the bubble's text and dots whatever
  // order they are added in.
  face.SetSiblingIndex(0);
  face.rect().anchorMin = face.rect().anchorMax = {0, 1};
  face.rect().pivot = {0, 1};
  face.rect().anchoredPosition = {0, 0};
  // Cancels the scale of the bubble so the art's borders and corners keep their native size. With
  // a scale of 0.4 the face gets 2.5, and 0.4 * 2.5 = 1. `scale` must therefore not be zero.
  face.rect().localScale = {1 / scale, 1 / scale, 1};
  Fill(face, color);
  Skin(*face.GetComponent<Engine::Image>(), art);
  face.AddComponent<BubbleFace>().bubbleScale = scale;
}

Engine::Prefab MakeChatBoxLeft() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChatLeft");
    BuildIncomingBubble(root);
  };
}

// The same tree as MakeChatBoxLeft under another default name. That bubble already starts with its
// dots showing and its text hidden, which is all a typing bubble needs.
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
    // Anchored at the right edge, so a bubble whose width is fitted to its text grows to the left.
    // There is no avatar, name or typing part here, and those fields of the component are not
    // assigned.
    Object& bubble = TopRight(root, "Bubble", {-BubbleRight, -8}, {710, 187.5f});
    bubble.rect().localScale = {BubbleScale, BubbleScale, 1};
    AddBubbleFace(bubble, OutgoingBubble, Art::BubbleRight, BubbleScale);
    box.borderTextImage = &bubble.rect();
    Object& text =
        TopLeft(bubble, "Text", {TextInsetX, -TextInsetY}, {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    box.chatSentenceText = &Text(text, "", TextFontSize, OutgoingText, TextAnchor::UpperLeft);
    text.SetActive(false);
    // The bubble starts 8 below the top of the item, and 16 leaves another 8 under it.
    box.itemExtraHeight = 16;
  };
}

Engine::Prefab MakeTittleChat() {
  return [](Object& root) {
    NameIfUnnamed(root, "TittleChat");
    ItemLayout(root, 80);
    auto& title = root.AddComponent<SwoonixTittleChat>();
    // Anchored at the middle of the top edge, so the title stays centred in the column when its
    // width changes. The text inside is centred too and needs no insets.
    Object& border = Place(root, "Border", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {710, 187.5f});
    border.rect().localScale = {TitleScale, TitleScale, 1};
    AddBubbleFace(border, TitleBubble, Art::BubbleTitle, TitleScale);
    title.borderTextImage = &border.rect();
    Object& text = Place(border, "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                         {SwoonixChatBox::TypingWidth, SwoonixChatBox::TypingHeight});
    title.chatSentenceText = &Text(text, "", 100, TitleText, TextAnchor::MiddleCenter);
    text.SetActive(false);
    // The border hangs 10 below the item's top, so 20 gives the same margin above and below.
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
    // Starts at x 20, where other incoming items have their avatar, because a voice message is
    // built without an avatar or a name.
    Object& bubble = TopLeft(root, "Bubble", {20, -10}, {600, 130});
    Skin(Fill(bubble, IncomingBubble), Art::BubbleLeft);
    voice.bubble = &bubble.rect();
    Object& play = Place(bubble, "Play", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {90, 90});
    IconButton(play, Art::Play, ">", 44, AccentColor, OutgoingText, On(voice, &SwoonixVoiceChat::PlayAudio));
    voice.play = play.GetComponent<Engine::Image>();
    // Pause lies exactly over Play, 24 from the left edge and 90 wide. They are two halves of one
    // toggle, so one of them should be active at a time; Pause starts hidden.
    Object& pause = Place(bubble, "Pause", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {90, 90});
    IconButton(pause, Art::Pause, "||", 40, AccentColor, OutgoingText, On(voice, &SwoonixVoiceChat::PauseAudio));
    voice.pause = pause.GetComponent<Engine::Image>();
    pause.SetActive(false);
    Object& track = Place(bubble, "Progress", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 0}, {420, 16});
    Fill(track, TrackColor);
    auto& slider = track.AddComponent<Engine::Slider>();
    // The slider is a progress display: dragging and interaction are both off, and its value
    // changes from code alone.
    slider.draggable = false;
    slider.interactable = false;
    Object& fillArea = Stretched(track, "Fill Area");
    Object& fill = Stretched(fillArea, "Fill");
    Fill(fill, AccentColor);
    // The slider shows its value by resizing this rect inside "Fill Area", so the fill needs a
    // stretched parent that matches the track.
    slider.fillRect = &fill.rect();
    voice.audioSlider = &slider;
    // Built last in the bubble, so the lock is drawn over the play button and the progress bar. It
    // uses the bubble's own art as its shape, so the rounded corners stay free of shade.
    Object& locked = BuildLock(bubble, voice.priceText, voice.priceVoice, On(voice, &SwoonixVoiceChat::BuyVoice), true,
                               Art::BubbleLeft);
    voice.coinSprites = LoadArt(root, Art::Coin);
    voice.diamondSprites = LoadArt(root, Art::Diamond);
    voice.locked = &locked;
  };
}

Engine::Prefab MakeChoiceBox() {
  return [](Object& root) {
    NameIfUnnamed(root, "ChoiceBox");
    root.rect().sizeDelta = {1000, 120};
    root.AddComponent<Engine::LayoutElement>().preferredHeight = 120;
    auto& box = root.AddComponent<SwoonixChoiceBox>();
    MakeButton(root, ChoiceColor, "", 0, On(box, &SwoonixChoiceBox::SelectItemChatting), OutgoingText, Art::Choice);
    box.borderRect = &root.rect();
    box.baseOffsetFromText = 50;
    Object& text = Stretched(root, "Text");
    // In the 1000 wide box the text becomes 740 wide and moves 100 left, so it runs from 30 to
    // 770. The price icon starts at 784, which leaves 14 between them. The 50 taken off the height
    // matches baseOffsetFromText.
    text.rect().sizeDelta = {-260, -50};
    text.rect().anchoredPosition = {-100, 0};
    // What a reply with nothing to say ("System.Skip") shows.
    box.chatSentenceText = &Text(text, "......", 40, HeaderText, TextAnchor::MiddleLeft);
    Object& price = Place(root, "Price", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {120, 60});
    box.priceText = &Text(price, "", 40, HeaderText, TextAnchor::MiddleRight, false);
    box.priceText->bold = true;
    Object& icon = Place(root, "Icon", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-160, 0}, {56, 56});
    box.coinPriceImage = &Icon(icon, Art::Coin, CoinColor);
    box.coinSprite = LoadArt(root, Art::Coin);
    box.diamondSprite = LoadArt(root, Art::Diamond);
    // The icon's object is stored next to its image: the sprite is swapped through the image, and
    // the whole icon can be hidden through the object.
    box.priceImageObject = &icon;
    // Covers x 892 to 976, while the price covers 850 to 970. The two share the right end of the
    // box and would overlap if both were visible.
    Object& send = Place(root, "Send", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {84, 84});
    Skin(Fill(send, AccentColor), Art::Primary);
    Text(Stretched(send, "Arrow"), "\xE2\x80\xBA", 60, OutgoingText, TextAnchor::MiddleCenter, false).bold = true;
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
    button.profilePictures->preserveAspect = true;
    Object& online = Place(root, "OnlineStat", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {135, -45}, {30, 30});
    button.onlineStatus = &Fill(online, OnlineColor);
    // Starts at 190, to the right of the picture, and is 330 narrower than the row: on 1080 it
    // ends at 940, before the badge that begins at 976.
    Object& name = Place(root, "Name", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {190, 30}, {-330, 56});
    button.nameText = &Text(name, "", 44, HeaderText, TextAnchor::MiddleLeft, false);
    button.nameText->bold = true;
    // One line of the last message.
    Object& sentence = Place(root, "Sentence", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {190, -30}, {-330, 50});
    button.sentenceText = &Text(sentence, "", 34, SubtleText, TextAnchor::UpperLeft);
    button.sentenceText->truncate = true;
    // Ends in "…" where the line is full.
    sentence.AddComponent<FittedText>();
    // Shifted 95 to the right and 190 narrower than the row, the line runs from 190 to the right
    // edge on a 1080 wide row, so it begins level with the texts.
    Object& line = Place(root, "Separator", {0, 0}, {1, 0}, {0.5f, 0}, {95, 0}, {-190, 2});
    Fill(line, Separator);
    Object& badge = Place(root, "Badge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 0}, {64, 64});
    button.newMassage = &Fill(badge, AccentColor);
    // Round: the button art's ends meet on a square.
    Skin(*button.newMassage, Art::Primary);
    button.notificationText = &Text(Stretched(badge, "Count"), "0", 32, OutgoingText, TextAnchor::MiddleCenter, false);
    button.notificationText->bold = true;
    // Hidden at the start, so a fresh row does not show the "0" its count was built with.
    badge.SetActive(false);
  };
}

Engine::Prefab MakeChatPool(ChatPoolAmounts amounts) {
  // The amounts are captured by value, because the prefab may run long after the caller's variable
  // is gone.
  return [amounts](Object& root) {
    NameIfUnnamed(root, "ChatPool");
    Object& idle = root.CreateChild("Idle");
    // Parked items hang under an inactive parent, so they are neither drawn nor tapped while they
    // wait to be used.
    idle.SetActive(false);
    auto& pool = root.AddComponent<SwoonixObjectPoolManger>();
    pool.poolObjectContainer = &idle;
    // What is stored here is the prefab and not an instance: the pool holds a recipe and a count
    // for each kind of item. A new kind needs both fields, plus an amount in ChatPoolAmounts.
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

// The ending's title: "Berhasil!" or "Gagal!" in the player's language, as the stored result of
// the chat says (it is stored before the panel shows, and again when the panel is shown later).
class EndTitle : public Engine::Component {
 public:
  // Supplies the character whose stored result is shown. Its ID is read at each check, so the
  // title follows the panel when it switches to another chat.
  SwoonixChattingSystem* panel = nullptr;

  void LateUpdate() override {
    auto* label = GetComponent<Engine::Label>();
    if (!panel || !label) return;
    // The text is set just when it differs, so an unchanged title causes no needless label update.
    // WaitsForChange makes the same comparison and must stay in step with it.
    if (std::string text = Title(); label->text() != text) label->SetText(text);
  }
  bool WaitsForChange() const override {
    const auto* label = GetComponent<Engine::Label>();
    return !panel || !label || label->text() == Title();
  }

 private:
  std::string Title() const {
    std::string state = runtime().prefs().GetString(ChatKeys::EndConversationState(panel->characterID), "");
    // rfind with a start position of 0 can match at the beginning and nowhere else, so this is a
    // prefix test. Text may follow "Success", while any other non-empty state counts as a failure.
    // An empty state gives an empty title.
    bool success = state.rfind("Success", 0) == 0;
    return state.empty() ? std::string()
           : success     ? LocalizedText::Lookup("swoonix_end_success", "Berhasil!")
                         : LocalizedText::Lookup("swoonix_end_failed", "Gagal!");
  }
};

// An overlay under the header (the player may always leave) that takes every tap under it,
// with a centred white box.
Object& Overlay(Object& panel, std::string name, Object*& box, Vec2 boxSize) {
  // The rect spans the panel but is 170 shorter and its centre is 85 lower, so the bottom edges
  // meet and the top edge ends at the header. The chat view uses the same numbers.
  Object& overlay =
      Place(panel, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -HeaderHeight / 2}, {0, -HeaderHeight});
  Fill(overlay, OverlayDim, true);
  // Handed back through the `box` parameter so that the caller can fill it. BuildOverlays uses one
  // variable for all its boxes, so each box has to be finished before the next Overlay call
  // replaces the pointer.
  box = &Place(overlay, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, boxSize);
  Skin(Fill(*box, OverlayBox, true), Art::Panel);
  overlay.SetActive(false);
  return overlay;
}

// A wide button of a box: filled for what the player came for, outlined for going back.
Object& BoxButton(Object& box, std::string name, Vec2 position, const std::string& caption, const char* key,
                  std::function<void()> onClick, bool primary = true) {
  // The position counts from the middle of the box with y upwards. In a box with its own layout
  // group, the group decides the final place instead.
  Object& o = Place(box, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {620, 110});
  Color face = primary ? AccentColor : OverlayBox;
  Color ink = primary ? OutgoingText : AccentColor;
  MakeButton(o, face, caption, 40, std::move(onClick), ink, primary ? Art::Primary : Art::Secondary, key);
  return o;
}

Engine::Label& BoxText(Object& box, std::string name, Vec2 position, Vec2 size, std::string text, float fontSize,
                       const char* key = nullptr) {
  Object& o = Place(box, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return Text(o, std::move(text), fontSize, HeaderText, TextAnchor::MiddleCenter, true, key);
}

void BuildHeader(Object& root, SwoonixChattingSystem& panel) {
  Object& header = Place(root, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, HeaderHeight});
  // Takes raycasts, so a tap between the header's buttons stops at the header.
  Fill(header, HeaderColor, true);
  Object& line = Place(header, "Separator", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 3});
  Fill(line, Separator);
  Object& back = Place(header, "BackButton", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {100, 100});
  panel.backButton = &IconButton(back, Art::Back, "<", 64, HeaderColor, AccentColor,
                                 On(panel, &SwoonixChattingSystem::CloseChatting));
  Object& picture = Place(header, "ProfilePicture", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 0}, {120, 120});
  panel.profilePictureImage = &Fill(picture, AvatarColor);
  panel.profilePictureImage->preserveAspect = true;
  Object& online = Place(header, "OnlineStat", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {235, -45}, {30, 30});
  panel.profileOnlineStat = &Fill(online, OnlineColor);
  // On a 1080 wide header the name runs from 290 to 850. The reset button is 190 wide and 24 from
  // the right edge, so it starts at 866 and a long name stays clear of it.
  Object& name = Place(header, "Name", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {290, 22}, {-520, 60});
  panel.nameText = &Text(name, "", 48, HeaderText, TextAnchor::MiddleLeft, false);
  panel.nameText->bold = true;
  Object& to = Place(header, "ToNames", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {290, -32}, {-520, 44});
  panel.toNames = &Text(to, "", 30, SubtleText, TextAnchor::MiddleLeft, false);
  Object& reset = Place(header, "ResetButton", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {190, 90});
  MakeButton(reset, ChoiceColor, "Ulangi", 34, On(panel, &SwoonixChattingSystem::ShowResetChatPanel), AccentColor,
             Art::Secondary, "swoonix_reset");
}

void BuildChatView(Object& root, SwoonixChattingSystem& panel) {
  Object& view = Place(root, "ChatView", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -HeaderHeight / 2}, {0, -HeaderHeight});
  // The backdrop takes raycasts so that a drag which starts between two messages still has a
  // surface to land on in the scroll view.
  Engine::Image& background = Fill(view, ChatBackground, true);
  // The backdrop fills the view: stretched, not fitted.
  if (Skin(background, Art::Background)) background.preserveAspect = false;
  // Clips the messages to the view; otherwise scrolled ones would be drawn over the header.
  view.AddComponent<Engine::RectMask>();
  auto& scroll = view.AddComponent<Engine::ScrollRect>();
  scroll.movementType = Engine::ScrollRect::MovementType::Clamped;
  scroll.viewport = &view.rect();
  // Pinned to the top edge with its pivot there, so a growing column extends downwards and the
  // first message keeps its place. The height starts at 0 and comes from the stack's contents.
  Object& container = Place(view, "ChatContainer", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  Engine::AddStack(container, 12, {0, 0, 24, ChoiceArea});
  scroll.content = &container.rect();
  panel.chatContainer = &container;
  panel.chattingScrollRect = &scroll;
  // The thresholds of the scroll-to-newest button are measured against this view's height.
  float viewHeight = 1920 - HeaderHeight;
  // 1920 - 170 = 1750, so the limits are 1950 and 3050. The hide limit has to stay below the show
  // limit: the 1100 between them keeps a small scroll back and forth from crossing both.
  panel.hideBottomButtonDistance = viewHeight + 200;
  panel.showBottomButtonDistance = viewHeight + 1300;

  // A child of the root and not of the scrolled view, so it stays in place during a scroll. At 260
  // + 30 = 290 from the bottom it clears options of the standard height.
  Object& bottom = Place(root, "SetBottomButton", {1, 0}, {1, 0}, {1, 0}, {-30, ChoiceArea + 30}, {110, 110});
  MakeButton(bottom, AccentColor, "\xE2\x86\x93", 52, On(panel, &SwoonixChattingSystem::SetToBottom), OutgoingText,
             Art::Primary);
  bottom.SetActive(false);
  panel.setBottomButton = &bottom;
}

void BuildInteraction(Object& root, SwoonixChattingSystem& panel) {
  // Behind the messages, over the whole view: a tap on anything but a bubble's own buttons goes
  // on, and a drag still scrolls the view.
  Object& view = *panel.chatContainer->parent();
  Object& tap = Stretched(view, "ClickToContinue");
  // Index 0 puts the tap area behind the chat container, so a bubble's own buttons are hit first.
  // It hangs on the view and not on the container, so it does not scroll away with the messages.
  tap.SetSiblingIndex(0);
  // Invisible but needed: the button has no other image on its object that could receive a tap.
  Fill(tap, Color::Clear(), true);
  tap.AddComponent<Engine::Button>().onClick.Connect(On(panel, &SwoonixChattingSystem::StartAndContinueChatting));
  // BuildOverlays looks this child up by the name "Hint", so a rename has to be made in both
  // places.
  Object& hint = Place(tap, "Hint", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 60});
  Text(hint, "Ketuk untuk lanjut", 32, SubtleText, TextAnchor::MiddleCenter, false, "swoonix_tap_to_continue");
  tap.SetActive(false);
  panel.clickToContinuePanel = &tap;

  Object& choices = Place(root, "ChoiceContainer", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, ChoiceArea});
  Fill(choices, Color::Hex(0xfff7f0, 0.96f), true);
  Engine::AddStack(choices, 16, {40, 40, 24, 24}).childAlignment = TextAnchor::LowerCenter;
  choices.SetActive(false);
  panel.choiceContainer = &choices;
  // Has to be on the container itself, since the component marks its own rect for layout. The
  // layout group fetched next was put there by AddStack in BuildChatView, which must have run
  // before.
  auto& clearance = panel.chatContainer->AddComponent<ChoiceClearance>();
  clearance.column = panel.chatContainer->GetComponent<Engine::VerticalLayoutGroup>();
  clearance.choices = &choices;
  clearance.minimum = ChoiceArea;
  panel.choiceBoxTemplate = MakeChoiceBox();

  // Empty objects under an inactive parent: they carry names and identities for the kinds of item
  // but draw nothing and take no space in the chat.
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
  panel.cooldownTittleText->bold = true;
  panel.cooldownText = &BoxText(*box, "Countdown", {0, 70}, {780, 120}, "", 80);
  panel.cooldownText->color = AccentColor;
  panel.cooldownText->bold = true;
  // The skip button: what it does on the left, its price on the right.
  Object& skip = BoxButton(*box, "SkipButton", {0, -150}, "", nullptr, On(panel, &SwoonixChattingSystem::SkipCooldown));
  // The caption was left empty above, so these three children do not collide with a built-in
  // label. From the centre of the 620 wide button the caption covers -280 to 80, the icon 104 to
  // 160 and the price 172 to 292, all inside the half width of 310.
  Object& caption = Place(skip, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-280, 0}, {360, 80});
  Text(caption, "Jangan tunggu", 38, OutgoingText, TextAnchor::MiddleLeft, false, "swoonix_cooldown_skip").bold = true;
  Object& skipIcon = Place(skip, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {160, 0}, {56, 56});
  panel.skipPriceIcon = &Icon(skipIcon, Art::Coin, CoinColor);
  Object& skipPrice = Place(skip, "Price", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {172, 0}, {120, 70});
  panel.cooldownPriceText = &Text(skipPrice, "", 44, OutgoingText, TextAnchor::MiddleLeft, false);
  panel.cooldownPriceText->bold = true;
  panel.coinSprite = LoadArt(root, Art::Coin);
  panel.diamondSprite = LoadArt(root, Art::Diamond);

  // The ending: its title, her last words, and one button (replay after a failure, on after a
  // success; the chat shows one of them).
  Object& endPanel = Overlay(root, "EndChatPanel", box, {860, 640});
  panel.endchatPanel = &endPanel;
  Engine::Label& endTitle = BoxText(*box, "Title", {0, 220}, {780, 100}, "", 56);
  endTitle.bold = true;
  endTitle.color = AccentColor;
  // Sits on the label's own object, because EndTitle finds its label with GetComponent. The text
  // is built empty and filled in from the stored result.
  endTitle.gameObject().AddComponent<EndTitle>().panel = &panel;
  panel.endChatMassageText = &BoxText(*box, "Message", {0, 50}, {780, 220}, "", 42);
  panel.resetButton = &BoxButton(*box, "ResetButton", {0, -190}, "Ulangi cerita", "swoonix_end_reset",
                                 On(panel, &SwoonixChattingSystem::ShowResetChatPanel), false);
  // The success button closes the ending: a story goes on through its setNextEpisode lines, and
  // the header's reset (behind the ending) replays it. Its caption says what it does.
  panel.nextEpisodeButton = &BoxButton(*box, "NextEpisodeButton", {0, -190}, "Tutup", "swoonix_end_next",
                                       On(panel, &SwoonixChattingSystem::CloseEndChatting));

  Object& resetPanel = Overlay(root, "ResetChatPanel", box, {860, 660});
  panel.resetchatPanel = &resetPanel;
  BoxText(*box, "Title", {0, 230}, {780, 100}, "Ulangi obrolan?", 46, "swoonix_reset_title").bold = true;
  BoxButton(*box, "ResetButton", {0, 90}, "Episode ini saja", "swoonix_reset_episode",
            On(panel, &SwoonixChattingSystem::ResetStory));
  BoxButton(*box, "RestartButton", {0, -40}, "Dari awal", "swoonix_reset_all",
            On(panel, &SwoonixChattingSystem::RestartStory));
  BoxButton(*box, "CloseButton", {0, -200}, "Batal", "dialog_cancel",
            On(panel, &SwoonixChattingSystem::CloseResetChatPanel), false);

  Object& language = Overlay(root, "ChangeLanguagePanel", box, {860, 520});
  panel.changelanguagePanel = &language;
  BoxText(*box, "Message", {0, 80}, {780, 260},
          "Obrolan ini dimulai dalam bahasa lain. Ulangi obrolan untuk berganti bahasa.", 38,
          "swoonix_language_notice");
  BoxButton(*box, "OkButton", {0, -160}, "OK", "dialog_ok",
            On(panel, &SwoonixChattingSystem::CloseChangeLanguagePanel));

  Object& shortage = Overlay(root, "InsufficientPanel", box, {860, 760});
  panel.insuficientPanel = &shortage;
  // A column: the buttons the chat hides (no date to play, the other currency's top-up) leave
  // no gap.
  auto& column = box->AddComponent<Engine::VerticalLayoutGroup>();
  column.spacing = 36;
  column.childAlignment = TextAnchor::MiddleCenter;
  // The children keep their own sizes and the column just positions them, so the y offsets given
  // below do not decide where they end up. With everything visible the stack is 120 + 4 * 110 + 4
  // * 36 = 704 high and fits into the 760 box.
  column.childControlWidth = false;
  column.childControlHeight = false;
  column.childForceExpandWidth = false;
  column.childForceExpandHeight = false;
  BoxText(*box, "Message", {0, 270}, {780, 120}, "Saldo tidak cukup", 46, "swoonix_insufficient_title").bold = true;
  panel.buttonPlayMatch3 = &BoxButton(*box, "PlayMatch3", {0, 110}, "Main kencan match-3", "swoonix_insufficient_play",
                                      On(panel, &SwoonixChattingSystem::PlayMatch3));
  // The number tells TopUp which currency is short: 0 from the coin button, 1 from the diamond
  // button.
  panel.buttonTopUpCoin = &BoxButton(*box, "TopUpCoin", {0, -20}, "Tambah koin", "swoonix_insufficient_topup_coin",
                                     OnCall(panel, [](SwoonixChattingSystem& p) { p.TopUp(0); }));
  panel.buttonTopUpDiamond =
      &BoxButton(*box, "TopUpDiamond", {0, -20}, "Tambah berlian", "swoonix_insufficient_topup_diamond",
                 OnCall(panel, [](SwoonixChattingSystem& p) { p.TopUp(1); }));
  BoxButton(*box, "CloseButton", {0, -250}, "Tutup", "dialog_close",
            OnCall(panel, [](SwoonixChattingSystem& p) { p.SetInsuficientPanel(false); }), false);

  // Placed on the root so that it runs while the chat is open, even when the tap area that holds
  // the hint is inactive.
  auto& hint = root.AddComponent<HintUnderPanels>();
  // Needs BuildInteraction to have run. If the tap area or its hint is not there, `hint` stays
  // null and the component does nothing.
  if (Object* text = panel.clickToContinuePanel ? panel.clickToContinuePanel->Find("Hint") : nullptr)
    hint.hint = text->GetComponent<Engine::Label>();
  // An overlay added later has to be listed here too, or the hint would still show beneath it.
  hint.panels = {&cooldown, &endPanel, &resetPanel, &language, &shortage};
}

void BuildTutorial(Object& root, SwoonixChattingSystem& panel) {
  // Added after the overlays, so the heart is drawn above everything else. Neither this object nor
  // the heart is a raycast target, so a tap goes through to the option being pointed at.
  Object& tutorial = Stretched(root, "Tutorial");
  // A pulsing heart by what to tap, clear of its text.
  Object& hand = Place(tutorial, "Hand", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, ChoiceArea / 2}, {80, 80});
  // Made transparent after the icon is skinned, since Skin keeps the alpha it finds. The object
  // stays active, and the animation states show it through alpha alone.
  Icon(hand, Art::Heart, AccentColor).color.a = 0;
  auto& animator = tutorial.AddComponent<Engine::Animator>();
  // Fades the heart out from wherever it is: a hidden one stays hidden (the panel starts in this
  // state, and must not flash the heart when first shown).
  auto fadeOut = [](Object& o, float t) {
    if (Object* h = o.Find("Hand")) {
      // Takes the lower of the current alpha and a falling line. Halfway the line is at 0.425, so
      // a visible heart at 0.85 follows it down, while one at 0 stays at 0.
      if (auto* image = h->GetComponent<Engine::Image>()) image->color.a = std::min(image->color.a, 0.85f * (1 - t));
    }
  };
  // `aboveChoices`: over the top right corner of the answer options, however tall they are.
  auto handPulse = [](Vec2 at, bool aboveChoices = false) {
    // Captured by value, because the animator keeps and runs the state after BuildTutorial has
    // returned.
    return [at, aboveChoices](Object& o, float t) {
      if (Object* h = o.Find("Hand")) {
        Vec2 position = at;
        // Looked up by name on each step, as the options' height changes with their number. If the
        // container is not found, the fixed position stays in use.
        if (Object* choices = o.parent() ? o.parent()->Find("ChoiceContainer") : nullptr; choices && aboveChoices)
          position.y = choices->rect().size().y + 30;
        h->rect().anchoredPosition = position;
        // A triangle wave: the scale is 1 at t = 0, 1.15 at t = 0.5 and 1 again at t = 1. Start
        // and end are equal, so a repeated pulse has no jump.
        float s = 1 + 0.15f * (t < 0.5f ? t * 2 : (1 - t) * 2);
        h->rect().localScale = {s, s, 1};
        if (auto* image = h->GetComponent<Engine::Image>()) image->color.a = 0.85f;
      }
    };
  };
  animator.AddState("Idle", 0.25f, fadeOut);
  animator.AddState("Tutorial 1", 1, handPulse({430, ChoiceArea}, true), true);
  animator.AddState("Tutorial 2", 1, handPulse({0, 960 + 110}), true);
  panel.animator = &animator;
}

}  // namespace

Engine::Prefab MakeChatPanel() {
  return [](Object& root) {
    root.rect().Stretch();
    Fill(root, PanelBackground, true);
    auto& panel = root.AddComponent<SwoonixChattingSystem>();
    // The view comes first because BuildInteraction dereferences panel.chatContainer, and
    // BuildOverlays comes after that because it needs the hint. The order also sets what covers
    // what: later children are drawn on top, so the overlays cover the answer options.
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
    // Photos differ in shape, so the picture is fitted into the 1000 by 1500 area instead of being
    // stretched to fill it.
    Fill(picture, AvatarColor).preserveAspect = true;
    Object& close = Place(root, "CloseButton", {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {120, 120});
    // No callback yet: the prefab knows no manager, so AddFullscreenViewer finds this button by
    // name and connects it.
    IconButton(close, Art::Close, "X", 48, AccentColor, OutgoingText, {});
    root.SetActive(false);
  };
}

Engine::Object& AddFullscreenViewer(Engine::Object& parent, SwoonixChattingManager& hub) {
  Object& viewer = parent.runtime().Instantiate(MakeFullscreenViewer(), &parent, "Viewer");
  hub.fullscreenPanel = &viewer;
  // "Picture" and "CloseButton" are the names given in MakeFullscreenViewer. The results are used
  // without a null check, so the names must match exactly.
  hub.imagePreview = viewer.Find("Picture")->GetComponent<Engine::Image>();
  // The viewer hangs under `parent` and may outlive the manager. The Ref then tests false and a
  // tap on the close button does nothing.
  Engine::Ref<SwoonixChattingManager> hubRef = &hub;
  viewer.Find("CloseButton")->GetComponent<Engine::Button>()->onClick.Connect([hubRef] {
    if (hubRef) hubRef->SetFullScreen(false);
  });
  return viewer;
}

Engine::Object& AddChatPool(Engine::Object& parent, SwoonixChattingManager& hub, ChatPoolAmounts amounts) {
  Object& pool = parent.runtime().Instantiate(MakeChatPool(amounts), &parent, "ChatPool");
  // The manager gets a plain pointer into the new tree, while the object itself belongs to
  // `parent`. The pool must therefore stay alive as long as the manager takes items from it.
  hub.swoonixObjectPoolManger = pool.GetComponent<SwoonixObjectPoolManger>();
  return pool;
}
