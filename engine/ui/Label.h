#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSource.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {

class FontLibrary;

/// Text in the rect, laid out with the shared fonts (rich-text subset, wrapping at the rect's
/// width). Reports its preferred size from the real font metrics to layout groups and fitters.
class Label : public Graphic, public LayoutSource {
 public:
  explicit Label(std::string text = "") : text_(Limits::CutToBytes(text, Limits::MaxLabelTextBytes)) {}

  float fontSize = 40;
  bool bold = false;
  bool italic = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1;
  /// Drop lines that do not fit the rect's height (the first line always stays).
  bool truncate = false;

  const std::string& text() const { return text_; }
  /// Marks the layout for rebuild when the text changes.
  void SetText(std::string_view text);
  /// What a reader sees: the text with rich-text tags removed.
  std::string plainText() const;
  TextStyle style() const;

  /// Width of the widest line without wrapping.
  float preferredWidth() const;
  /// Height of all lines wrapped at the label's current width.
  float preferredHeight() const;
  /// The text laid out in the current rect (cached until text, style or size change).
  const TextLayoutResult& layout() const;

  void Populate(const GraphicDrawContext& context) const override;
  LayoutSizes GetLayoutSizes(Axis axis) const override;

 private:
  FontLibrary& fonts() const;
  // Layout style without alpha: fades change alpha only and must not re-lay out.
  TextStyle LayoutStyle() const;

  std::string text_;
  uint64_t textVersion_ = 0;
  struct LayoutCache {
    bool valid = false;
    uint64_t textVersion = 0;
    TextStyle style;
    Vec2 size;
    TextLayoutResult result;
  };
  struct SizeCache {
    bool valid = false;
    uint64_t textVersion = 0;
    TextStyle style;
    float width = 0;
    float value = 0;
  };
  mutable LayoutCache layout_;
  mutable SizeCache preferredWidth_, preferredHeight_;
};

}  // namespace Engine
