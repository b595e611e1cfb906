// SwoonixChattingSystem: parking the bubbles far from the view, so that a long chat keeps no
// more than its history entries and the newest bubbles.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/chat/SwoonixChattingItem.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixVoiceChat.h"

namespace {

// Swaps bubbles far from the view for empty spacers of the same height, and builds them again from
// the history when the view comes near. AdmitSlots records where each older slot starts in
// slotTop_, which holds one entry more than eligible_; FitParking, run from LateUpdate, then parks
// and restores around the scroll position. Neighbouring parked slots share one spacer, kept in
// parkedRuns_ under the run's first slot with an exclusive end. TruncateParking cuts all of this
// back when slots are removed.
float ViewHeight(const Engine::ScrollRect& scroll) {
  const Engine::RectTransform* view = scroll.viewport ? scroll.viewport : &scroll.rect();
  return view->size().y;
}

}  // namespace

// A live item answers for itself, a parked slot through the entry noted by ParkSlot. The -1 for
// neither case ends the count in ResetStory.
int SwoonixChattingSystem::SlotEntry(size_t slot) const {
  if (slot >= chattingItemTemp.size()) return -1;
  if (SwoonixChattingItem* item = chattingItemTemp[slot].Get()) return item->historyIndex;
  return IsParked(slot) && slot < slotEntry_.size() ? slotEntry_[slot] : -1;
}

// Looked up once, after chatContainer exists. A container without a layout group is remembered as
// null, which keeps parking off.
Engine::LinearLayoutGroup* SwoonixChattingSystem::Column() {
  if (!columnLooked_ && chatContainer) {
    column_ = chatContainer->GetComponent<Engine::LinearLayoutGroup>();
    columnLooked_ = true;
  }
  return column_;
}

void SwoonixChattingSystem::AdmitSlots(bool park) {
  // Without the column and its scroll view there is nothing to measure a place by.
  if (!chattingScrollRect || !Column()) return;
  // The newest LiveTail slots are left out: were it 20, a chat of 50 slots would admit 0 to 29.
  const int tail = static_cast<int>(chattingItemTemp.size()) - LiveTail;
  while (eligible_ < tail) {
    const int slot = eligible_;
    SwoonixChattingItem* item = chattingItemTemp[static_cast<size_t>(slot)].Get();
    float height = item ? Engine::LayoutUtility::GetPreferredSize(item->gameObject(), Engine::Axis::Vertical) : 0;
    // Pushes the top of the following slot: 100 with a height of 40 and a spacing of 8 gives 148.
    // It must precede ParkSlot, which reads that entry.
    slotTop_.push_back(slotTop_.back() + height + column_->spacing);
    ++eligible_;
    if (!item) continue;
    // A bubble that cannot be parked now is listed as whole, so FitParking tries it again.
    if (!park || !ParkSlot(slot)) wholeSlots_.push_back(slot);
  }
}

bool SwoonixChattingSystem::ParkingDue() const {
  if (!chattingScrollRect || !chatContainer || !column_) return false;
  if (static_cast<int>(chattingItemTemp.size()) - LiveTail > eligible_) return true;
  if (eligible_ == 0) return false;
  // Compared with what the last fit noted, so a frame without scrolling, resizing or new slots
  // does no fitting.
  return fitAgain_ || fittedSlots_ != eligible_ || fittedScroll_ != chatContainer->rect().anchoredPosition.y ||
         fittedView_ != ViewHeight(*chattingScrollRect);
}

void SwoonixChattingSystem::LateUpdate() { FitParking(); }

