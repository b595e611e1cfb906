/*
 * Plays one talk with a girl, from choosing her to returning to the room. TalkingManager builds
 * her figure, ConversationReader draws a readable conversation file for her, and DialogueManager
 * types its lines, moves her face and body, offers the answers once and plays the chosen response.
 * The first Update, not Start, begins the talk, because it needs both the figure and the
 * conversation; if either is missing, the price is given back and the scene is left. Lines wait in
 * `dialogueLists`, with `Que` as the index of the next one, and `input`, `once` and `leaving_`
 * decide which presses count.
 */
#include "game/room/Talking.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/EnergyManager.h"
#include "game/infra/UITransition.h"
#include "game/room/SkinManager.h"
#include "game/shared/Currency.h"
#include "game/shared/LoveMeter.h"

namespace {

// These values in a line mean "no action of its own": SetAnimation then plays `currentAction`, the
// talk's idle, instead.
bool KeepsAction(const std::string& action) { return action.empty() || action == " " || action == "test"; }

// The end of the character that starts at `at`: a UTF-8 lead byte and its continuation bytes, so
// an accent or an emoji appears whole and never as broken bytes.
size_t NextCharacter(std::string_view text, size_t at) {
  // In "é", stored as C3 A9, a start at 0 first gives 1; A9 is a continuation byte, so the end
  // moves to 2. The caller must pass `at` below the text's size, and the result is always greater
  // than `at`, which keeps the typing loop moving.
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return std::min(end, text.size());
}

// A list of exactly the maximum length passes. One that is longer rejects the whole file instead
// of being cut, since a shortened talk could lose its sense.
bool LinesWithinLimits(const std::vector<Dialogues>& lines, std::string_view what, std::string_view fileName) {
  if (lines.size() <= Engine::Limits::MaxTalkLines) return true;
  Engine::Log::Error("{}: {} has {} lines (at most {})", fileName, what, lines.size(), Engine::Limits::MaxTalkLines);
  return false;
}

}  // namespace

// ---- the files -----------------------------------------------------------------------------

std::optional<Conversation> Conversation::Parse(std::string_view text, std::string_view fileName) {
  // Each failure here gives nullopt, which ConversationReader takes as a sign to draw another
  // file, so one bad file does not end the talk.
  std::optional<nlohmann::json> json = Engine::ParseJson(text, fileName);
  if (!json) return std::nullopt;
  if (!json->is_object()) {
    Engine::Log::Error("{}: a conversation is one JSON object", fileName);
    return std::nullopt;
  }
  Conversation conversation;
  if (!Engine::ReadRecord(*json, conversation, fileName)) return std::nullopt;
  if (!LinesWithinLimits(conversation.dialogues, "\"dialogues\"", fileName)) return std::nullopt;
  if (conversation.choices.size() > Engine::Limits::MaxTalkChoices) {
    Engine::Log::Error("{}: {} choices (at most {})", fileName, conversation.choices.size(),
                       Engine::Limits::MaxTalkChoices);
    return std::nullopt;
  }
  for (const Choices& c : conversation.choices)
    if (!LinesWithinLimits(c.responses, "a choice's \"responses\"", fileName)) return std::nullopt;
  return conversation;
}

// Anything but "en" falls to "id", so an empty or unknown preference still names one of the two
// folders.
std::string TalkingFiles::Language(std::string_view langPref) { return langPref == "en" ? "en" : "id"; }

std::string TalkingFiles::Folder(std::string_view nameID, std::string_view language) {
  return "Room/Characters/" + std::string(nameID) + "/Conversation/" + std::string(language);
}

// ---- TalkingManager ------------------------------------------------------------------------

void TalkingManager::Awake() {
  selectedCharacters = runtime().prefs().GetString(CharacterSelectedKey, "");
  // Despite its name, `prefs` holds the roster of templates. SetupCharacter searches it, so it has
  // to be filled first.
  prefs = RosterTemplates::All(runtime());
  SetupCharacter();
}

