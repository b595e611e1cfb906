#pragma once
#include <string>
#include <vector>

#include "game/chat/SwoonixChatLibrary.h"

// What a player must pay to finish one chat: the cheapest way through its files, taking the
// cheapest answer at every choice, paying every priced reply (it is the only way on), and waiting
// out cooldowns and leaving pictures and voice notes locked (both free). Diamonds count before
// coins: the cheapest path is the one with the fewest diamonds, then the fewest coins.
struct ChatEconomy {
  struct Cost {
    int coins = 0;
    int diamonds = 0;
  };
  struct Result {
    // False when no ending (nor the end of the last file) can be reached at all.
    bool finishes = false;
    // "success", "failed" or "end" (the story's last file ends without an ending).
    std::string ending;
    Cost cost;
    // "file:line: price" of each payment on the path, in order.
    std::vector<std::string> payments;
  };

  // From the first file of `library`; a success ending is preferred to any other end.
  static Result CheapestPath(const SwoonixChatLibrary& library);
};
