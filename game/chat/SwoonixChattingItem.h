#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SwoonixObjectPoolManger;

// Base of the pooled chat items (text, typing, title, picture and voice bubbles). An item is idle
// (inactive, under the pool's container), then placed (active, in a panel's chat container), then
// returned by BackToPoolContainer.
class SwoonixChattingItem : public Engine::Component {
 public:
  // Set when the pool creates the item.
  SwoonixObjectPoolManger* poolManger = nullptr;
  // Where the idle items of the item's kind wait: a child of the pool's container (set by the pool).
  Engine::Object* poolContainer = nullptr;
  int itemOrder = 0;
  // The history entry the item shows, -1 for none: a reset keeps exactly the items of the earlier
  // episodes, even when some history lines show no item.
  int historyIndex = -1;

  // Makes the item a child of the pool's container and deactivates it.
  virtual void BackToPoolContainer();
  virtual void ResetItem() {}
  // Places the item at sibling index itemOrder.
  void SetOrder();

 protected:
  // The height the chat container's layout gives the item (its LayoutElement, when it has one).
  void SetItemHeight(float height);
};