void TalkingManager::SetupCharacter() {
  int found = RosterTemplates::Find(prefs, selectedCharacters);
  if (found < 0) {
    Engine::Log::Error("TalkingScene: \"{}\" {} names no character template; nobody to talk with",
                       CharacterSelectedKey, Engine::Log::Quote(selectedCharacters));
    return;
  }
  const RosterTemplate chosen = prefs[static_cast<size_t>(found)];
  character = CharacterTemplates::Spawn(runtime(), chosen.name, &gameObject(), true);
  skinManager = character ? character->GetComponent<SkinManager>() : nullptr;
  if (!skinManager) {
    Engine::Log::Error("TalkingScene: the template {} made no character", chosen.name);
    return;
  }
  // Set last, after the figure has proved to have a SkinManager. On the earlier returns it stays
  // unset, and ConversationReader does not choose a file for a girl who could not be built.
  girl_ = chosen.nameID;
}

// ---- ConversationReader --------------------------------------------------------------------

void ConversationReader::Awake() { Choose(); }

void ConversationReader::Choose() {
  // The girl's figure is built while the scene's components awake, so this may come before the
  // talking manager knows her; the line player asks again when it starts.
  auto* manager = GetComponent<TalkingManager>();
  // `chosen_` is set only once the girl is known. A call that comes too early therefore leaves the
  // way open for the later one, while a call after a finished choice does not draw a second
  // conversation.
  if (chosen_ || !manager || manager->girl().empty()) return;
  chosen_ = true;
  selectedName = manager->girl();
  const Engine::Resources& resources = runtime().resources();
  auto read = [&](const std::string& path) -> bool {
    std::optional<std::string> text = resources.LoadText(path, Engine::Limits::MaxTalkFileBytes);
    if (!text) return false;
    selectedConversation = Conversation::Parse(*text, path);
    if (!selectedConversation) return false;
    conversationSelected = path;
    return true;
  };
  // In test mode the conversation named by the scene comes before any drawing. If it cannot be
  // read, the talk goes on with a random one.
  if (test && !conversationSelected.empty()) {
    if (read(conversationSelected)) return;
    Engine::Log::Error("TalkingScene: the scene's conversation {} cannot be read; a random one is drawn",
                       conversationSelected);
  }
  const std::string language = TalkingFiles::Language(runtime().prefs().GetString("LangPref", "id"));
  const std::string other = language == "en" ? "id" : "en";
  // The player's language is tried to its end before the other one starts, so a talk in the other
  // language is better than none but never preferred.
  for (const std::string& lang : {language, other}) {
    const std::string folder = TalkingFiles::Folder(selectedName, lang);
    Engine::Log::Info("{}", folder);
    std::vector<std::string> files = resources.List(folder, ".json");
    if (files.size() > Engine::Limits::MaxTalkFiles) {
      Engine::Log::Warn("{}: {} conversation files; the first {} are used", folder, files.size(),
                        Engine::Limits::MaxTalkFiles);
      files.resize(Engine::Limits::MaxTalkFiles);
    }
    for (std::string& f : files) f = folder + "/" + f;
    textAssets = files;
    while (!files.empty()) {
      randomIndex = runtime().random().Range(0, static_cast<int>(files.size()));
      const std::string path = files[static_cast<size_t>(randomIndex)];
      if (read(path)) return;
      Engine::Log::Error("{}: not a conversation; another is drawn", path);
      // A file that failed leaves the list, so the same one is not drawn again and the loop ends
      // after at most as many draws as there were files.
      files.erase(files.begin() + randomIndex);
    }
    if (lang == language)
      Engine::Log::Warn("{}: no readable conversation in \"{}\"; trying \"{}\"", folder, language, other);
  }
  Engine::Log::Error("TalkingScene: {} has no readable conversation in either language", selectedName);
  textAssets.clear();
  randomIndex = -1;
}

// ---- DialogueManager -----------------------------------------------------------------------

void DialogueManager::Start() {
  if (!manager) manager = GetComponent<TalkingManager>();
  if (!thisConversation) thisConversation = GetComponent<ConversationReader>();
  if (!tables) tables = ExpressionTables::Load(runtime().resources());
  // The panel starts flat, with a height scale of 0, because SetupDialogue opens it by growing
  // that scale to 1.
  if (DialoguePanel) DialoguePanel->rect().localScale = {1, 0, 1};
  if (choiceContainer) choiceContainer->SetActive(false);
}

