#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace Engine {

/// A named set of attachments: slot index → attachment name → attachment.
class Skin {
 public:
  struct Entry {
    int slotIndex = 0;
    std::string name;
    std::shared_ptr<const Attachment> attachment;
  };

  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  /// Sorted by slot index, then name.
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  /// Adds or replaces the attachment for (slot, name).
  void setAttachment(int slotIndex, std::string_view name, std::shared_ptr<const Attachment> attachment);
  /// Null when the skin has nothing for (slot, name).
  const std::shared_ptr<const Attachment>* findAttachmentPtr(int slotIndex, std::string_view name) const;
  const Attachment* findAttachment(int slotIndex, std::string_view name) const;
  /// Adds every entry of `other`; an entry for the same slot and attachment name replaces
  /// this skin's, so the skin added last wins.
  void addSkin(const Skin& other);
  void clear() { entries_.clear(); }

 private:
  std::string name_;
  std::vector<Entry> entries_;
};

}  // namespace Engine
