#include "game/chat/SwoonixChattingItem.h"

#include "engine/core/Object.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/chat/SwoonixObjectPoolManger.h"

void SwoonixChattingItem::BackToPoolContainer() {
  historyIndex = -1;
  Engine::Object* container = poolContainer ? poolContainer : poolManger ? poolManger->poolObjectContainer : nullptr;
  if (container) gameObject().SetParent(container);
  gameObject().SetActive(false);
}

void SwoonixChattingItem::SetOrder() { gameObject().SetSiblingIndex(itemOrder); }

void SwoonixChattingItem::SetItemHeight(float height) {
  rect().SetHeight(height);
  if (auto* element = GetComponent<Engine::LayoutElement>()) element->preferredHeight = height;
  // The item itself: the column it is in lays it out again, and only it among the others.
  Engine::LayoutRebuilder::MarkLayoutForRebuild(rect());
}
