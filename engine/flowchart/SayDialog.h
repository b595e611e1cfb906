#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/resources/Sprite.h"

namespace Engine {

class Image;
class Label;
class Object;

/// How taps reach the say dialog.
enum class ClickMode { Disabled, ClickAnywhere };

/// The say dialog: a speaker's name and portrait and a line typed out letter by letter. A tap
/// while typing shows the whole line; the next tap continues the story. With `Disabled`, taps
/// do nothing and only `RaiseNextLine` goes on (the in-story chat drives it that way).
class SayDialog : public Component {
 public:
  struct Line {
    std::string speaker;
    Color nameColor = Color::White();
    std::shared_ptr<const Sprite> portrait;
    std::string text;
  };

  /// The dialog box, shown while a line is up.
  Object* panel = nullptr;
  Label* nameText = nullptr;
  Label* storyText = nullptr;
  /// Optional: the speaker's portrait in the box (hidden without one).
  Image* portraitImage = nullptr;
  /// Optional: shown once the line is complete and a tap would continue (never with taps disabled).
  Object* continueMark = nullptr;
  /// The full-screen tap catcher behind the box, active in ClickAnywhere mode.
  Object* clickArea = nullptr;
  /// Letters per second; 0 shows the whole line at once.
  float writingSpeed = 45;
  ClickMode clickMode = ClickMode::ClickAnywhere;
  /// Each time a complete line is continued (the scene plays its page-turn sound).
  std::function<void()> onContinued;

  /// Shows the line; `done` runs once, at the tap (or RaiseNextLine) after the line is complete.
  void Say(Line line, std::function<void()> done);
  /// A tap: completes the typing, else continues.
  void OnTap();
  /// Goes on as a tap would, whatever the click mode (a line still typing is completed and continued).
  void RaiseNextLine();
  void SetClickMode(ClickMode mode);
  /// Hides the box; a line still waiting is dropped without continuing.
  void Hide();

  bool isTyping() const { return typing_; }
  bool isWaiting() const { return static_cast<bool>(done_); }
  const std::string& fullText() const { return full_; }

  void Update() override;

 private:
  void ShowLetters(size_t count);
  void Finish();
  void RefreshClickArea();
  void RefreshMark();

  std::string full_;
  size_t letters_ = 0;  // code points in full_
  double shown_ = 0;
  bool typing_ = false;
  std::function<void()> done_;
};

/// Forwards taps on its object to a say dialog.
class SayClickArea : public Component, public PointerClickHandler {
 public:
  SayDialog* dialog = nullptr;
  void OnPointerClick(PointerEventData&) override {
    if (dialog) dialog->OnTap();
  }
};

}  // namespace Engine
