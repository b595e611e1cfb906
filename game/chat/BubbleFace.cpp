/*
 * Sizes a face to its bubble's size times the drawing scale, so a bubble 700 wide at scale 0.5
 * gets a face 350 wide.
 */
#include "game/chat/BubbleFace.h"

#include "engine/core/Object.h"

void BubbleFace::Follow() {
  Engine::Object* bubble = gameObject().parent();
  if (!bubble || bubbleScale <= 0) return;
  Engine::Vec2 size = bubble->rect().size() * bubbleScale;
  if (rect().sizeDelta.x != size.x || rect().sizeDelta.y != size.y) rect().sizeDelta = size;
}

void BubbleFace::FollowAll(Engine::Object& bubble) {
  for (size_t i = 0; i < bubble.childCount(); ++i)
    if (auto* face = bubble.child(i)->GetComponent<BubbleFace>()) face->Follow();
}