void DialogueManager::Update() {
  if (leaving_) return;
  if (!started_) {
    // After every Start of the frame, so the girl's own start-up does not overwrite her idle.
    started_ = true;
    Engine::Prefs& store = runtime().prefs();
    // Noted before the talk's fate is decided. The key stays in the prefs until the checks below
    // have passed, since GiveBackAndLeave reads the price from it.
    const bool paid = store.HasKey(PaidCoinsKey);
    if (thisConversation) thisConversation->Choose();
    if (!manager || !manager->skinManager || !thisConversation || !thisConversation->selectedConversation) {
      GiveBackAndLeave();
      return;
    }
    // The talk is being had: what it cost is not given back any more.
    if (paid) store.DeleteKey(PaidCoinsKey);
    if (displayName.empty()) displayName = manager->girl();
    SetupIdleAction();
    // The lines must be queued before SetupDialogue: without a panel it shows the next line at
    // once and would find an empty list, which closes the talk.
    DialogueSetup(thisConversation->selectedConversation->dialogues);
    SetupDialogue();
    return;
  }
  // Taps count while a line is shown, not while the panel opens or closes.
  if (input && !panelSequence_.IsActive() && runtime().input().GetPointerDown()) DisplayNextSentence();
}

void DialogueManager::SetupIdleAction() {
  const Conversation& conversation = *thisConversation->selectedConversation;
  SkinManager& skin = *manager->skinManager;
  if (!conversation.idleAction.empty()) {
    Engine::Log::Info("SetupIdleAction animation to : {}", Engine::Log::Quote(conversation.idleAction));
    // Kept as the action for later lines that bring none. SetAction does not change it, so after a
    // line with its own action the next plain line returns to this idle.
    currentAction = conversation.idleAction;
    skin.SetAnimation(currentAction, 0, true);
    skin.setup();
  } else {
    currentAction = "Action/Idle";
    skin.SetAnimation(currentAction, 0, true);
  }
}

void DialogueManager::DialogueSetup(const std::vector<Dialogues>& target) {
  // Lines are appended and `Que` is not reset. After 4 opening lines `Que` is 4; an answer with 2
  // responses makes the list 6 long, and the talk continues at index 4 without repeating anything.
  for (const Dialogues& d : target) dialogueLists.push_back({d.dialogue, d.expression, d.action});
}

void DialogueManager::SetupDialogue() {
  input = true;
  if (choiceContainer) choiceContainer->SetActive(false);
  if (!DialoguePanel) {
    DisplayNextSentence();
    return;
  }
  // An older opening or closing animation is ended first, so two sequences do not pull at the same
  // scale.
  panelSequence_.Kill();
  Engine::RectTransform& rect = DialoguePanel->rect();
  rect.localScale = {1, 0, 1};
  Engine::Ref<DialogueManager> self = this;
  panelSequence_ = runtime().tweens().CreateSequence();
  panelSequence_.Append(
      Engine::Tweens::Scale(rect, Engine::Vec3{1, 1, 1}, baseAnimationDuration).SetEase(Engine::EaseType::OutBack));
  // The first line waits until the panel is fully open. Update ignores taps while the sequence is
  // active, so a tap cannot show a line early and have this callback skip past it.
  panelSequence_.AppendCallback([self] {
    if (self) self->DisplayNextSentence();
  });
  panelSequence_.SetLink(*this);
}

void DialogueManager::DisplayNextSentence() {
  if (leaving_) return;
  // A tap during typing drops the rest of the line and moves on to the next; it does not complete
  // the current one. Without the stop, two routines would write into the same label.
  if (typing_) StopRoutine(typing_);
  typing_ = {};
  if (nameText) nameText->SetText(displayName);
  if (Que >= static_cast<int>(dialogueLists.size())) {
    ClosePanel();
    return;
  }
  const DialogueList line = dialogueLists[static_cast<size_t>(Que)];
  ++Que;
  typing_ = StartRoutine(TypeSentence(line.dialogue));
  SetAnimation(line.expression, line.action);
}

// The text is taken by value because the routine runs on over many frames, long after the caller's
// copy is gone. One character appears per frame, and an empty text only clears the label.
Engine::Routine DialogueManager::TypeSentence(std::string text) {
  if (dialogueText) dialogueText->SetText("");
  size_t shown = 0;
  while (shown < text.size()) {
    shown = NextCharacter(text, shown);
    if (dialogueText) dialogueText->SetText(std::string_view(text).substr(0, shown));
    co_await Engine::NextFrame();
  }
}

