/*
 * Finds a saved place in a conversation script again after the script's steps have changed. A
 * place is a position plus a fingerprint: the language and the hashes of the step it hangs on and
 * of the step before. ToString and Parse turn the fingerprint into text and back. Index prepares
 * the current steps for lookup, and Reanchor tries matches from strongest to weakest: both hashes,
 * the step's text alone, then the newest history line still in the script, and last the start.
 * FindInFiles does the history search across several files.
 */
#include "game/chat/ChatStepAnchor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "game/chat/SwoonixChatScript.h"

namespace {

bool ParseHex(std::string_view text, uint64_t& value) {
  // Sixteen digits of four bits fill the 64-bit value exactly, so the shift below cannot overflow.
  // Capitals are refused, as ToString writes lowercase.
  if (text.size() != 16) return false;
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

// The candidate nearest to `anchor`; of two as near, the earlier.
int Nearest(const std::vector<int>& candidates, int anchor) {
  int best = -1;
  for (int c : candidates) {
    // The strict comparison keeps the first of two equals, so candidates must come in ascending
    // order: with 3 and 7 around anchor 5, 3 wins.
    if (best < 0 || std::abs(c - anchor) < std::abs(best - anchor)) best = c;
  }
  return best;
}

}  // namespace

std::string ChatStepAnchor::Fingerprint::ToString() const {
  return fmt::format("{}:{:016x}-{:016x}", language, own, before);
}

std::optional<ChatStepAnchor::Fingerprint> ChatStepAnchor::Fingerprint::Parse(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon > 16) return std::nullopt;
  std::string_view hashes = text.substr(colon + 1);
  // Two hashes of 16 digits and the dash make 33 characters.
  if (hashes.size() != 33 || hashes[16] != '-') return std::nullopt;
  Fingerprint f;
  f.language = std::string(text.substr(0, colon));
  if (!ParseHex(hashes.substr(0, 16), f.own) || !ParseHex(hashes.substr(17), f.before)) return std::nullopt;
  return f;
}

// With no next episode pending, the position is one past its step: position 5 hangs on step 4, and
// position 0 gives -1, no step at all.
int ChatStepAnchor::AnchorStep(int position, bool nextEpisodePending) {
  return nextEpisodePending ? position : position - 1;
}

bool ChatStepAnchor::HoldsOrJumps(std::string_view stepText) {
  std::vector<std::string> pieces = SwoonixChatScript::CutPieces(stepText);
  if (pieces.empty()) return false;
  switch (SwoonixChatScript::CommandOf(SwoonixChatScript::CommandWord(pieces[0]))) {
    case ChatCommand::WaitForClick:
    case ChatCommand::EndChat:
    case ChatCommand::SpawnChoice:
    case ChatCommand::SpawnChatBtn:
    case ChatCommand::SetCooldown:
    case ChatCommand::SetEndChat:
    case ChatCommand::SetNextEpisode:
    case ChatCommand::Goto:
    case ChatCommand::LoadOption: return true;
    default: return false;
  }
}

