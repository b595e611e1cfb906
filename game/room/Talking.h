#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Sequence.h"
#include "game/room/Expressions.h"
#include "game/room/RosterTemplates.h"

namespace Engine {
class Label;
class Resources;
}  // namespace Engine

class LoveMeter;
class SkinManager;
class UITransition;

// A line of a talking-scene conversation.
struct Dialogues {
  std::string dialogue;
  std::string expression;
  std::string action;
  template <class V> void Fields(V& v) {
    v("dialogue", dialogue);
    v("expression", expression);
    v("action", action);
  }
};

// An answer the player may give, how much she likes it, and what she says to it.
struct Choices {
  std::string choice;
  int point = 0;
  std::vector<Dialogues> responses;
  template <class V> void Fields(V& v) {
    v("choice", choice);
    v("point", point);
    v("responses", responses);
  }
};

// One conversation file: "Room/Characters/<nameID>/Conversation/<language>/*.json".
struct Conversation {
  std::string name;
  std::string idleAction;
  std::vector<Dialogues> dialogues;
  std::vector<Choices> choices;
  template <class V> void Fields(V& v) {
    v("name", name);
    v("idleAction", idleAction);
    v("dialogues", dialogues);
    v("choices", choices);
  }

  // Parses a file's text. Malformed JSON, a member of the wrong type or a count over its limit
  // is logged with the file (and position) and gives nullopt.
  static std::optional<Conversation> Parse(std::string_view text, std::string_view fileName);
};

// The line player's queue entry.
struct DialogueList {
  std::string dialogue;
  std::string expression;
  std::string action;
};

namespace TalkingFiles {
// "id" unless "LangPref" is "en".
std::string Language(std::string_view langPref);
// The folder of a girl's conversation files in a language.
std::string Folder(std::string_view nameID, std::string_view language);
}  // namespace TalkingFiles

// Creates the girl of the talking scene: the template list's first template whose nameID is
// "Character_Selected" (a stored name that names no template is nobody: no path is built from it).
class TalkingManager : public Engine::Component {
 public:
  static constexpr const char* CharacterSelectedKey = "Character_Selected";

  Engine::Object* character = nullptr;
  std::string selectedCharacters;
  SkinManager* skinManager = nullptr;
  std::vector<RosterTemplate> prefs;

  void Awake() override;
  // The nameID of the created girl, "" when there is none.
  const std::string& girl() const { return girl_; }

 protected:
  virtual void SetupCharacter();

 private:
  std::string girl_;
};

// Picks the conversation: a random readable file of the girl's in the player's language, else in
// the other one. A malformed file is logged and another drawn.
class ConversationReader : public Engine::Component {
 public:
  std::vector<std::string> textAssets;
  std::string conversationSelected;
  std::optional<Conversation> selectedConversation;
  std::string selectedName;
  // Use `conversationSelected` (set in the scene) instead of a random file.
  bool test = false;
  int randomIndex = -1;

  void Awake() override;
  // Draws the conversation once the talking manager has her (again: nothing).
  void Choose();

 private:
  bool chosen_ = false;
};

// The line player: types her lines under her name, sets her face line by line, offers the
// answers, reacts on the love meter and leaves for the room after her responses.
class DialogueManager : public Engine::Component {
 public:
  static constexpr const char* RoomScene = "RoomScene";
  // What the room charged for this talk ("Talk_PaidCoins"), given back when there is nothing to say.
  static constexpr const char* PaidCoinsKey = "Talk_PaidCoins";

  float baseAnimationDuration = 0.25f;
  Engine::Label* nameText = nullptr;
  Engine::Label* dialogueText = nullptr;
  Engine::Object* DialoguePanel = nullptr;
  Engine::Object* choiceContainer = nullptr;
  Engine::Prefab choiceButtonTemplate;
  std::vector<DialogueList> dialogueLists;
  LoveMeter* loveParameter = nullptr;
  ConversationReader* thisConversation = nullptr;
  TalkingManager* manager = nullptr;
  UITransition* transition = nullptr;
  std::string currentAction;
  int Que = 0;
  bool input = true;
  bool once = false;
  // The name shown over her lines (the girl's nameID unless the scene sets a display name).
  std::string displayName;
  // The energy store's cap, for giving a unit back.
  int maxEnergy = 5;

  void Start() override;
  void Update() override;

  void SetupIdleAction();
  void DialogueSetup(const std::vector<Dialogues>& target);
  void SetupDialogue();
  void DisplayNextSentence();
  void nextSentence() { DisplayNextSentence(); }
  void ShowChoice();
  void ChoiceClicked(int id);
  void ChoiceResponse(int point);
  void SetAnimation(const std::string& expression, const std::string& action);
  void SetAction(const std::string& action);
  std::string GetBrowName(std::string_view expression) const;
  std::string GetEyesName(std::string_view expression) const;
  std::string GetMouthName(std::string_view expression) const;
  std::string GetBlushName(std::string_view expression) const;
  std::string GetTearsName(std::string_view expression) const;
  std::string GetBlinkName(std::string_view expression) const;

  // The tables in use (loaded at Start unless set before).
  std::optional<ExpressionTables> tables;
  // Whether the scene is on its way back to the room.
  bool leaving() const { return leaving_; }

 private:
  Engine::Routine TypeSentence(std::string text);
  void ClosePanel();
  void LeaveForRoom();
  // Nothing to say (no girl, no readable file): the talk's coins and energy go back.
  void GiveBackAndLeave();
  void Queue(int track, const std::string& animation);

  Engine::RoutineHandle typing_;
  Engine::Sequence panelSequence_;
  bool leaving_ = false;
  bool started_ = false;
};

// An answer button: its choice's index and the line player it answers.
class ChoiceButton : public Engine::Component {
 public:
  int id = 0;
  DialogueManager* dialogueManager = nullptr;
  void OnClick();
};