void DialogueManager::ClosePanel() {
  input = false;
  Engine::Ref<DialogueManager> self = this;
  // Runs after each closing of the panel. The first time, with answers available, it shows them;
  // after the response `once` is true, so the same step leaves for the room.
  auto after = [self] {
    if (!self) return;
    const bool noChoices = !self->thisConversation || !self->thisConversation->selectedConversation ||
                           self->thisConversation->selectedConversation->choices.empty();
    // A conversation without answers ends after its opening lines instead of waiting for ever.
    if (self->once || noChoices) {
      self->LeaveForRoom();
      return;
    }
    self->ShowChoice();
    self->input = false;
  };
  if (!DialoguePanel) {
    after();
    return;
  }
  panelSequence_.Kill();
  panelSequence_ = runtime().tweens().CreateSequence();
  panelSequence_.Append(Engine::Tweens::Scale(DialoguePanel->rect(), Engine::Vec3{1, 0, 1}, baseAnimationDuration)
                            .SetEase(Engine::EaseType::InBack));
  panelSequence_.AppendCallback(after);
  panelSequence_.SetLink(*this);
}

void DialogueManager::ShowChoice() {
  if (!choiceContainer) return;
  choiceContainer->SetActive(true);
  const std::vector<Choices>& choices = thisConversation->selectedConversation->choices;
  for (size_t i = 0; i < choices.size(); ++i) {
    Engine::Object& button = runtime().Instantiate(choiceButtonTemplate, choiceContainer, "Choice" + std::to_string(i));
    ChoiceButton* choice = button.GetComponent<ChoiceButton>();
    if (!choice) choice = &button.AddComponent<ChoiceButton>();
    // The place in `choices` is the button's identity, and ChoiceClicked uses it to look up the
    // answer, so buttons and list must keep the same order.
    choice->id = static_cast<int>(i);
    choice->dialogueManager = this;
    if (auto* label = button.GetComponentInChildren<Engine::Label>()) label->SetText(choices[i].choice);
    if (auto* b = button.GetComponentInChildren<Engine::Button>()) {
      // Named for its place, so a script or a test finds the answer whatever its text.
      if (&b->gameObject() != &button) b->gameObject().SetName("Answer" + std::to_string(i));
      Engine::Ref<ChoiceButton> self = choice;
      b->onClick.Connect([self] {
        if (self) self->OnClick();
      });
    }
  }
  // From here on the answers count as offered: ChoiceClicked accepts a press, and the next closing
  // of the panel ends the talk.
  once = true;
}

void DialogueManager::ChoiceClicked(int id) {
  // One answer per talk: a second button pressed in the same moment changes nothing.
  if (leaving_ || input || !once || !choiceContainer || !choiceContainer->activeSelf()) return;
  const std::vector<Choices>& choices = thisConversation->selectedConversation->choices;
  if (id < 0 || id >= static_cast<int>(choices.size())) return;
  // Destroying the buttons does not touch `choices`, which belongs to the conversation, so the
  // reference taken below stays valid.
  for (size_t i = 0; i < choiceContainer->childCount(); ++i) runtime().Destroy(*choiceContainer->child(i));
  const Choices& chosen = choices[static_cast<size_t>(id)];
  DialogueSetup(chosen.responses);
  // Sets `input` and hides the container, and either is enough for the guard above to refuse a
  // second answer.
  SetupDialogue();
  ChoiceResponse(chosen.point);
}

void DialogueManager::ChoiceResponse(int point) {
  if (!loveParameter) return;
  // 4 is a dislike, 5 to 10 are a like, and 11 or more is a strong like.
  if (point < 5) loveParameter->Dislike();
  else if (point > 10) loveParameter->Verylike();
  else loveParameter->like();
}

void DialogueManager::Queue(int track, const std::string& animation) {
  // An empty name means the expression has nothing for this track. It returns before the queue is
  // cleared, so what waits there stays.
  if (animation.empty() || !manager || !manager->skinManager) return;
  Engine::Log::Info("{}", animation);
  // At most one face waits on a track: lines tapped through quickly do not pile up faces that
  // would play long after their lines.
  if (Engine::AnimationState* state = manager->skinManager->view().state()) state->clearQueue(track);
  manager->skinManager->AddAnimation(animation, track, false);
}

