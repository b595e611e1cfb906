/*
 * Refits a label in LateUpdate when its text, font size or box differs from the last result. Each
 * fit starts again from the full outside text at the largest size, so a box that grows brings back
 * cut words.
 */
#include "game/infra/FittedText.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"

namespace {
constexpr const char* Ellipsis = "\xE2\x80\xA6";
}  // namespace

void FittedText::LateUpdate() {
  if (!label) label = GetComponent<Engine::Label>();
  if (!label) return;
  // Taken once, before the first fit changes the font; later fits start from this size.
  if (maxSize_ <= 0) maxSize_ = label->fontSize;
  if (FittedAsIs(*label)) return;
  // Text other than the last result came from outside and becomes the new source. Otherwise only
  // the size changed, and the uncut source is kept.
  if (label->text() != fitted_) source_ = label->text();
  Engine::Vec2 box = label->rect().size();
  Fit();
  fittedBox_ = box;
}

bool FittedText::FittedAsIs(const Engine::Label& l) const {
  Engine::Vec2 box = l.rect().size();
  return l.text() == fitted_ && l.fontSize == fittedSize_ && std::fabs(box.x - fittedBox_.x) < 0.5f &&
         std::fabs(box.y - fittedBox_.y) < 0.5f;
}

bool FittedText::WaitsForChange() const {
  const Engine::Label* l = label ? label : GetComponent<Engine::Label>();
  if (!l) return true;
  return maxSize_ > 0 && FittedAsIs(*l);
}

bool FittedText::Fits() const { return label->preferredHeight() <= label->rect().size().y + 0.5f; }

void FittedText::Fit() {
  label->fontSize = maxSize_;
  label->SetText(source_);
  // With no positive minSize the font does not shrink at all.
  float floor = minSize > 0 ? std::min(minSize, maxSize_) : maxSize_;
  while (!Fits() && label->fontSize - 1 >= floor) label->fontSize -= 1;
  if (!Fits()) {
    // The most whole words that fit with the ellipsis after them (at least the first word).
    std::vector<size_t> ends;
    for (size_t i = 0; i < source_.size(); ++i)
      if (source_[i] == ' ' && i > 0 && source_[i - 1] != ' ') ends.push_back(i);
    size_t lo = 0, hi = ends.size();
    std::string best = ends.empty() ? source_ : source_.substr(0, ends[0]) + Ellipsis;
    while (lo < hi) {
      // `lo` words are known to fit. Rounding up keeps mid above lo, so the search ends: with lo 0
      // and hi 5 it tries 3 words first.
      size_t mid = (lo + hi + 1) / 2;
      std::string candidate = source_.substr(0, ends[mid - 1]) + Ellipsis;
      label->SetText(candidate);
      if (Fits()) {
        best = candidate;
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    label->SetText(best);
  }
  fitted_ = label->text();
  fittedSize_ = label->fontSize;
}