uint64_t ChatStepAnchor::Hash(std::string_view text) {
  // FNV-1a: stable across builds and machines, which a stored value needs.
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    // Without the cast, bytes above 127 would be sign-extended where char is signed, and the same
    // text would hash differently between platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

ChatStepAnchor::Fingerprint ChatStepAnchor::Of(std::span<const std::string> steps, int anchorStep,
                                               std::string_view language) {
  Fingerprint f;
  f.language = std::string(language);
  const int count = static_cast<int>(steps.size());
  if (anchorStep >= 0 && anchorStep < count) f.own = Hash(steps[static_cast<size_t>(anchorStep)]);
  // An anchor one past the last step has no text of its own but still records the last step here.
  if (anchorStep > 0 && anchorStep <= count) f.before = Hash(steps[static_cast<size_t>(anchorStep - 1)]);
  return f;
}

// History lines are looked up by exact text, so a change to this spacing or quoting stops button
// replies from being found.
std::string ChatStepAnchor::ReplyLine(std::string_view sentence) {
  return fmt::format("spawnChat(RightChat;\"You\";\"{}\")", sentence);
}

// The index keeps a view of the steps, not a copy, so the caller's list must outlive it.
ChatStepAnchor::Index::Index(std::span<const std::string> stepTexts) : steps(stepTexts) {
  hashes.reserve(steps.size());
  holds.reserve(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const int step = static_cast<int>(i);
    hashes.push_back(Hash(steps[i]));
    holds.push_back(HoldsOrJumps(steps[i]) ? 1 : 0);
    byHistoryLine[steps[i]].push_back(step);
    // Reply lines are only added for steps that hold, so SpawnChatBtn has to stay in the list in
    // HoldsOrJumps.
    if (holds.back() != 0) {
      ChatStep read = SwoonixChatScript::ReadStep(steps[i], step, "");
      if (read.command == ChatCommand::SpawnChatBtn) byHistoryLine[ReplyLine(read.sentence)].push_back(step);
    }
  }
}

ChatStepAnchor::Found ChatStepAnchor::FindInFiles(std::span<const ChatEpisode> files,
                                                  std::span<const std::string> episodeHistory) {
  // History is the outer loop, so a newer line in a later file beats an older line in an earlier
  // one.
  for (auto it = episodeHistory.rbegin(); it != episodeHistory.rend(); ++it) {
    for (size_t f = 0; f < files.size(); ++f) {
      const std::vector<std::string>& steps = files[f].fixedConversationStep;
      auto at = std::find(steps.begin(), steps.end(), *it);
      if (at != steps.end()) return Found{static_cast<int>(f), static_cast<int>(at - steps.begin())};
    }
  }
  return Found{};
}

ChatStepAnchor::Result ChatStepAnchor::Reanchor(std::span<const std::string> steps, int position,
                                                bool nextEpisodePending, const Fingerprint& stored,
                                                std::span<const std::string> episodeHistory) {
  return Reanchor(Index(steps), position, nextEpisodePending, stored, episodeHistory);
}

ChatStepAnchor::Result ChatStepAnchor::Reanchor(const Index& index, int position, bool nextEpisodePending,
                                                const Fingerprint& stored,
                                                std::span<const std::string> episodeHistory) {
  const std::span<const std::string> steps = index.steps;
  const int count = static_cast<int>(steps.size());
  const int anchor = AnchorStep(position, nextEpisodePending);
  auto at = [&](int step, bool pending) {
    return Result{Outcome::Moved, pending ? step : step + 1, pending, step};
  };
  if (anchor < 0) return Result{Outcome::Kept, position, nextEpisodePending, anchor};

  // Gone or not, the newest line the player saw that the file still has is where a search by
  // text alone may begin, and where playback goes on when nothing better is found.
  int seen = -1;
  for (auto it = episodeHistory.rbegin(); it != episodeHistory.rend() && seen < 0; ++it) {
    auto found = index.byHistoryLine.find(*it);
    if (found == index.byHistoryLine.end()) continue;
    // The same line may stand in two branches: the one nearest the old place, earlier ones first.
    std::vector<int> before;
    for (int c : found->second) {
      if (c <= anchor) before.push_back(c);
    }
    // Steps up to the anchor win even when a later one is closer: for anchor 6 and a line at 2 and
    // 7, 2 is taken.
    seen = Nearest(before.empty() ? found->second : before, anchor);
  }
  // Playback from there runs by itself up to the first step that holds or jumps.
  int reach = seen + 1;
  while (reach < count && index.holds[static_cast<size_t>(reach)] == 0) ++reach;

  // If the newest line seen is step 3 and step 6 is the first after it that holds, a match by text
  // alone counts only at 4 to 6. A match of both hashes counts anywhere.
  std::vector<int> sameContext, sameText;
  for (int i = 0; i < count; ++i) {
    if (index.hashes[static_cast<size_t>(i)] != stored.own) continue;
    // The first step has no predecessor; the 0 must equal what Of leaves in the field for step 0.
    uint64_t before = i > 0 ? index.hashes[static_cast<size_t>(i - 1)] : 0;
    if (before == stored.before) {
      sameContext.push_back(i);
    } else if (i > seen && i <= reach) {
      // The text alone: only where playback after the newest line seen reaches it by itself.
      sameText.push_back(i);
    }
  }
  const Result kept{Outcome::Kept, position, nextEpisodePending, anchor};
  if (!sameContext.empty()) {
    for (int c : sameContext) {
      if (c == anchor) return kept;
    }
    // If two steps were inserted ahead of anchor 4, it is found at 6, and the position becomes 7,
    // or 6 with a next episode pending.
    return at(Nearest(sameContext, anchor), nextEpisodePending);
  }
  // The same text at the same number is the same step, whatever changed before it.
  if (anchor < count && index.hashes[static_cast<size_t>(anchor)] == stored.own) return kept;
  if (!sameText.empty()) return at(Nearest(sameText, anchor), nextEpisodePending);
  if (seen >= 0) {
    // The pending episode is dropped, as its step was not found; playback resumes just after the
    // line seen.
    Result r = at(seen, false);
    r.outcome = Outcome::Earlier;
    return r;
  }
  return Result{Outcome::Start, 0, false, -1};
}
