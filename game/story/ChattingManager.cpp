/*
 * Runs the chat of a story: text and picture bubbles in a scrolling column, replies in a choice
 * panel, and a full-screen picture view. ChattingManager instantiates a template's prefab, fills
 * the bubble's fields and then lets the bubble size itself, so the fields must be set before
 * SetChatBox, SetChoiceBox or SetChatImage runs. A tapped reply calls back into the manager to
 * store the answer, clear the offer and raise the next line. Offering a reply turns clicks on the
 * say dialog off, and clearing the list turns them on again. Purchases are debited through
 * CurrencyController and recorded in the player's prefs.
 */
#include "game/story/ChattingManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/economy/Shortage.h"
#include "game/shared/Toast.h"
#include "game/infra/UITransition.h"
#include "game/shared/Currency.h"
#include "game/shared/PriceText.h"
#include "game/story/StoryPhoto.h"

namespace {

constexpr float ScrollSeconds = 0.3f;
constexpr float FullScreenSeconds = 0.25f;
constexpr float MaxPictureSide = 2000;
constexpr float MaxWait = 30;
// Counts the replies in `choice` until ClearChoiceList empties it; SpawnChoice refuses the ninth.
constexpr size_t MaxChoices = 8;
// Room around the text inside a bubble's own rect.
constexpr float BubbleMargin = 60;

// Null is accepted, so a panel the scene leaves unset is just skipped.
void Show(Engine::Object* object, bool shown) {
  if (object) object->SetActive(shown);
}

void ShowToast(const std::string& text, ToastType type = ToastType::toast_Default) {
  if (Toast::instance) Toast::instance->ShowMessage(text, 2, type);
}

// Coin has no branch of its own: like a value that is neither Diamond nor Key, it opens the
// general Shop.
void OpenShopOf(int currency) {
  DialogType type = currency == Currency::Diamond ? DialogType::ShopDiamond
                    : currency == Currency::Key   ? DialogType::ShopKey
                                                  : DialogType::Shop;
  if (DialogController::instance) DialogController::instance->ShowDialog(type, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

// The running episode's `var kept bool` of that name, or null: a purchase recorded anywhere else
// would be lost at a Menu or a kill.
Engine::Flowchart* KeptBoolOwner(Engine::Runtime& rt, const std::string& name) {
  auto* flowchart = rt.FindFirst<Engine::Flowchart>();
  if (!flowchart || !flowchart->episode || flowchart->keptScope.empty() || name.empty()) return nullptr;
  const Engine::VariableDecl* decl = flowchart->episode->FindVariable(name);
  // The type matters because callers read and write the variable as a boolean. An undeclared,
  // unkept or differently typed one gives null, and a priced reply is then neither offered nor
  // sold.
  if (!decl || !decl->kept || decl->type != Engine::ValueType::Bool) return nullptr;
  return flowchart;
}

void OpenShop(DialogType type) {
  if (DialogController::instance) DialogController::instance->ShowDialog(type, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

// Needs low <= high. Within 0 to 30, -5 gives 0 and 90 gives 30. The test is a negated >= because
// a comparison with NaN is false.
float Clamp(float value, float low, float high) {
  if (!(value >= low)) return low;  // NaN too
  return std::min(value, high);
}

// The height the bubble's column gives it.
void SetRowHeight(Engine::Object& row, float height) {
  row.rect().SetHeight(height);
  if (auto* element = row.GetComponent<Engine::LayoutElement>()) element->preferredHeight = height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bubbles.

void ChatBoxBehavior::SetChatBox() {
  if (senderNameText) senderNameText->SetText(senderName);
  if (chatSentenceText) chatSentenceText->SetText(chatSentence);
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
  // Label metrics are final as soon as the text is set, so the bubble is sized now.
  if (borderTextImage && chatSentenceText) {
    chatSentenceText->rect().SetHeight(chatSentenceText->preferredHeight());
    // A text 120 high with an offset of 40 gives a border of 160 and a row of 220.
    float height = chatSentenceText->preferredHeight() + baseOffsetFromText;
    borderTextImage->rect().SetHeight(height);
    SetRowHeight(gameObject(), height + BubbleMargin);
  }
  // Comes last, when the row has its final height, because the scroll rebuilds the column from it.
  if (chattingManager) chattingManager->ScrollToBottom();
}

// The last letter picks the currency and the rest is the number, so "15D" gives 15 and Diamond.
// The outputs are written only on success.
bool ChoiceBoxBehavior::ReadPrice(std::string_view text, int& amount, int& currencyIndex) {
  if (text.empty()) return false;
  char letter = text.back();
  int c = letter == 'C' ? Currency::Coin : letter == 'D' ? Currency::Diamond : letter == 'K' ? Currency::Key : -1;
  if (c < 0) return false;
  // The amount is read as a coin price's would be: digits, within the price limits.
  PriceText parsed = PriceText::Parse(std::string(PriceText::AmountText(text)) + "C");
  if (!parsed.valid) return false;
  amount = parsed.amount;
  // An amount of 0 is a valid price without a currency: -1 makes SetChoiceBox hide the price row
  // and SelectItemChatting skip the payment.
  currencyIndex = amount > 0 ? c : -1;
  return true;
}

// Runs twice on a priced reply, from SpawnChoice and again from SpawnPricedChoice once the price
// is known, so no step may build on the result of the run before.
void ChoiceBoxBehavior::SetChoiceBox() {
  if (chatSentenceText)
    chatSentenceText->SetText(chatSentence == ChattingManager::SkipReply ? ChattingManager::SkipShown : chatSentence);
  if (priceRow) priceRow->SetActive(Currency::IsValid(currency));
  // The price sits at the right: a priced reply's text wraps before it.
  if (chatSentenceText) {
    // The first run keeps the prefab's width, and the room is taken off that copy. With 600 and a
    // price row 100 wide, each priced run gives 600 - 124 = 476; working from the current width
    // would narrow the text every time.
    if (sentenceWidth_ < 0) sentenceWidth_ = chatSentenceText->rect().sizeDelta.x;
    float room = Currency::IsValid(currency) && priceRow ? priceRow->rect().sizeDelta.x + 24 : 0;
    chatSentenceText->rect().sizeDelta.x = sentenceWidth_ - room;
  }
  if (Currency::IsValid(currency)) {
    if (priceText) priceText->SetText(std::to_string(price));
    if (priceImage && currencySprites[currency]) priceImage->sprite = currencySprites[currency];
  }
  if (chattingManager && profilPicture) {
    if (auto sprite = chattingManager->GetProfileSpritesData(chatSender)) profilPicture->sprite = sprite;
  }
  if (borderRect && chatSentenceText) {
    // Follows the width, since a narrower text can wrap into more lines. A text 80 high with an
    // offset of 40 gives a border of 120 and a row of 136.
    chatSentenceText->rect().SetHeight(chatSentenceText->preferredHeight());
    float height = chatSentenceText->preferredHeight() + baseOffsetFromText;
    borderRect->rect().SetHeight(height);
    SetRowHeight(gameObject(), height + 16);
  }
}

// A priced reply must pass the balance, the kept variable, the room in the store and the debit, in
// that order. Each failure returns with chosen_ still false and the list untouched, so the player
// can tap again.
void ChoiceBoxBehavior::SelectItemChatting() {
  // Two taps in one frame, or a tap on a bubble already being removed, choose once.
  if (chosen_ || !chattingManager || chattingManager->choice.empty()) return;
  ChattingManager& manager = *chattingManager;
  if (Currency::IsValid(currency) && price > 0) {
    // Not paid, not said: the price first, then the shop; the replies stay on offer.
    if (CurrencyController::GetBalance(currency) < price) {
      ShowToast(Shortage::Costs("reply_costs", "This reply costs {name}.", currency, price));
      OpenShopOf(currency);
      return;
    }
    Engine::Flowchart* flowchart = KeptBoolOwner(runtime(), keptVariable);
    if (!flowchart) {
      Engine::Log::Error("story chat: the reply \"{}\" has no kept variable '{}' to record its purchase; not sold",
                         chatSentence, keptVariable);
      return;
    }
    // A store at its limits would take the debit (a number is always updated) but refuse the new
    // record: the player would pay for nothing.
    Engine::Prefs& prefs = runtime().prefs();
    const std::string record = Engine::Flowchart::KeptKey(flowchart->keptScope, keptVariable);
    // A record that already exists needs no new room, so only a missing one is measured.
    if (!prefs.HasKey(record) &&
        (prefs.roomKeys() == 0 || prefs.roomBytes() < Engine::Prefs::Cost(record, Engine::PrefsValue{1}))) {
      Engine::Log::Error("story chat: the store is full, so the reply \"{}\" could not be recorded; not sold",
                         chatSentence);
      return;
    }
    // The debit can still be refused after the balance test; by then nothing has been recorded or
    // said.
    if (!CurrencyController::DebitBalance(currency, price)) return;
    // In the same frame as the debit: the frame's one commit holds both.
    flowchart->SetBooleanVariable(keptVariable, true);
  }
  // The order counts from here. The answer is stored and posted first, the old bubbles are removed
  // next, and the story moves on last, so that replies offered by the next line meet an empty
  // list.
  chosen_ = true;
  manager.SelectChoice(manager.chatRightTemplate, chatSender, chatSentence);
  manager.SetChoice(false, "");
  manager.ClearChoiceList();
  manager.NextStep();
}

// The stored flag decides, not the photo record's `unlocked` field. A missing entry reads as 0,
// which is locked.
bool ChatImageBehavior::IsLocked() const { return runtime().prefs().GetInt(StoryPhoto::UnlockedKey(photoName), 0) == 0; }

void ChatImageBehavior::SetChatImage(float width, float height) {
  if (senderNameText) senderNameText->SetText(senderName);
  if (profilPicture && spritesImage) profilPicture->sprite = spritesImage;
  if (imageSending && spritesSendingImage) imageSending->sprite = spritesSendingImage;
  // Must follow the sprites: for an unlocked picture this opens the full-screen view with
  // spritesSendingImage.
  CheckImageAlredyBuyed();
  // A side below 1, or NaN, becomes 1, and 5000 becomes 2000.
  width = Clamp(width, 1, MaxPictureSide);
  height = Clamp(height, 1, MaxPictureSide);
  if (imageSendingTransform) imageSendingTransform->SetSize({width, height});
  if (borderTransfrom) borderTransfrom->SetSize({width + 180, height + 50});
  // A 400 x 300 picture has a border of 580 x 350 and a row of 350 + 100 = 450. Without a border
  // rect the sum is the same.
  float rowHeight = (borderTransfrom ? borderTransfrom->size().y : height + 50) + 100;
  SetRowHeight(gameObject(), rowHeight);
}

// Refreshes the price and the lock cover from priceString and the stored flag. It is more than a
// query: an unlocked picture also opens full screen, both when an owned one is posted and right
// after a purchase.
void ChatImageBehavior::CheckImageAlredyBuyed() {
  StoryPrice read = StoryPrice::Read(priceString, coin);
  if (priceImage) priceImage->sprite = read.coin ? coinSprites : diamondSprites;
  price = read.amount;
  if (priceText) priceText->SetText(read.valid ? std::to_string(price) : "?");
  if (!IsLocked()) {
    if (chattingManager) chattingManager->SetFullScreenWith(true, 0, spritesSendingImage);
    Show(lockedObject, false);
  } else {
    Show(lockedObject, true);
  }
}

// Tests the lock, the price, the hold and the balance before it debits, and unlocks only after the
// debit. A tap on a picture already owned shows it again.
void ChatImageBehavior::BuyImage() {
  if (!IsLocked()) {
    CheckImageAlredyBuyed();
    return;
  }
  StoryPrice read = StoryPrice::Read(priceString, coin);
  if (!read.valid) {
    Engine::Log::Warn("story chat: the picture \"{}\" has the price \"{}\", not a number followed by C or D; not for sale",
                      photoName, priceString);
    return;
  }
  // hold_ is taken only after a debit that went through. Taps that find it held buy nothing, while
  // a purchase refused for lack of money can be tried again at once.
  if (!hold_.Free(time())) return;
  const int currency = read.coin ? Currency::Coin : Currency::Diamond;
  // The debit is tried only when the balance suffices, and a refused debit is reported as a
  // shortage too.
  if (CurrencyController::GetBalance(currency) < read.amount || !CurrencyController::DebitBalance(currency, read.amount)) {
    if (read.coin) {
      ShowToast("Insufficient coin!");
      if (chattingManager) chattingManager->SetInsufficient(0);
    } else {
      ShowToast("Insufficient diamond!");
      OpenShop(DialogType::ShopDiamond);
    }
    return;
  }
  hold_.Take(time());
  ShowToast("Photo bought!", ToastType::toast_Costume);
  if (chattingManager) chattingManager->FindAndUnlockPhoto(photoName);
  // Must come before CheckImageAlredyBuyed, which reads this flag to lift the cover and show the
  // picture.
  runtime().prefs().SetInt(StoryPhoto::UnlockedKey(photoName), 1);
  CheckImageAlredyBuyed();
}

void ChatImageBehavior::SetImageFullscreen() {
  if (IsLocked() || !chattingManager) return;
  chattingManager->SetFullScreenWith(true, 0, spritesSendingImage);
}

// ---------------------------------------------------------------------------------------------
// The chat panel.

void ChattingManager::Awake() {
  sendingPictureSprites = PhotoBehavior::LoadPhotos(runtime().resources(), sendingPictursPath);
}

// Hides the parts whatever state the scene gave them; SetChat, SetChoice, SetReplyPanel and
// SetClickHere bring them up.
void ChattingManager::Start() {
  Show(clickAnyWherePanel, false);
  SetClickHere(false);
  Show(chattingPanel, false);
  Show(choicePanel, false);
}

void ChattingManager::SetChat(bool set) { Show(chattingPanel, set); }

// An empty imagesName changes the name and keeps the present picture.
void ChattingManager::SetSenderFrom(const std::string& senderName, const std::string& imagesName) {
  if (senderNameText) senderNameText->SetText(senderName);
  if (!imagesName.empty() && senderPictureProfile) senderPictureProfile->sprite = GetProfileSpritesData(imagesName);
}

Engine::Object& ChattingManager::Create(const Engine::Prefab& prefab, Engine::Object& parent, const std::string& name) {
  // Only the chat column is trimmed; the choice container is bounded by MaxChoices.
  if (&parent == chattingContainer) TrimBubbles();
  return runtime().Instantiate(prefab, &parent, name);
}

// Makes room for one more bubble, starting at the first child. If MaxBubbles were 100 with 100
// present, i = 0 passes (0 + 100 <= 100) and i = 1 does not, so 99 stay and the new one makes 100.
void ChattingManager::TrimBubbles() {
  std::vector<Engine::Object*> bubbles = Bubbles();
  for (size_t i = 0; i + MaxBubbles <= bubbles.size(); ++i) runtime().Destroy(*bubbles[i]);
}

void ChattingManager::PostText(const Engine::Prefab& prefab, const std::string& name, const std::string& senderName,
                               const std::string& sentence) {
  if (!chattingContainer || !prefab) return;
  Engine::Object& bubble = Create(prefab, *chattingContainer, name);
  auto* box = bubble.GetComponent<ChatBoxBehavior>();
  if (!box) {
    Engine::Log::Error("story chat: the template \"{}\" has no text bubble", name);
    return;
  }
  box->senderName = senderName;
  box->chatSentence = sentence;
  box->spritesImage = GetProfileSpritesData(senderName);
  box->chattingManager = this;
  box->SetChatBox();
}

// A template object named LeftChatName first shows a typing bubble for a random delay, and a
// routine posts the message. Under other names the message is posted within this call.
void ChattingManager::SpawnChat(Engine::Object* targetSpawn, const std::string& senderName,
                                const std::string& sentence) {
  auto* tmpl = targetSpawn ? targetSpawn->GetComponent<ChatTemplate>() : nullptr;
  if (!tmpl || !tmpl->prefab) {
    Engine::Log::Error("story chat: SpawnChat needs a bubble template, got \"{}\"",
                       targetSpawn ? targetSpawn->name() : std::string("nothing"));
    return;
  }
  const std::string name = targetSpawn->name();
  if (name != LeftChatName) {
    PostText(tmpl->prefab, name, senderName, sentence);
    return;
  }
  // Stays empty without a waiting template; the message is then delayed with no typing bubble.
  Engine::Ref<Engine::Object> typing;
  if (waitChatTemplate && chattingContainer) {
    Engine::Object& wait = Create(waitChatTemplate, *chattingContainer, WaitChatName);
    if (auto* box = wait.GetComponent<ChatBoxBehavior>()) {
      box->senderName = senderName;
      box->chatSentence = TypingText;
      box->spritesImage = GetProfileSpritesData(senderName);
      box->chattingManager = this;
      box->SetChatBox();
    }
    typing = &wait;
  }
  float low = Clamp(minRand, 0, MaxTypingDelay);
  // Using `low` as the lower bound keeps the range in order when maxRand is the smaller: 3 and 1
  // give 3 for both, if the limit allows 3.
  float high = Clamp(maxRand, low, MaxTypingDelay);
  float delay = runtime().random().Range(low, high);
  // Messages arrive in the order the story sends them, whatever their drawn delays.
  const double now = time().time();
  // A message sent at 10 with a delay of 3 is due at 13. One sent at 11 with a delay of 1 would be
  // due at 12, but is held to 13 and so waits 2.
  const double at = std::max(now + delay, typingDoneAt_);
  typingDoneAt_ = at;
  delay = static_cast<float>(at - now);
  StartRoutine(TypeThenPost(typing, tmpl->prefab, name, senderName, sentence, delay));
}

// The parameters are values because the routine resumes after the caller's strings may be gone.
Engine::Routine ChattingManager::TypeThenPost(Engine::Ref<Engine::Object> typing, Engine::Prefab prefab,
                                              std::string name, std::string senderName, std::string sentence,
                                              float delay) {
  co_await Engine::Wait(delay);
  // Newer bubbles may have pushed the typing bubble out during the wait, hence the test. Removing
  // it before the post keeps it from counting toward MaxBubbles.
  if (typing) runtime().Destroy(*typing);
  PostText(prefab, name, senderName, sentence);
}

// Posts the picture at once, with no typing delay. An unknown picture or an unreadable price is
// logged, and the bubble still appears.
void ChattingManager::SpawnChatImage(Engine::Object* targetSpawn, const std::string& senderName,
                                     const std::string& imagesName, float width, float heigth,
                                     const std::string& price) {
  auto* tmpl = targetSpawn ? targetSpawn->GetComponent<ChatTemplate>() : nullptr;
  if (!tmpl || !tmpl->prefab || !chattingContainer) {
    Engine::Log::Error("story chat: SpawnChatImage needs a picture template, got \"{}\"",
                       targetSpawn ? targetSpawn->name() : std::string("nothing"));
    return;
  }
  // SetFullScreenWith sets it back to false when its closing animation ends.
  showPicture = true;
  Engine::Object& bubble = Create(tmpl->prefab, *chattingContainer, targetSpawn->name());
  auto* image = bubble.GetComponent<ChatImageBehavior>();
  if (!image) {
    Engine::Log::Error("story chat: the template \"{}\" has no picture bubble", targetSpawn->name());
    return;
  }
  image->chattingManager = this;
  image->senderName = senderName;
  image->spritesImage = GetProfileSpritesData(senderName);
  if (const PhotoBehavior* record = GetSendingSpritesData(imagesName)) {
    image->spritesSendingImage = runtime().resources().LoadSprite(record->photoComponent.image);
  } else {
    Engine::Log::Warn("story chat: no story photo record shows \"{}\"", imagesName);
  }
  image->photoName = imagesName;
  StoryPrice read = StoryPrice::Read(price, image->coin);
  if (!read.valid)
    Engine::Log::Warn("story chat: the picture \"{}\" has the price \"{}\", not a number followed by C or D; it stays locked",
                      imagesName, price);
  // SetChatImage reads priceString again and passes `coin` along, so both must be in place before
  // it runs.
  image->coin = read.coin;
  image->price = read.amount;
  image->priceString = price;
  image->SetChatImage(width, heigth);
  ScrollToBottom();
}

void ChattingManager::SetChoice(bool set, const std::string& choiceKey) {
  Show(choicePanel, set);
  // An empty key keeps the old one, so hiding the panel does not forget where the answer is
  // stored.
  if (!choiceKey.empty()) choiceSavedKey = choiceKey;
}

void ChattingManager::SpawnChoice(Engine::Object* targetSpawn, const std::string& senderName,
                                  const std::string& choiceSentence) {
  auto* tmpl = targetSpawn ? targetSpawn->GetComponent<ChatTemplate>() : nullptr;
  if (!tmpl || !tmpl->prefab || !choiceContainer) {
    Engine::Log::Error("story chat: SpawnChoice needs a choice template, got \"{}\"",
                       targetSpawn ? targetSpawn->name() : std::string("nothing"));
    return;
  }
  if (choice.size() >= MaxChoices) {
    Engine::Log::Error("story chat: more than {} replies on offer; \"{}\" is left out", MaxChoices, choiceSentence);
    return;
  }
  Engine::Object& bubble = Create(tmpl->prefab, *choiceContainer, targetSpawn->name());
  if (auto* box = bubble.GetComponent<ChoiceBoxBehavior>()) {
    box->chatSender = senderName;
    box->chatSentence = choiceSentence;
    box->chattingManager = this;
    box->SetChoiceBox();
  }
  // Added even when the prefab has no ChoiceBoxBehavior, so that ClearChoiceList removes the
  // bubble as well.
  choice.emplace_back(&bubble);
  // While a reply is pending a tap must not move the story on.
  if (currentDialog) {
    // Kept so that ClearChoiceList can turn clicks on this dialog back on.
    if (auto* dialog = currentDialog->GetComponent<Engine::SayDialog>()) dialogInputsystem = dialog;
    if (dialogInputsystem) dialogInputsystem->SetClickMode(Engine::ClickMode::Disabled);
  }
}

// Offers a reply for a price such as "15D". `kept` names the episode variable that records the
// purchase; once it is true the reply is free. Price and variable are checked before a bubble
// exists, so a rejected reply leaves nothing to undo.
void ChattingManager::SpawnPricedChoice(Engine::Object* targetSpawn, const std::string& senderName,
                                       const std::string& price, const std::string& choiceSentence,
                                       const std::string& kept) {
  int amount = 0, currency = -1;
  if (!ChoiceBoxBehavior::ReadPrice(price, amount, currency)) {
    // A reply whose price cannot be read is not offered: it must never go for free by mistake.
    Engine::Log::Error("story chat: the reply \"{}\" has the price \"{}\", not digits and C, D or K; it is left out",
                       choiceSentence, price);
    return;
  }
  Engine::Flowchart* flowchart = KeptBoolOwner(runtime(), kept);
  // A reply with an amount of 0 has no currency and passes without a record.
  if (!flowchart && currency >= 0) {
    // Sold without a kept record, a Menu or a kill would charge the player again.
    Engine::Log::Error("story chat: the reply \"{}\" names '{}', not a 'var kept bool' of the episode; it is left out",
                       choiceSentence, kept);
    return;
  }
  size_t before = choice.size();
  SpawnChoice(targetSpawn, senderName, choiceSentence);
  // SpawnChoice returns nothing, so an unchanged size is the sign that it refused.
  if (choice.size() == before || !choice.back()) return;
  if (auto* box = choice.back()->GetComponent<ChoiceBoxBehavior>()) {
    box->keptVariable = kept;
    // Bought earlier, the reply gets price 0 and currency -1, which hides the price and skips the
    // payment when the scene is played again.
    bool owned = flowchart && flowchart->GetBooleanVariable(kept);
    box->price = owned ? 0 : amount;
    box->currency = owned ? -1 : currency;
    box->SetChoiceBox();
  }
}

// Stores the sentence as the story wrote it, then posts it. SkipReply is stored but gets no
// bubble; the text shown for it on the reply is only a label.
void ChattingManager::SelectChoice(Engine::Object* targetSpawn, const std::string& senderName,
                                   const std::string& sentence) {
  if (choiceSavedKey.empty()) {
    Engine::Log::Warn("story chat: a reply was chosen with no key to keep it under");
  } else {
    runtime().prefs().SetString(choiceSavedKey, sentence);
  }
  if (sentence != SkipReply) SpawnChat(targetSpawn, senderName, sentence);
}

void ChattingManager::ClearChoiceList() {
  if (dialogInputsystem) dialogInputsystem->SetClickMode(Engine::ClickMode::ClickAnywhere);
  // A bubble may be gone already, so each Ref is tested.
  for (Engine::Ref<Engine::Object>& bubble : choice)
    if (bubble) runtime().Destroy(*bubble);
  choice.clear();
}

void ChattingManager::NextStep() {
  // When no reply has been offered yet, nothing may have cached the dialog, so it is looked up
  // here.
  if (!dialogInputsystem && currentDialog) dialogInputsystem = currentDialog->GetComponent<Engine::SayDialog>();
  if (dialogInputsystem) {
    dialogInputsystem->RaiseNextLine();
    dialogInputsystem->SetClickMode(Engine::ClickMode::ClickAnywhere);
  }
  Show(clickAnyWherePanel, false);
}

// Hides the background image, not the whole dialog. Clicks are off only when `set` and
// `chatsystem` are both true; with `set` alone the background vanishes and a click still advances
// the story.
void ChattingManager::SetDialogInvisible(Engine::Object* sayDialogTarget, bool set, bool chatsystem) {
  Engine::Object* target = sayDialogTarget ? sayDialogTarget : currentDialog;
  auto* dialog = target ? target->GetComponent<Engine::SayDialog>() : nullptr;
  if (!dialog) {
    Engine::Log::Error("story chat: SetDialogInvisible needs the say dialog, got \"{}\"",
                       target ? target->name() : std::string("nothing"));
    return;
  }
  Engine::Image* background = nullptr;
  auto look = [&background](Engine::Object* root) {
    if (!root) return;
    for (Engine::Image* image : root->GetComponentsInChildren<Engine::Image>(true))
      if (image->gameObject().name() == "DialogBg") background = image;
  };
  // The panel may lie outside the target's own tree, so both are searched. A later match replaces
  // an earlier one, so an image found under the panel wins.
  look(target);
  look(dialog->panel);
  if (!background) Engine::Log::Warn("story chat: the say dialog \"{}\" has no \"DialogBg\" image", target->name());
  if (background) background->SetAlpha(set ? 0.f : 1.f);
  dialog->SetClickMode(set && chatsystem ? Engine::ClickMode::Disabled : Engine::ClickMode::ClickAnywhere);
  dialogInputsystem = dialog;
}

void ChattingManager::SetReplyPanel() { Show(clickAnyWherePanel, true); }

void ChattingManager::SetClickHere(bool set) {
  if (clickHere) clickHere->gameObject().SetActive(set);
  if (clickHereToContinue) {
    clickHereToContinue->interactable = set;
    // Hidden, it must not take the taps meant for the chat under it.
    clickHereToContinue->gameObject().SetActive(set);
  }
}

// Hides the same two objects as SetClickHere(false) but leaves `interactable` as it was.
void ChattingManager::ClickHereToContinue() {
  if (clickHere) clickHere->gameObject().SetActive(false);
  if (clickHereToContinue) clickHereToContinue->gameObject().SetActive(false);
}

void ChattingManager::SetFullScreen(bool set) { SetFullScreenWith(set, 0, nullptr); }

// Opens or closes the full-screen view. A given picture is set at the call; only the panel's
// animation waits.
void ChattingManager::SetFullScreenWith(bool set, float wait, std::shared_ptr<const Engine::Sprite> target) {
  if (target && sendedImage) sendedImage->sprite = target;
  if (!fullscreenPanel) return;
  // The callback may run as much as 30 seconds later and the closing tween ends later still, so
  // both hold Refs and test them.
  Engine::Ref<ChattingManager> self = this;
  Engine::Ref<Engine::Object> panel = fullscreenPanel;
  auto run = [self, panel, set] {
    if (!self || !panel) return;
    Engine::RectTransform& r = panel->rect();
    if (set) {
      panel->SetActive(true);
      // Reset so that the panel grows from nothing each time it opens.
      r.localScale = {0, 0, 1};
      Engine::Tweens::Scale(r, 1.f, FullScreenSeconds).SetEase(Engine::EaseType::OutBack);
    } else {
      Engine::Tweens::Scale(r, 0.f, FullScreenSeconds).SetEase(Engine::EaseType::InBack).OnComplete([self, panel] {
        // The panel is switched off only after it has shrunk; doing so at once would cut the
        // animation short.
        if (self) self->showPicture = false;
        if (panel) panel->SetActive(false);
      });
    }
  };
  // NaN or a negative wait becomes 0 and runs at once; 90 becomes 30.
  wait = Clamp(wait, 0, MaxWait);
  if (wait <= 0) {
    run();
    return;
  }
  Engine::Tweens::NewSequence().AppendInterval(wait).AppendCallback(run).SetLink(*this);
}

// A name without a record is logged and passed on as no picture, so the panel still reacts and
// keeps the image it had.
void ChattingManager::SetFullScreenAfter(bool set, float wait, const std::string& imagesName) {
  std::shared_ptr<const Engine::Sprite> picture;
  if (!imagesName.empty()) {
    if (const PhotoBehavior* record = GetSendingSpritesData(imagesName))
      picture = runtime().resources().LoadSprite(record->photoComponent.image);
    else
      Engine::Log::Warn("story chat: no story photo record shows \"{}\"", imagesName);
  }
  SetFullScreenWith(set, wait, picture);
}

void ChattingManager::SetInsuficientPanel(bool set) { Show(insuficientPanel, set); }

// 0 means that coins are short and offers the match game and the coin top-up. Other values show
// only the diamond top-up. TopUp uses the same numbering.
void ChattingManager::SetInsufficient(int val) {
  Show(insuficientPanel, true);
  Show(buttonPlayMatch3, val == 0);
  Show(buttonTopUpCoin, val == 0);
  Show(buttonTopUpDiamond, val != 0);
}

void ChattingManager::TopUp(int val) { OpenShop(val == 0 ? DialogType::Shop : DialogType::ShopDiamond); }

// Without a UITransition the music stops and nothing else happens.
void ChattingManager::PlayMatch3() {
  if (auto* music = runtime().FindFirst<Engine::StoryMusic>()) music->Stop();
  if (auto* fader = runtime().FindFirst<UITransition>()) fader->FadeOut("Date_Game");
}

// Compares with the sprite's own name; the first match wins. On null the text and reply bubbles
// keep their prefab's picture.
std::shared_ptr<const Engine::Sprite> ChattingManager::GetProfileSpritesData(const std::string& senderName) const {
  for (const auto& sprite : profilePictureSprites)
    if (sprite && sprite->name == senderName) return sprite;
  return nullptr;
}

const PhotoBehavior* ChattingManager::GetSendingSpritesData(const std::string& imageTarget) const {
  return StoryPhoto::Find(sendingPictureSprites, imageTarget);
}

// Handles the first record of that name that is still locked. False means either that none was
// left or that filing it returned false.
bool ChattingManager::FindAndUnlockPhoto(const std::string& photoName) {
  for (PhotoBehavior& record : sendingPictureSprites) {
    if (record.photoComponent.SpriteName() != photoName || record.photoComponent.unlocked != 0) continue;
    bool filed = UnlockPhotoImage(record);
    record.photoComponent.unlocked = 1;
    return filed;
  }
  return false;
}

bool ChattingManager::UnlockPhotoImage(const PhotoBehavior& target) {
  return StoryPhoto::File(runtime().prefs(), target, true);
}

// onlyLast wins if both flags are set. "[abc]" gives "abc" with no flag, "abc]" with onlyFirst and
// "[abc" with onlyLast. A text too short for the cut comes back empty.
std::string ChattingManager::RemoveFirstAndLastLetter(const std::string& target, bool onlyFirst, bool onlyLast) {
  if (onlyLast) return target.empty() ? target : target.substr(0, target.size() - 1);
  if (onlyFirst) return target.empty() ? target : target.substr(1);
  return target.size() < 2 ? std::string() : target.substr(1, target.size() - 2);
}

void ChattingManager::ScrollToBottom() {
  if (chattingContainer) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(chattingContainer->rect());
  // Several bubbles in one frame share one routine: the first call sets the flag, and the later
  // ones only rebuild the layout.
  if (scrollPending_ || !gameObject().activeInHierarchy()) return;
  scrollPending_ = true;
  StartRoutine(ScrollLater());
}

Engine::Routine ChattingManager::ScrollLater() {
  // By the end of the frame the bubbles added during it are in the column, so one scroll covers
  // them.
  co_await Engine::EndOfFrame();
  // Cleared before the early exit, or a missing scroll rect would block every later scroll.
  scrollPending_ = false;
  if (!chattingScrollRect) co_return;
  Engine::Ref<Engine::ScrollRect> scroll = chattingScrollRect;
  // Moves from the present position to 0, the bottom. Both functions go through the Ref because
  // the scroll rect may be destroyed during the tween.
  Engine::Tweens::To(
      std::function<float()>([scroll] { return scroll ? scroll->verticalNormalizedPosition() : 0.f; }),
      std::function<void(float)>([scroll](float v) {
        if (scroll) scroll->SetVerticalNormalizedPosition(v);
      }),
      0.f, ScrollSeconds, scroll);
}

std::vector<Engine::Object*> ChattingManager::Bubbles() const {
  std::vector<Engine::Object*> out;
  if (!chattingContainer) return out;
  for (size_t i = 0; i < chattingContainer->childCount(); ++i) {
    Engine::Object* child = chattingContainer->child(i);
    // A destroyed bubble can still be a child for a while. Counting one, such as a typing bubble
    // just replaced, would make TrimBubbles remove a live bubble too early.
    if (!child->pendingDestroy()) out.push_back(child);
  }
  return out;
}
