/*
 * Keeps a skin's attachments in one vector ordered by slot and then name, so lookups are binary
 * searches and combining two skins is a single linear merge. Both setAttachment and addSkin must
 * preserve that order, since the searches rely on it.
 */
#include "engine/skeleton/Skin.h"

#include <algorithm>

namespace Engine {

namespace {

bool Before(const Skin::Entry& e, int slot, std::string_view name) {
  return e.slotIndex != slot ? e.slotIndex < slot : std::string_view(e.name) < name;
}

}  // namespace

void Skin::setAttachment(int slotIndex, std::string_view name, std::shared_ptr<const Attachment> attachment) {
  // The 0 is a dummy search value that the lambda ignores; the key is the captured slot and name.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), 0,
                             [&](const Entry& e, int) { return Before(e, slotIndex, name); });
  if (it != entries_.end() && it->slotIndex == slotIndex && it->name == name) {
    it->attachment = std::move(attachment);
    return;
  }
  entries_.insert(it, Entry{slotIndex, std::string(name), std::move(attachment)});
}

const std::shared_ptr<const Attachment>* Skin::findAttachmentPtr(int slotIndex, std::string_view name) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), 0,
                             [&](const Entry& e, int) { return Before(e, slotIndex, name); });
  // The result points into the vector, so a later insertion, merge or clear can leave it dangling.
  if (it != entries_.end() && it->slotIndex == slotIndex && it->name == name) return &it->attachment;
  return nullptr;
}

const Attachment* Skin::findAttachment(int slotIndex, std::string_view name) const {
  auto* p = findAttachmentPtr(slotIndex, name);
  // Null can also mean that the entry exists but holds a null attachment.
  return p ? p->get() : nullptr;
}

void Skin::addSkin(const Skin& other) {
  if (&other == this || other.entries_.empty()) return;
  if (entries_.empty()) {
    entries_ = other.entries_;
    return;
  }
  // Both lists are sorted: one merge, the other skin's entry winning on a tie.
  std::vector<Entry> merged;
  merged.reserve(entries_.size() + other.entries_.size());
  auto a = entries_.begin();
  auto b = other.entries_.begin();
  while (a != entries_.end() || b != other.entries_.end()) {
    // The end checks come first so that neither iterator is read past its list. Merging
    // (0,x),(2,y) with (2,y),(3,z) gives three entries, with (2,y) taken from the other skin.
    if (b == other.entries_.end() || (a != entries_.end() && Before(*a, b->slotIndex, b->name))) {
      merged.push_back(std::move(*a++));
    } else {
      if (a != entries_.end() && a->slotIndex == b->slotIndex && a->name == b->name) ++a;
      merged.push_back(*b++);
    }
  }
  entries_ = std::move(merged);
}

}  // namespace Engine
