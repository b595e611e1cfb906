#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/matching/MatchCardDrag.h"
#include "game/matching/MatchListener.h"
#include "game/matching/MatchSwoonix.h"
#include "game/matching/SwipeDeckPrefab.h"
#include "tests/support/SceneFixture.h"

// Stands in for the chat hub: records what the deck and the matched cards ask of it.
class HubProbe : public Engine::Component, public MatchListener {
 public:
  explicit HubProbe(std::vector<std::string>& log) : log_(log) {}
  void SwipeLiked(const std::string& selected) override { log_.push_back("SwipeLiked:" + selected); }
  void SelectCharacterToChat(const std::string& selected, bool isButton) override {
    log_.push_back("SelectCharacterToChat:" + selected + (isButton ? ":true" : ":false"));
  }

 private:
  std::vector<std::string>& log_;
};

// One profile record to write.
struct Profile {
  std::string name;
  int listOrder = 0;
  int matched = 0;
  int unlocked = 1;
  int age = 20;
};

// The deck of the chat scene over profile records written to a fresh content folder. The
// default cast is five available profiles, Aira to Eva, with orders 1 to 5.
class MatchingFixture : public SceneFixture {
 public:
  static constexpr const char* Deck = "Canvas/SwipeDeck";
  static constexpr const char* Cards = "Canvas/SwipeDeck/CardContainer/";
  static constexpr const char* LikeButton = "Canvas/SwipeDeck/LikeDislike/LikeButton";
  static constexpr const char* DislikeButton = "Canvas/SwipeDeck/LikeDislike/DislikeButton";
  static constexpr const char* ResetButton = "Canvas/SwipeDeck/ResetButton";

  std::vector<Profile> profiles{{"Aira", 1}, {"Bella", 2}, {"Citra", 3}, {"Dinda", 4}, {"Eva", 5}};
  // Applied to every card built from the template (fields set in the scene).
  std::function<void(MatchCardDrag&)> cardSetup;

  MatchingFixture() {
    root_ = std::filesystem::temp_directory_path() /
            ("swoonix_matching_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Restart();
  }
  // A fresh runtime (empty preferences) over an empty content folder, for the next case of a table.
  void Restart() {
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    std::filesystem::create_directories(root_ / "Room" / "Swoonix");
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root_;
    Reset(std::move(config));
    calls.clear();
  }
  ~MatchingFixture() override {
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  Engine::Prefs& prefs() { return runtime().prefs(); }

  // Writes the profiles and opens the scene; the deck has dealt when it returns.
  void Open() {
    std::filesystem::path folder = root_ / "Room" / "Swoonix";
    std::filesystem::create_directories(folder);
    for (const Profile& p : profiles) {
      std::ofstream(folder / (p.name + ".json"))
          << "{\"listOrder\": " << p.listOrder << ", \"matched\": " << p.matched << ", \"age\": " << p.age
          << ", \"unlocked\": " << p.unlocked << ", \"descriptionProfile\": \"Profil " << p.name
          << "\", \"descriptionProfileEN\": \"Profile of " << p.name << "\"}";
    }
    LoadScene("SwoonixMainmenu", [this](Engine::Scene&) { Build(); });
    RunFrames(2);
    runtime().ui().RebuildLayout();
  }

  virtual void Build() {
    Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
    Engine::Prefab card = [this](Engine::Object& o) {
      MakeCard()(o);
      if (cardSetup) cardSetup(*o.GetComponent<MatchCardDrag>());
    };
    runtime().Instantiate(MakeSwipeDeck(card), &canvas.gameObject(), "SwipeDeck");
    canvas.gameObject().CreateChild("Hub").AddComponent<HubProbe>(calls);
  }

  MatchSwoonix& deck() { return *Get(Deck).GetComponent<MatchSwoonix>(); }
  MatchCardDrag& Card(const std::string& name) { return *Get(Cards + name).GetComponent<MatchCardDrag>(); }
  std::string Top() {
    MatchSwoonix& d = deck();
    return d.selectedCardNum >= 0 && d.cardSelected ? d.cardSelected->nameID : "";
  }
  // Names of the cards a player sees in the deck, bottom to top.
  std::string ShownCards() {
    std::string out;
    Engine::Object& container = Get("Canvas/SwipeDeck/CardContainer");
    for (size_t i = 0; i < container.childCount(); ++i) {
      if (!container.child(i)->activeSelf()) continue;
      if (!out.empty()) out += ' ';
      out += container.child(i)->name();
    }
    return out;
  }
  int Count(const std::string& call) { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  // A button press, then the card's whole exit.
  void Like() {
    Click(LikeButton);
    RunFor(1.1);
  }
  void Dislike() {
    Click(DislikeButton);
    RunFor(1.1);
  }
  // Drags the named card from its centre; no waiting afterwards.
  void Swipe(const std::string& name, float dx) { Drag(Cards + name, {dx, 0}); }

  // Samples on the primary pointer, one frame each.
  void Press(Engine::Vec2 at) { Queue(Engine::PointerSample::Type::Down, at); }
  void MoveTo(Engine::Vec2 at) { Queue(Engine::PointerSample::Type::Move, at); }
  void Lift(Engine::Vec2 at) { Queue(Engine::PointerSample::Type::Up, at); }

 private:
  void Queue(Engine::PointerSample::Type type, Engine::Vec2 at) {
    runtime().input().QueuePointer({type, at, 0});
    RunFrames(1);
  }

  std::filesystem::path root_;
};
