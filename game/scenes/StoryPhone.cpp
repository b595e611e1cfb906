/*
 * Builds the objects of a story's phone under the scene's canvas and wires them to the components
 * that run it. BuildStoryPhone makes the ChattingManager first, because the panels, the tap hint
 * and the balance pill are handed its address or fill in its pointers. Repeated pieces such as
 * bubbles and screen pictures are prefabs: functions that fill an empty object when they are run
 * later, with their sprites loaded now. Child order is drawing order, so the order of the build
 * calls and the sibling indices decide what covers what. Panels that must wait for their moment
 * are switched off once built.
 */
#include "game/scenes/StoryPhone.h"

#include <array>

#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/input/PointerEvents.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/scenes/SceneParts.h"
#include "game/story/ChattingManager.h"
#include "game/story/ImageConversation.h"
#include "game/story/StoryBalance.h"
#include "game/story/StoryHandOver.h"
#include "game/story/StoryTapHint.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color PhoneBack = Color::Hex(0xfff4f8);
constexpr Color HeaderFace = Color::Hex(0xe05a86);
constexpr Color Ink = Color::Hex(0x3a2230);
constexpr Color Subtle = Color::Hex(0x8a6a7a);
constexpr Color IncomingFace = Color::Hex(0xffffff);
constexpr Color OutgoingFace = Color::Hex(0xffb3cf);
constexpr Color ChoiceFace = Color::Hex(0xffe3ee);
constexpr Color Shade = Color::Hex(0x1a0a14, 0.85f);
constexpr Color LockFace = Color::Hex(0x2a0e40, 0.82f);
constexpr Color BuyFace = Color::Hex(0xe05a86);
// The chat view starts this far below the top and is shorter by the same amount, so both follow
// when it changes.
constexpr float HeaderHeight = 200;
// Used twice: as the height of the reply panel and as padding in the chat's stack, so that the
// last bubbles can be scrolled clear of the panel.
constexpr float ChoiceHeight = 620;
constexpr float BubbleWidth = 700;
// BubbleWidth less 30 on either side, 700 - 60 = 640; the sentence inside the bubble is placed 30
// from its left edge.
constexpr float TextWidth = 640;
constexpr float AvatarSide = 96;
constexpr const char* AvatarFolder = "Room/SwoonixAvatar";
// The pictures an ImageConversation can find, listed in this folder order.
constexpr const char* PictureFolders[] = {"UI/Icons", "UI/Buttons", "Room/SwoonixAvatar"};

// A child anchored and pivoted at the same point of its parent, `at` from there.
Object& Pin(Object& parent, const std::string& name, Vec2 corner, Vec2 size, Vec2 at) {
  // One point serves as both anchors and as pivot, so `at` is the gap between the same corner of
  // child and parent. With corner {1, 1} and {-40, -48}, the child's top right corner lies 40 left
  // of and 48 below the parent's.
  Object& o = parent.CreateChild(name);
  o.rect().anchorMin = o.rect().anchorMax = o.rect().pivot = corner;
  o.rect().sizeDelta = size;
  o.rect().anchoredPosition = at;
  return o;
}

// Raycasting is off unless asked for, so decoration lets taps through to what lies behind it.
Engine::Image& Paint(Object& o, Color color, bool raycast = false,
                     std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
  Engine::Image& image = o.AddComponent<Engine::Image>();
  image.color = color;
  image.raycastTarget = raycast;
  if (sprite) {
    image.sprite = sprite;
    // A sprite with a left or top border is drawn sliced, which keeps its corners unstretched when
    // the bubble or panel grows.
    if (sprite->border.left > 0 || sprite->border.top > 0) image.type = Engine::Image::Type::Sliced;
  }
  return image;
}