// Splits one expression code over separate tracks for brow, eyes, mouth, blush and tears, which
// lets the parts of the face change independently of the body action on track 0.
void DialogueManager::SetAnimation(const std::string& expression, const std::string& action) {
  Queue(ExpressionTables::BrowTrack, GetBrowName(expression));
  Queue(ExpressionTables::EyesTrack, GetEyesName(expression));
  Queue(ExpressionTables::MouthTrack, GetMouthName(expression));
  Queue(ExpressionTables::BlushTrack, GetBlushName(expression));
  Queue(ExpressionTables::TearsTrack, GetTearsName(expression));
  if (manager && manager->skinManager) {
    SkinManager& skin = *manager->skinManager;
    std::string blink = GetBlinkName(expression);
    skin.blinkAnimationName = blink;
    Engine::Log::Info("blink : {}", blink.empty() ? "none" : blink);
    skin.StopBlinkAnimation();
    // The old blink is stopped and its track emptied even when the new expression has none, so a
    // blink of the previous line does not stay on the face.
    if (Engine::AnimationState* state = skin.view().state()) state->clearTrack(ExpressionTables::BlinkTrack);
    if (!blink.empty()) skin.StartBlinkAnimation(blink);
  }
  SetAction(KeepsAction(action) ? currentAction : action);
}

void DialogueManager::SetAction(const std::string& action) {
  Engine::Log::Info("animation used : {}", Engine::Log::Quote(action));
  if (manager && manager->skinManager) manager->skinManager->SetAnimation(action, 0, true);
}

namespace {
std::string LookupIn(const std::optional<ExpressionTables>& tables, ExpressionTable ExpressionTables::*table,
                     std::string_view code, const char* neutral) {
  // Without loaded tables the caller's neutral name is used: a real animation for brow, eyes and
  // mouth, but an empty one for blush, tears and blink, which their users skip. The member pointer
  // picks the table, so the six getters share this one lookup.
  std::string_view keyword = ExpressionTables::Keyword(code);
  if (!tables) return neutral;
  return ((*tables).*table).Lookup(keyword);
}
}  // namespace

std::string DialogueManager::GetBrowName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::brow, e, "Brow/Neutral");
}
std::string DialogueManager::GetEyesName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::eyes, e, "Eye/You/Neutral");
}
std::string DialogueManager::GetMouthName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::mouth, e, "Mouth/Default/Talk");
}
std::string DialogueManager::GetBlushName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::blush, e, "");
}
std::string DialogueManager::GetTearsName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::tears, e, "");
}
std::string DialogueManager::GetBlinkName(std::string_view e) const {
  return LookupIn(tables, &ExpressionTables::blink, e, "");
}

void DialogueManager::LeaveForRoom() {
  if (leaving_) return;
  // Set before the fade starts, since the scene lives on during it; Update, DisplayNextSentence
  // and ChoiceClicked all stop at this flag.
  leaving_ = true;
  input = false;
  if (typing_) StopRoutine(typing_);
  typing_ = {};
  if (transition) transition->FadeOut(RoomScene);
  else runtime().LoadScene(RoomScene);
}

void DialogueManager::GiveBackAndLeave() {
  Engine::Prefs& store = runtime().prefs();
  if (store.HasKey(PaidCoinsKey)) {
    // The stored number is held between 0 and the limit, so a negative or oversized value in the
    // prefs cannot take coins away or credit more than the maximum.
    const int coins = std::clamp(store.GetInt(PaidCoinsKey, 0), 0, Engine::Limits::MaxTalkRefundCoins);
    // The key goes before the credit, so one payment is given back at most once.
    store.DeleteKey(PaidCoinsKey);
    if (coins > 0 && CurrencyController::CanCredit(Currency::Coin, coins))
      CurrencyController::CreditBalance(Currency::Coin, coins);
    EnergyManager::GiveBackStored(store, 1, maxEnergy);
    Engine::Log::Warn("TalkingScene: nothing to talk about; {} coins and 1 energy given back", coins);
  } else {
    Engine::Log::Warn("TalkingScene: nothing to talk about; back to the room");
  }
  LeaveForRoom();
}

void ChoiceButton::OnClick() {
  if (dialogueManager) dialogueManager->ChoiceClicked(id);
}
