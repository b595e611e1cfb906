#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/album/PhotoBehavior.h"

namespace Engine {
class Prefs;
}

// What the story's phone screens read from a price text ("15C", "2D", "" for free): the amount,
// the currency of its last letter and whether it can be bought at all. A text that is not digits
// followed by C or D is not for sale: the picture stays locked and its buy button does nothing.
struct StoryPrice {
  bool free = false;
  bool valid = false;
  // Set only for a valid paid text; a free one keeps what the template said.
  bool coin = true;
  int amount = 0;

  static StoryPrice Read(std::string_view text, bool templateCoin);
  // "15" for "15C": the text without its last letter, as the price label shows it.
  static std::string AmountText(std::string_view text);
};

namespace StoryPhoto {
// photo name + "_Unlocked": the story picture was bought.
std::string UnlockedKey(std::string_view photoName);
// The first record whose picture has that sprite name; null when none.
const PhotoBehavior* Find(const std::vector<PhotoBehavior>& records, std::string_view spriteName);
// Files a story picture in the album. With `countBadges` the per-character and overall new-photo
// badges count it too (the in-story chat does, the image conversation does not). False when it
// was filed already: nothing is written then.
bool File(Engine::Prefs& prefs, const PhotoBehavior& record, bool countBadges);
}  // namespace StoryPhoto