Engine::Label& Write(Object& o, const std::string& text, float size, Color color, Engine::TextAnchor anchor,
                     bool wrap) {
  Engine::Label& label = o.AddComponent<Engine::Label>(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = anchor;
  label.wrap = wrap;
  // Text never takes the tap, so a label on a button leaves it to the button's own image.
  label.raycastTarget = false;
  return label;
}

// Sets the height twice: as the object's size, and as the preferred height for the layout group
// that stacks the rows.
void Row(Object& root, float height) {
  root.rect().sizeDelta = {1000, height};
  root.AddComponent<Engine::LayoutElement>().preferredHeight = height;
}

// A message bubble, from her (left, with her picture) or from the player (right).
Engine::Prefab TextBubble(Engine::Runtime& runtime, bool incoming) {
  // Loaded once while the scene is built. The prefab captures the shared pointers, not the
  // runtime, so the sprites stay alive as long as the prefab does.
  auto left = OptionalSprite(runtime, "UI/Chat/bubble_left");
  auto right = OptionalSprite(runtime, "UI/Chat/bubble_right");
  return [incoming, left, right](Object& root) {
    Row(root, 180);
    ChatBoxBehavior& box = root.AddComponent<ChatBoxBehavior>();
    Vec2 corner = incoming ? Vec2{0, 1} : Vec2{1, 1};
    // Turns the horizontal offset round: from the left edge it counts rightwards, from the right
    // edge leftwards.
    float side = incoming ? 1.f : -1.f;
    // Only her bubbles get a picture and a name; for the player's, this builder leaves both
    // pointers of the ChatBoxBehavior unset.
    if (incoming) {
      Object& avatar = Pin(root, "Avatar", corner, {AvatarSide, AvatarSide}, {24, -10});
      box.profilPicture = &Paint(avatar, Color::White());
      box.profilPicture->preserveAspect = true;
      Object& sender = Pin(root, "Sender", corner, {BubbleWidth, 40}, {150, -6});
      box.senderNameText = &Write(sender, "", 30, Subtle, Engine::TextAnchor::MiddleLeft, false);
    }
    // In a row 1000 wide her bubble covers 140 to 840, beside the picture that ends at 120, and
    // the player's covers 260 to 960.
    Object& border = Pin(root, "Border", corner, {BubbleWidth, 100}, {side * (incoming ? 140 : 40), -48});
    box.borderTextImage = &Paint(border, incoming ? IncomingFace : OutgoingFace, false, incoming ? left : right);
    Object& sentence = Pin(border, "Sentence", {0, 1}, {TextWidth, 60}, {30, -30});
    box.chatSentenceText = &Write(sentence, "", 38, Ink, Engine::TextAnchor::UpperLeft, true);
  };
}

Engine::Prefab ChoiceBubble(Engine::Runtime& runtime) {
  auto face = OptionalSprite(runtime, "UI/Buttons/choice_box");
  // Coin, diamond, key: the position is the currency's index in currencySprites, so this order
  // must not change on its own.
  std::array<std::shared_ptr<const Engine::Sprite>, 3> money{
      OptionalSprite(runtime, Art::Coin), OptionalSprite(runtime, Art::Diamond), OptionalSprite(runtime, Art::Key)};
  return [face, money](Object& root) {
    Row(root, 120);
    ChoiceBoxBehavior& box = root.AddComponent<ChoiceBoxBehavior>();
    box.baseOffsetFromText = 50;
    Object& border = Pin(root, "Border", {0.5f, 1}, {920, 100}, {0, 0});
    // Takes raycasts, unlike the text bubbles, because the button on the same object needs
    // something to be hit.
    box.borderRect = &Paint(border, ChoiceFace, true, face);
    Engine::Button& button = border.AddComponent<Engine::Button>();
    // The handler captures the component's address. The button sits on a child of the component's
    // object, so the two belong to the same bubble.
    ChoiceBoxBehavior* self = &box;
    button.onClick.Connect([self] { self->SelectItemChatting(); });
    Object& sentence = Pin(border, "Sentence", {0, 1}, {860, 50}, {30, -25});
    box.chatSentenceText = &Write(sentence, "", 38, Ink, Engine::TextAnchor::UpperLeft, true);
    // A priced reply: its price with the currency's icon at the bubble's right edge.
    Object& price = Pin(border, "Price", {1, 0.5f}, {170, 64}, {-16, 0});
    Paint(price, HeaderFace);
    Object& icon = Pin(price, "PriceIcon", {0, 0.5f}, {48, 48}, {12, 0});
    box.priceImage = &Paint(icon, Color::White());
    box.priceImage->preserveAspect = true;
    Object& amount = Pin(price, "PriceText", {1, 0.5f}, {100, 60}, {-10, 0});
    box.priceText = &Write(amount, "", 36, Color::White(), Engine::TextAnchor::MiddleCenter, false);
    box.priceText->bold = true;
    box.priceRow = &price;
    for (size_t c = 0; c < money.size(); ++c) box.currencySprites[c] = money[c];
    // Hidden until a reply turns out to have a price; priceRow is the handle for showing it.
    price.SetActive(false);
  };
}

Engine::Prefab PictureBubble(Engine::Runtime& runtime) {
  auto frame = OptionalSprite(runtime, "UI/Chat/bubble_photo");
  auto coin = OptionalSprite(runtime, Art::Coin);
  auto diamond = OptionalSprite(runtime, Art::Diamond);
  auto lock = OptionalSprite(runtime, "UI/Icons/lock");
  return [frame, coin, diamond, lock](Object& root) {
    Row(root, 600);
    ChatImageBehavior& image = root.AddComponent<ChatImageBehavior>();
    // The row, the border and the picture are handed over as rects too, so that the behaviour can
    // reach their sizes and not just the image.
    image.rectTransform = &root.rect();
    image.coinSprites = coin;
    image.diamondSprites = diamond;
    Object& avatar = Pin(root, "Avatar", {0, 1}, {AvatarSide, AvatarSide}, {24, -10});
    image.profilPicture = &Paint(avatar, Color::White());
    image.profilPicture->preserveAspect = true;
    Object& sender = Pin(root, "Sender", {0, 1}, {BubbleWidth, 40}, {150, -6});
    image.senderNameText = &Write(sender, "", 30, Subtle, Engine::TextAnchor::MiddleLeft, false);
    Object& border = Pin(root, "Border", {0, 1}, {580, 450}, {140, -48});
    Paint(border, IncomingFace, false, frame);
    image.borderTransfrom = &border.rect();
    Object& picture = Pin(border, "Picture", {0.5f, 0.5f}, {400, 400}, {0, 0});
    // Raycasts are on because a tap on the picture opens it full screen.
    image.imageSending = &Paint(picture, Color::White(), true);
    image.imageSending->preserveAspect = true;
    image.imageSendingTransform = &picture.rect();
    ChatImageBehavior* self = &image;
    picture.AddComponent<Engine::Button>().onClick.Connect([self] { self->SetImageFullscreen(); });
    // Stretched over the picture and parent of the padlock and the buy button, so switching this
    // one object shows or hides all three.
    Object& locked = picture.CreateChild("Locked");
    locked.rect().Stretch();
    Paint(locked, LockFace, true);
    image.lockedObject = &locked;
    // Without the sprite there is no padlock, and the shade and button still work. The icon
    // ignores raycasts, as it is decoration.
    if (lock) AddFill(locked, "LockIcon", Color::White(), Centre, {110, 110}, {0, 70}, lock).raycastTarget = false;
    Object& buy = Pin(locked, "BuyButton", {0.5f, 0.5f}, {260, 96}, {0, -80});
    Paint(buy, BuyFace, true);
    buy.AddComponent<Engine::Button>().onClick.Connect([self] { self->BuyImage(); });
    Object& icon = Pin(buy, "PriceIcon", {0, 0.5f}, {64, 64}, {24, 0});
    image.priceImage = &Paint(icon, Color::White());
    image.priceImage->preserveAspect = true;
    Object& price = Pin(buy, "PriceText", {1, 0.5f}, {150, 80}, {-20, 0});
    image.priceText = &Write(price, "", 44, Color::White(), Engine::TextAnchor::MiddleCenter, false);
    image.priceText->bold = true;
  };
}

// Sets neither size nor place: whoever runs the prefab has to give the object both. The same goes
// for the text and button prefabs below.
Engine::Prefab ScreenImage() {
  return [](Object& root) {
    Engine::Image& image = Paint(root, Color::White());
    image.preserveAspect = true;
  };
}

Engine::Prefab ScreenText() {
  return [](Object& root) {
    Engine::Label& label = Write(root, "", 44, Color::White(), Engine::TextAnchor::MiddleCenter, true);
    label.bold = true;
  };
}

// The button has no click handler yet; the code that creates it must connect one.
Engine::Prefab ScreenButton() {
  return [](Object& root) {
    Engine::Image& image = Paint(root, Color::White(), true);
    image.preserveAspect = true;
    root.AddComponent<Engine::Button>();
  };
}

// The on-screen counterpart of the chat's picture bubble. It sets its own size and position, and
// its face takes raycasts over the full panel.
Engine::Prefab ScreenPaidPicture(Engine::Runtime& runtime) {
  auto coin = OptionalSprite(runtime, Art::Coin);
  auto diamond = OptionalSprite(runtime, Art::Diamond);
  auto frame = OptionalSprite(runtime, "UI/Panels/panel");
  auto lock = OptionalSprite(runtime, "UI/Icons/lock");
  return [coin, diamond, frame, lock](Object& root) {
    root.rect().sizeDelta = {860, 1060};
    root.rect().anchoredPosition = {0, 200};
    root.AddComponent<Engine::CanvasGroup>();
    PaidImagePlot& paid = root.AddComponent<PaidImagePlot>();
    paid.coinSprites = coin;
    paid.diamondSprites = diamond;
    Paint(root, Color::White(), true, frame);
    Object& picture = Pin(root, "Picture", {0.5f, 0.5f}, {760, 760}, {0, 40});
    paid.imageTarget = &Paint(picture, Color::White());
    paid.imageTarget->preserveAspect = true;
    // A child of the picture, not of the panel, so the shade covers the picture alone and leaves
    // the close button below it uncovered.
    Object& locked = picture.CreateChild("Locked");
    locked.rect().Stretch();
    Paint(locked, LockFace, true);
    paid.lockedObject = &locked;
    if (lock) AddFill(locked, "LockIcon", Color::White(), Centre, {130, 130}, {0, 90}, lock).raycastTarget = false;
    Object& buy = Pin(locked, "BuyButton", {0.5f, 0.5f}, {300, 110}, {0, -90});
    Paint(buy, BuyFace, true);
    PaidImagePlot* self = &paid;
    buy.AddComponent<Engine::Button>().onClick.Connect([self] { self->BuyImage(); });
    Object& icon = Pin(buy, "PriceIcon", {0, 0.5f}, {72, 72}, {26, 0});
    paid.priceImage = &Paint(icon, Color::White());
    paid.priceImage->preserveAspect = true;
    Object& price = Pin(buy, "PriceText", {1, 0.5f}, {170, 90}, {-20, 0});
    paid.priceText = &Write(price, "", 48, Color::White(), Engine::TextAnchor::MiddleCenter, false);
    paid.priceText->bold = true;
    Engine::Button& close =
        AddButton(root, "CloseButton", "Tutup", 40, HeaderFace, Bottom, {300, 100}, {0, 80}, "dialog_close", nullptr,
                  Shape::Capsule);
    // Handed over without a handler here, whereas the buy button is connected above.
    paid.closeButton = &close;
  };
}

// Taps on the chat view: with the reply panel up they move the story on; otherwise they reach the
// say dialog, which honours its click mode.
class ChatViewTap : public Engine::Component, public Engine::PointerClickHandler {
 public:
  // Not owned. BuildChatPanel sets it right after adding the component, and OnPointerClick does
  // nothing while it is null.
  ChattingManager* manager = nullptr;
  void OnPointerClick(Engine::PointerEventData&) override {
    // While replies are on offer a tap on the chat is swallowed, so the story cannot be moved past
    // the choice from here.
    if (!manager || !manager->choice.empty()) return;
    // Tested before the dialog: when this panel is active the tap goes to NextStep and the dialog
    // does not see it, so one tap never does both.
    if (manager->clickAnyWherePanel && manager->clickAnyWherePanel->activeSelf()) {
      manager->NextStep();
      return;
    }
    if (manager->currentDialog)
      if (auto* dialog = manager->currentDialog->GetComponent<Engine::SayDialog>()) dialog->OnTap();
  }
};

// Builds the chat itself from back to front: the background, the header, the scrolling view and
// the two hints at the bottom. Each part is stored in the ChattingManager as it is made.
void BuildChatPanel(Engine::Runtime& runtime, Object& root, ChattingManager& chat) {
  Object& panel = root.CreateChild("ChattingPanel");
  panel.rect().Stretch();
  Paint(panel, PhoneBack, true, OptionalSprite(runtime, "UI/Backgrounds/app_background"));
  chat.chattingPanel = &panel;

  Object& header = Pin(panel, "Header", {0.5f, 1}, {1080, HeaderHeight}, {0, 0});
  Paint(header, HeaderFace, true);
  Object& picture = Pin(header, "SenderPicture", {0, 0.5f}, {130, 130}, {250, -10});
  chat.senderPictureProfile = &Paint(picture, Color::White());
  chat.senderPictureProfile->preserveAspect = true;
  Object& name = Pin(header, "SenderNameText", {0, 0.5f}, {600, 70}, {400, -10});
  chat.senderNameText = &Write(name, "", 50, Color::White(), Engine::TextAnchor::MiddleLeft, false);
  chat.senderNameText->bold = true;

  // Starts 200 below the top and is 1920 - 200 = 1720 high, which reaches the bottom edge on a
  // canvas 1920 high.
  Object& view = Pin(panel, "ChatView", {0.5f, 1}, {1080, 1920 - HeaderHeight}, {0, -HeaderHeight});
  // Invisible, but it takes raycasts: without it the gaps between bubbles would offer nothing to
  // hit for scrolling and for ChatViewTap.
  Paint(view, Color::Clear(), true);
  view.AddComponent<Engine::RectMask>();
  auto& scroll = view.AddComponent<Engine::ScrollRect>();
  scroll.movementType = Engine::ScrollRect::MovementType::Clamped;
  scroll.viewport = &view.rect();
  view.AddComponent<ChatViewTap>().manager = &chat;
  Object& container = Pin(view, "ChatContainer", {0.5f, 1}, {1080, 0}, {0, 0});
  // Widens the anchors Pin has just set, so the container follows the view's width. The size has
  // to be reset with them: between stretched anchors it is added to the parent's width, and the
  // 1080 from Pin would double it.
  container.rect().anchorMin = {0, 1};
  container.rect().anchorMax = {1, 1};
  container.rect().sizeDelta = {0, 0};
  // The padding leaves 30 above the first bubble and the height of the reply panel, 620, below the
  // last.
  Engine::AddStack(container, 10, {0, 0, 30, ChoiceHeight});
  scroll.content = &container.rect();
  chat.chattingContainer = &container;
  chat.chattingScrollRect = &scroll;

  // Painted without raycasts, so a tap on it falls through to the chat view. There ChatViewTap
  // finds this panel active and calls NextStep.
  Object& hint = Pin(panel, "ClickAnyWherePanel", {0.5f, 0}, {700, 70}, {0, 40});
  Paint(hint, Color::Hex(0x000000, 0.35f));
  Write(hint.CreateChild("Label"), "Ketuk untuk lanjut", 34, Color::White(), Engine::TextAnchor::MiddleCenter, false)
      .rect()
      .Stretch();
  chat.clickAnyWherePanel = &hint;
  // Transparent, 70 high and 130 above the bottom, so it sits just over the hint, which ends at
  // 110.
  Engine::Button& clickHere =
      AddButton(panel, "ClickHere", "", 34, Color::Clear(), Bottom, {700, 70}, {0, 130});
  chat.clickHereToContinue = &clickHere;
  Object& clickLabel = clickHere.gameObject().CreateChild("Hint");
  clickLabel.rect().Stretch();
  chat.clickHere = &Write(clickLabel, "Ketuk di sini", 34, Color::White(), Engine::TextAnchor::MiddleCenter, false);
  ChattingManager* self = &chat;
  // ClickHereToContinue must run before NextStep: the manager deals with the tap first and then
  // moves on.
  clickHere.onClick.Connect([self] {
    self->ClickHereToContinue();
    self->NextStep();
  });
  clickLabel.SetActive(false);
  // Starts without effect and with its label hidden; the manager holds the pointers to turn both
  // on.
  clickHere.interactable = false;
}

// A panel over the lowest 620 of the phone. It takes raycasts, so a tap between two replies does
// not reach the chat behind it.
void BuildChoices(Object& root, ChattingManager& chat) {
  Object& area = Pin(root, "ChoicePanel", {0.5f, 0}, {1080, ChoiceHeight}, {0, 0});
  Paint(area, Color::Hex(0xffffff, 0.96f), true);
  // Starts 30 below the panel's top and is 580 high, which leaves 620 - 30 - 580 = 10 at the
  // bottom.
  Object& list = Pin(area, "ChoiceContainer", {0.5f, 1}, {1000, ChoiceHeight - 40}, {0, -30});
  Engine::AddStack(list, 16, {}, false);
  chat.choicePanel = &area;
  chat.choiceContainer = &list;
}

void BuildFullScreen(Object& root, ChattingManager& chat) {
  Object& panel = root.CreateChild("FullscreenPanel");
  panel.rect().Stretch();
  Paint(panel, Shade, true);
  ChattingManager* self = &chat;
  // The whole backdrop closes the view. The picture on it takes no raycasts, so a tap on the
  // picture closes it too, as does the button.
  panel.AddComponent<Engine::Button>().onClick.Connect([self] { self->SetFullScreen(false); });
  Object& picture = Pin(panel, "SendedImage", {0.5f, 0.5f}, {1000, 1300}, {0, 60});
  chat.sendedImage = &Paint(picture, Color::White());
  chat.sendedImage->preserveAspect = true;
  AddButton(panel, "CloseButton", "Tutup", 40, HeaderFace, Bottom, {300, 100}, {0, 120}, "dialog_close", nullptr,
            Shape::Capsule)
      .onClick.Connect([self] { self->SetFullScreen(false); });
  chat.fullscreenPanel = &panel;
  panel.SetActive(false);
}

// The panel for a balance that is too low. Its shade covers the screen and takes raycasts, so
// nothing beneath can be tapped while it is up.
void BuildShortage(Engine::Runtime& runtime, Object& root, ChattingManager& chat) {
  Object& panel = root.CreateChild("InsuficientPanel");
  panel.rect().Stretch();
  Paint(panel, Shade, true);
  Object& box = Pin(panel, "Box", {0.5f, 0.5f}, {900, 760}, {0, 0});
  Paint(box, Color::White(), true, OptionalSprite(runtime, "UI/Panels/panel"));
  AddText(box, "Title", "Saldo tidak cukup", 52, Ink, Top, {820, 90}, {0, -80}).bold = true;
  AddText(box, "Message", "Mainkan kencan atau isi ulang untuk membuka foto ini.", 36, Subtle, Top, {820, 140},
          {0, -200})
      .wrap = true;
  ChattingManager* self = &chat;
  // Makes one button of the box and returns its object, so the manager can switch the button on
  // and off. The close button's result is dropped, as that one stays visible.
  auto offer = [&](const char* name, const char* text, float y, std::function<void()> action) {
    Engine::Button& b = AddButton(box, name, text, 40, HeaderFace, Top, {600, 100}, {0, y}, "", nullptr, Shape::Capsule);
    b.onClick.Connect(std::move(action));
    return &b.gameObject();
  };
  chat.buttonPlayMatch3 = offer("ButtonPlayMatch3", "Main kencan", -380, [self] { self->PlayMatch3(); });
  // The coin and diamond buttons share the place at -500, so only one of them should be active at
  // a time. The argument of TopUp is 0 for coins and 1 for diamonds, as in the sprite arrays.
  chat.buttonTopUpCoin = offer("ButtonTopUpCoin", "Isi koin", -500, [self] { self->TopUp(0); });
  chat.buttonTopUpDiamond = offer("ButtonTopUpDiamond", "Isi berlian", -500, [self] { self->TopUp(1); });
  offer("CloseButton", "Nanti saja", -620, [self] { self->SetInsuficientPanel(false); });
  chat.insuficientPanel = &panel;
  panel.SetActive(false);
}

// Loads the .png sprites of one folder. A missing folder gives an empty list, and a picture that
// fails to load is left out.
std::vector<std::shared_ptr<const Engine::Sprite>> LoadFolder(Engine::Runtime& runtime, const std::string& folder) {
  std::vector<std::shared_ptr<const Engine::Sprite>> out;
  Engine::Resources& resources = runtime.resources();
  if (!resources.Exists(folder)) return out;
  for (const std::string& file : resources.List(folder, ".png")) {
    // LoadSprite takes the path without its extension, so the four characters of ".png" are cut
    // off: "a.png" in "UI/Icons" becomes "UI/Icons/a".
    std::string path = folder + "/" + file.substr(0, file.size() - 4);
    if (auto sprite = resources.LoadSprite(path)) out.push_back(sprite);
  }
  return out;
}

}  // namespace

