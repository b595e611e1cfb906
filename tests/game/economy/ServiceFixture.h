/*
 * Gives service tests a running game with the pieces the services need. ServiceFixture resets the
 * runtime onto a content folder, then LoadServiceScene builds the canvas and toast panel, adds the
 * master object if there is none and runs a frame. The accessors at its end read shared instances,
 * so the scene must be loaded first. TempContent supplies a throwaway folder to reset onto when a
 * test needs content of its own.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/economy/DialogController.h"
#include "game/economy/GameMasterPrefab.h"
#include "game/shared/Toast.h"
#include "game/economy/ToastPanel.h"
#include "tests/support/SceneFixture.h"

// A content folder of its own for one test, removed afterwards.
class TempContent {
 public:
  TempContent() {
    // Null when no test is running, so a TempContent must be created inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise become nested
    // folders.
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps test runs going on side by side out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("swoonix_services_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempContent() { std::filesystem::remove_all(root_); }
  // A copy would delete the folder while the first object still uses it.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the text can be read on return.
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A scene "Test" with a canvas "Canvas" holding the toast panel "Toast", plus the service
// layer's master object "GameMaster"; the content is the game's own.
class ServiceFixture : public SceneFixture {
 public:
  ServiceFixture() { Reset(ContentConfig(ContentRoot())); }

  static Engine::RuntimeConfig ContentConfig(const std::filesystem::path& root) {
    Engine::RuntimeConfig config = DefaultConfig();
    config.contentRoot = root;
    return config;
  }

  // `extra` adds to the canvas while the scene is built.
  void LoadServiceScene(const std::string& name = "Test", std::function<void(Engine::Object& canvas)> extra = {}) {
    LoadScene(name, [this, extra](Engine::Scene&) {
      Engine::Canvas& canvas = Engine::Canvas::Create(runtime(), "Canvas");
      runtime().Instantiate(MakeToastPanel(), &canvas.gameObject(), "Toast");
      if (extra) extra(canvas.gameObject());
    });
    // Made once: a second scene load in the same test keeps the existing master.
    if (!DialogController::instance) runtime().Instantiate(MakeGameMaster(), nullptr, "GameMaster");
    RunFrames(1);
  }

  Toast& toast() { return *Toast::instance; }
  std::string ToastText() { return Toast::instance->toastText->text(); }
  DialogController& dialogs() { return *DialogController::instance; }
};