void SwoonixChattingSystem::FitParking() {
  if (!chatContainer || !chattingScrollRect || !Column()) return;
  AdmitSlots(false);
  if (!ParkingDue()) return;
  const float scroll = chatContainer->rect().anchoredPosition.y;
  const float view = ViewHeight(*chattingScrollRect);
  fittedScroll_ = scroll;
  fittedView_ = view;
  fittedSlots_ = eligible_;
  // Cleared before the loops, because ParkSlot sets it again for a note still playing.
  fitAgain_ = false;

  // The view in the slots' measure (from the first slot's top); slot i spans
  // [slotTop_[i], slotTop_[i + 1] - spacing].
  const double top = static_cast<double>(scroll) - column_->padding.top;
  const double spacing = column_->spacing;
  auto firstEndingBelow = [&](double y) {
    // The first slot whose bottom lies below y.
    auto it = std::upper_bound(slotTop_.begin() + 1, slotTop_.end(), y + spacing);
    return static_cast<int>(it - slotTop_.begin()) - 1;
  };
  auto firstStartingBelow = [&](double y) {
    // The last entry is left out: it is the end of the last slot, not the start of one.
    auto it = std::lower_bound(slotTop_.begin(), slotTop_.end() - 1, y);
    return static_cast<int>(it - slotTop_.begin());
  };
  // Parking starts two views away, restoring at one. For a view of 800 at 4000, bubbles are kept
  // from 2400 to 6400 but restored from 3200 to 5600, so small scrolls back and forth do not swap
  // the same bubble repeatedly.
  const int keepFrom = firstEndingBelow(top - 2.0 * view);
  const int keepTo = firstStartingBelow(top + 3.0 * view);
  const int nearFrom = firstEndingBelow(top - view);
  const int nearTo = firstStartingBelow(top + 2.0 * view);

  for (size_t k = 0; k < wholeSlots_.size();) {
    const int slot = wholeSlots_[k];
    if ((slot < keepFrom || slot >= keepTo) && ParkSlot(slot)) {
      // The last element fills the gap, so k stays put to test it next.
      wholeSlots_[k] = wholeSlots_.back();
      wholeSlots_.pop_back();
      continue;
    }
    ++k;
  }
  for (int slot = nearFrom; slot < nearTo; ++slot) {
    if (IsParked(static_cast<size_t>(slot)) && RestoreSlot(slot)) wholeSlots_.push_back(slot);
  }
}

bool SwoonixChattingSystem::ParkSlot(int slot) {
  SwoonixChattingItem* item = chattingItemTemp[static_cast<size_t>(slot)].Get();
  if (!item || !item->gameObject().activeSelf() || item->gameObject().parent() != chatContainer) return false;
  if (auto* voice = dynamic_cast<SwoonixVoiceChat*>(item); voice && voice->audioPlayed) {
    // A note playing keeps playing: it is parked once it stops.
    fitAgain_ = true;
    return false;
  }
  // The item's height now is what its spacer must hold (the same as when it was recorded unless
  // the bubble changed since: then the later tops move with it).
  const double spacing = column_->spacing;
  const double height = Engine::LayoutUtility::GetPreferredSize(item->gameObject(), Engine::Axis::Vertical);
  const size_t at = static_cast<size_t>(slot);
  // Tops of 200 and 308 with a spacing of 8 record 100; a bubble now 120 high moves all later tops
  // by 20.
  const double recorded = slotTop_[at + 1] - slotTop_[at] - spacing;
  if (height != recorded) {
    for (size_t i = at + 1; i < slotTop_.size(); ++i) slotTop_[i] += height - recorded;
  }

  // Runs never stay side by side. With [3,5) and [6,7) parked, parking 5 joins them into [3,7) and
  // drops the second spacer.
  const bool left = slot > 0 && IsParked(at - 1);
  const bool right = IsParked(at + 1);
  if (left && right) {
    auto before = std::prev(parkedRuns_.upper_bound(slot - 1));
    auto after = parkedRuns_.find(slot + 1);
    before->second.end = after->second.end;
    DropSpacer(after->second.spacer);
    parkedRuns_.erase(after);
    SizeSpacer(before->first, before->second);
  } else if (left) {
    auto before = std::prev(parkedRuns_.upper_bound(slot - 1));
    before->second.end = slot + 1;
    SizeSpacer(before->first, before->second);
  } else if (right) {
    auto node = parkedRuns_.extract(slot + 1);
    node.key() = slot;
    auto placed = parkedRuns_.insert(std::move(node)).position;
    SizeSpacer(placed->first, placed->second);
  } else {
    // The sibling index is taken while the bubble is still in the column, so the spacer lands in
    // its place.
    ParkedRun run{slot + 1, &NewSpacer(item->gameObject().siblingIndex())};
    parkedRuns_[slot] = run;
    SizeSpacer(slot, run);
  }
  slotParked_[at] = 1;
  // Read before the item returns to the pool; RestoreSlot replays the bubble from this entry.
  slotEntry_[at] = item->historyIndex;
  std::erase_if(listVoiceChat, [item](const Engine::Ref<SwoonixVoiceChat>& voice) { return voice.Get() == item; });
  item->BackToPoolContainer();
  chattingItemTemp[at].Reset();
  return true;
}