// The say dialog and the flowchart must already exist; their addresses are kept by the components
// made here.
void BuildStoryPhone(Engine::Runtime& runtime, Object& canvas, Engine::SayDialog& dialog, Engine::Flowchart& flowchart,
                     const std::string& sceneName) {
  // Above the say dialog, below the menu button and the screen fader.
  int at = canvas.childCount() > 0 ? static_cast<int>(canvas.childCount()) : 0;
  // Taking the menu button's index pushes it up behind the new objects. If it was at 2, the chat
  // gets 2, the screen pictures 3, the hint 4 and the balance 5, and the button ends at 6. Without
  // a menu button everything goes to the end.
  if (Object* menu = canvas.Find("MenuButton")) at = menu->siblingIndex();

  Object& root = canvas.CreateChild("ChattingManager");
  root.rect().Stretch();
  root.SetSiblingIndex(at);
  ChattingManager& chat = root.AddComponent<ChattingManager>();
  chat.profilePictureSprites = LoadFolder(runtime, AvatarFolder);
  // First under the root: an episode's @LeftChat finds the template before any bubble of that name.
  Object& templates = root.CreateChild("PhoneTemplates");
  // Inactive, so the templates are not shown themselves.
  templates.SetActive(false);
  // Stores the prefab in a ChatTemplate without running it: the object stays an empty holder that
  // can be found by name until a bubble is wanted.
  auto keep = [&templates](const char* name, Engine::Prefab prefab) {
    Object& o = templates.CreateChild(name);
    o.AddComponent<ChatTemplate>().prefab = std::move(prefab);
    return &o;
  };
  keep(ChattingManager::LeftChatName, TextBubble(runtime, true));
  // The player's template is also kept by pointer, so the manager need not look for it.
  chat.chatRightTemplate = keep("RightChat", TextBubble(runtime, false));
  keep("ChoiceChat", ChoiceBubble(runtime));
  keep("ImageChat", PictureBubble(runtime));
  // A prefab of its own in the shape of her bubbles, held directly by the manager and not as a
  // named template.
  chat.waitChatTemplate = TextBubble(runtime, true);
  // The order of these four calls is the stacking: replies lie over the chat, the full-screen
  // picture over both, and the shortage panel over all of them.
  BuildChatPanel(runtime, root, chat);
  BuildChoices(root, chat);
  BuildFullScreen(root, chat);
  BuildShortage(runtime, root, chat);


  // A sibling of the chat, not a child. It has no image of its own, so its empty areas offer
  // nothing to hit and taps go on to the chat below.
  Object& screen = canvas.CreateChild("ImageConversation");
  screen.rect().Stretch();
  screen.SetSiblingIndex(at + 1);
  ImageConversation& phone = screen.AddComponent<ImageConversation>();
  phone.targetImageTemplate = ScreenImage();
  phone.targetTextTemplate = ScreenText();
  phone.targetButtonTemplate = ScreenButton();
  phone.targetPaidImageTemplate = ScreenPaidPicture(runtime);
  // Each sprite is stored under its own name without the folder, so the same name in two folders
  // gives two entries, the earlier folder's first.
  for (const char* folder : PictureFolders)
    for (auto& sprite : LoadFolder(runtime, folder)) phone.images.push_back({sprite->name, sprite});

  // Above the phone: what to tap while the story waits (its driver stays active while it hides).
  Object& hintPill = AddShape(canvas, "TapHint", Shape::Capsule, Color::Hex(0x2a0e40), Bottom, {760, 76}, {0, 60});
  hintPill.SetSiblingIndex(at + 2);
  Engine::Label& hintLabel = Write(hintPill.CreateChild("Label"), "", 34, Color::White(),
                                   Engine::TextAnchor::MiddleCenter, false);
  hintLabel.rect().Stretch();
  hintLabel.bold = true;
  StoryTapHint& tapHint = root.AddComponent<StoryTapHint>();
  tapHint.dialog = &dialog;
  tapHint.chat = &chat;
  tapHint.phone = &phone;
  tapHint.pill = &hintPill;
  tapHint.label = &hintLabel;
  hintPill.SetActive(false);

  // Top right, while something is for sale: the balance of its currency.
  Object& balancePill = AddShape(canvas, "StoryBalance", Shape::Capsule, Color::Hex(0x2a0e40), Top, {250, 90},
                                 {370, -60});
  balancePill.SetSiblingIndex(at + 3);
  // Placed on the chat's root for the same reason as the tap hint: the pill is switched off below,
  // and its driver must keep running to bring it back.
  StoryBalance& balance = root.AddComponent<StoryBalance>();
  balance.chat = &chat;
  balance.phone = &phone;
  balance.pill = &balancePill;
  // Starts as a coin; the array below holds the icon for each currency, again in the order coin,
  // diamond, key.
  balance.icon = AddArt(runtime, balancePill, "Icon", Art::Coin, {60, 60}, {-80, 0});
  Object& amount = Pin(balancePill, "Amount", {0.5f, 0.5f}, {150, 70}, {30, 0});
  balance.label = &Write(amount, "", 44, Color::White(), Engine::TextAnchor::MiddleCenter, false);
  balance.label->bold = true;
  balance.currencySprites[0] = OptionalSprite(runtime, Art::Coin);
  balance.currencySprites[1] = OptionalSprite(runtime, Art::Diamond);
  balance.currencySprites[2] = OptionalSprite(runtime, Art::Key);
  balancePill.SetActive(false);

  // An object of the runtime, outside the canvas, so it is not part of the phone's drawing order
  // or its panels.
  Object& handOverObject = runtime.CreateObject("StoryHandOver");
  StoryHandOver& handOver = handOverObject.AddComponent<StoryHandOver>();
  handOver.flowchart = &flowchart;
  handOver.sceneName = sceneName;
  // The say dialog's DialogCaller may have looked for the chat before it existed.
  if (auto* caller = dialog.gameObject().GetComponent<DialogCaller>()) caller->chattingManager = &chat;
}
