/*
 * Lets story code drive a figure without knowing which kind of view shows it. On() picks the view,
 * and the other members pass each call to the pointer that is set; on an empty RigView getters
 * give null and setters do nothing. The pointers are borrowed, so a RigView must not be used after
 * its object is gone.
 */
#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/skeleton/SkeletonView.h"
#include "engine/skeleton/UiSkeletonView.h"

// The skeleton view a story figure is shown by: a world-space SkeletonView or, in a canvas, a
// UiSkeletonView. Both offer what the story commands use.
struct RigView {
  Engine::SkeletonView* world = nullptr;
  Engine::UiSkeletonView* ui = nullptr;

  // The world view wins: the canvas view is looked up only when there is none, so at most one
  // pointer is set here.
  static RigView On(Engine::Object& object) {
    RigView v;
    v.world = object.GetComponent<Engine::SkeletonView>();
    if (!v.world) v.ui = object.GetComponent<Engine::UiSkeletonView>();
    return v;
  }
  explicit operator bool() const { return world || ui; }
  std::shared_ptr<const Engine::SkeletonData> data() const {
    return world ? world->skeletonDataAsset() : ui ? ui->skeletonDataAsset() : nullptr;
  }
  // It can be const because only the pointers are const here, not the view they point to.
  void setData(std::shared_ptr<const Engine::SkeletonData> d) const {
    if (world) world->setSkeletonDataAsset(std::move(d));
    else if (ui) ui->setSkeletonDataAsset(std::move(d));
  }
  Engine::Skeleton* skeleton() const { return world ? world->skeleton() : ui ? ui->skeleton() : nullptr; }
  Engine::AnimationState* state() const { return world ? world->state() : ui ? ui->state() : nullptr; }
  void setTimeScale(float t) const {
    if (world) world->timeScale = t;
    if (ui) ui->timeScale = t;
  }
  void setLoop(bool l) const {
    if (world) world->loop = l;
    if (ui) ui->loop = l;
  }
  void setAnimationName(std::string_view name) const {
    if (world) world->setAnimationName(name);
    if (ui) ui->setAnimationName(name);
  }
  void setSortingOrder(int order) const {
    if (world) world->sortingOrder = order;
    if (ui) ui->sortingOrder = order;
  }
  Engine::Object* object() const {
    return world ? &world->gameObject() : ui ? &ui->gameObject() : nullptr;
  }
};
