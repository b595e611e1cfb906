#pragma once
#include "engine/core/Component.h"

// 0.5 s after it starts, asks the first network for its banner (which, banners being off,
// only removes one).
class BannerManager : public Engine::Component {
 public:
  void RequestBanner();
  void Start() override;
};