bool SwoonixChattingSystem::RestoreSlot(int slot) {
  const size_t at = static_cast<size_t>(slot);
  const int entry = slotEntry_[at];
  if (entry < 0 || entry >= static_cast<int>(historyConversation.size())) return false;
  auto it = std::prev(parkedRuns_.upper_bound(slot));
  const int start = it->first;
  const ParkedRun run = it->second;
  // After the spacer of the slots before it, else in the spacer's place.
  const int sibling = run.spacer->siblingIndex() + (start < slot ? 1 : 0);

  // Set only for the length of the PlayChatting call, which must fill this slot of
  // chattingItemTemp; the test after it judges success by that.
  restoreSlot_ = slot;
  restoreSibling_ = sibling;
  const int spawnIndex = spawnHistoryIndex_;
  PlayChatting(historyConversation[static_cast<size_t>(entry)], true, entry);
  spawnHistoryIndex_ = spawnIndex;
  restoreSlot_ = restoreSibling_ = -1;
  // A kind whose pool is spent (pictures, voice notes): it stays parked for now.
  if (!chattingItemTemp[at]) return false;
  slotParked_[at] = 0;

  // Restoring 5 out of [3,7) leaves [3,5) with the old spacer and gives [6,7) a new one after the
  // bubble.
  if (start < slot && slot + 1 < run.end) {
    it->second.end = slot;
    SizeSpacer(start, it->second);
    ParkedRun rest{run.end, &NewSpacer(sibling + 1)};
    parkedRuns_[slot + 1] = rest;
    SizeSpacer(slot + 1, rest);
  } else if (start < slot) {
    it->second.end = slot;
    SizeSpacer(start, it->second);
  } else if (slot + 1 < run.end) {
    auto node = parkedRuns_.extract(it);
    node.key() = slot + 1;
    auto placed = parkedRuns_.insert(std::move(node)).position;
    SizeSpacer(placed->first, placed->second);
  } else {
    DropSpacer(run.spacer);
    parkedRuns_.erase(it);
  }
  return true;
}

// The spacer has no height of its own yet: callers must follow with SizeSpacer.
Engine::Object& SwoonixChattingSystem::NewSpacer(int siblingIndex) {
  Engine::Object& spacer = chatContainer->CreateChild("ParkedBubbles");
  spacer.SetSiblingIndex(siblingIndex);
  spacer.AddComponent<Engine::LayoutElement>();
  return spacer;
}

void SwoonixChattingSystem::DropSpacer(Engine::Object* spacer) {
  if (!spacer) return;
  spacer->SetActive(false);
  runtime().Destroy(*spacer);
}

void SwoonixChattingSystem::SizeSpacer(int start, const ParkedRun& run) {
  // As tall as the run's bubbles and the gaps between them: the column places the rest as before.
  const double height = slotTop_[static_cast<size_t>(run.end)] - slotTop_[static_cast<size_t>(start)] - column_->spacing;
  if (auto* element = run.spacer->GetComponent<Engine::LayoutElement>()) {
    element->preferredHeight = static_cast<float>(height);
  }
  run.spacer->rect().SetHeight(static_cast<float>(height));
  Engine::LayoutRebuilder::MarkLayoutForRebuild(run.spacer->rect());
}

// From 5 on, a run [3,7) is cut to [3,5) and a run [8,9) goes with its spacer.
void SwoonixChattingSystem::TruncateParking(int from) {
  from = std::max(from, 0);
  // The runs from `from` on go, one reaching into it is cut.
  for (auto it = parkedRuns_.lower_bound(from); it != parkedRuns_.end();) {
    DropSpacer(it->second.spacer);
    it = parkedRuns_.erase(it);
  }
  if (!parkedRuns_.empty()) {
    auto last = std::prev(parkedRuns_.end());
    if (last->second.end > from) {
      last->second.end = from;
      SizeSpacer(last->first, last->second);
    }
  }
  const size_t keep = static_cast<size_t>(from);
  if (slotEntry_.size() > keep) slotEntry_.resize(keep);
  if (slotParked_.size() > keep) slotParked_.resize(keep);
  eligible_ = std::min(eligible_, from);
  // Keeps the end of the last remaining slot, from which AdmitSlots goes on.
  slotTop_.resize(static_cast<size_t>(eligible_) + 1);
  std::erase_if(wholeSlots_, [from](int slot) { return slot >= from; });
  // Matches no slot count, so the next check finds a fit due if slots remain.
  fittedSlots_ = -1;
}
