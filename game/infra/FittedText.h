#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Label.h"

// Keeps a wrapped label's words inside its box: the font shrinks, down to `minSize`, until every
// line fits; if they still do not, the text ends at the last whole word that fits, with "…".
// Whoever sets the label's text need not know: a new text is fitted at the end of its frame.
class FittedText : public Engine::Component {
 public:
  float minSize = 0;
  // The label on the same object when the builder set none.
  Engine::Label* label = nullptr;

  void LateUpdate() override;
  bool WaitsForChange() const override;

 private:
  void Fit();
  bool Fits() const;
  // The label shows what this last made of its text, in the box it was made for.
  bool FittedAsIs(const Engine::Label& l) const;

  float maxSize_ = 0;
  // What was set from outside, and what this made of it.
  std::string source_;
  std::string fitted_;
  Engine::Vec2 fittedBox_{-1, -1};
  float fittedSize_ = -1;
};
