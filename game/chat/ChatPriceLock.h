#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// The price lock shared by picture and voice bubbles.
struct ChatPriceLock {
  // The currency a price text names (a text with both letters is a diamond price); -1: neither.
  static int PriceCurrency(const std::string& priceString);
  // What Apply returns for a price text that is not digits plus "C" or "D".
  static constexpr int Unbuyable = -1;
  // Shows the price and its icon; a free item is owned at once, a paid one is locked until owned,
  // one with a malformed price stays locked (logged). Returns the amount, or Unbuyable.
  static int Apply(Engine::Prefs& prefs, const std::string& ownershipKey, const std::string& priceString,
                   Engine::Image* icon, const std::shared_ptr<const Engine::Sprite>& coinSprite,
                   const std::shared_ptr<const Engine::Sprite>& diamondSprite, Engine::Label* priceText,
                   Engine::Object* locked);
};
