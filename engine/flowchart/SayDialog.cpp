/*
 * Types out one line of dialog at a time and keeps the callback that lets the story go on. Say
 * stores both, Update reveals more letters each frame until Finish puts up the whole text, and a
 * later tap or RaiseNextLine releases the callback. Typing and waiting are tracked apart, so a
 * line can be complete and still wait.
 */
#include "engine/flowchart/SayDialog.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace Engine {

namespace {
// Byte length of the first `count` code points.
size_t PrefixBytes(const std::string& s, size_t count) {
  size_t i = 0;
  while (i < s.size() && count > 0) {
    // UTF-8 continuation bytes (10xxxxxx) go with their lead byte, so a cut never splits a
    // character: for C3 A9 21 and a count of 1 the result is 2 bytes.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --count;
  }
  return i;
}
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void SayDialog::Say(Line line, std::function<void()> done) {
  full_ = std::move(line.text);
  letters_ = CodePoints(full_);
  shown_ = 0;
  done_ = std::move(done);
  if (panel) panel->SetActive(true);
  if (nameText) {
    nameText->SetText(line.speaker);
    nameText->color = line.nameColor;
    nameText->gameObject().SetActive(!line.speaker.empty());
  }
  if (portraitImage) {
    portraitImage->sprite = line.portrait;
    portraitImage->gameObject().SetActive(line.portrait != nullptr);
  }
  // An empty line or a speed of 0 skips typing, but the callback still waits to be continued.
  typing_ = writingSpeed > 0 && letters_ > 0;
  if (typing_) ShowLetters(0);
  else Finish();
  RefreshClickArea();
}

void SayDialog::ShowLetters(size_t count) {
  if (storyText) storyText->SetText(std::string_view(full_).substr(0, PrefixBytes(full_, count)));
  if (continueMark) continueMark->SetActive(false);
}

void SayDialog::Finish() {
  typing_ = false;
  if (storyText) storyText->SetText(full_);
  RefreshMark();
}

void SayDialog::RefreshMark() {
  // Only a complete line that a tap would continue: with taps disabled the mark would lie.
  if (continueMark) continueMark->SetActive(!typing_ && done_ && clickMode == ClickMode::ClickAnywhere);
}

void SayDialog::Update() {
  if (!typing_) return;
  // The fraction carries over between frames: at 45 letters per second and 60 frames, 0.75, 1.5
  // and 2.25 show 0, 1 and 2 letters.
  shown_ += static_cast<double>(time().deltaTime()) * writingSpeed;
  if (shown_ >= static_cast<double>(letters_)) Finish();
  else ShowLetters(static_cast<size_t>(shown_));
}

void SayDialog::OnTap() {
  if (clickMode == ClickMode::Disabled) return;
  if (typing_) {
    Finish();
    return;
  }
  RaiseNextLine();
}

void SayDialog::RaiseNextLine() {
  if (typing_) Finish();
  if (!done_) return;
  // Taken before the call: the callback may say the next line at once.
  auto done = std::move(done_);
  // A moved-from std::function has an unspecified value; clearing it makes a second call do
  // nothing.
  done_ = nullptr;
  if (continueMark) continueMark->SetActive(false);
  if (onContinued) onContinued();
  done();
}

void SayDialog::SetClickMode(ClickMode mode) {
  clickMode = mode;
  RefreshClickArea();
  RefreshMark();
}

void SayDialog::Hide() {
  done_ = nullptr;
  typing_ = false;
  if (panel) panel->SetActive(false);
  RefreshClickArea();
}

void SayDialog::RefreshClickArea() {
  if (!clickArea) return;
  bool up = panel ? panel->activeSelf() : true;
  clickArea->SetActive(up && clickMode == ClickMode::ClickAnywhere);
}

}  // namespace Engine
