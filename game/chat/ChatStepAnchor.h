#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/chat/SwoonixChatLibrary.h"

// Where a stored chat position stands once the script under it was edited. Beside the step
// number the chat stores a fingerprint of the step the position stands on (the one a restore
// reads): the hash of its text and of the text of the step before it, with the language of the
// file. When the file no longer has that step at that number, the same step is looked for by its
// fingerprint: the same text after the same step anywhere, or the same text alone where nothing
// that holds playback stands between it and the newest line of the history the file still has
// (a "waitForClick()" stands in many places). When it is gone, that newest line is the point to
// go on from, and the episode's start when there is none.
struct ChatStepAnchor {
  struct Fingerprint {
    std::string language;
    uint64_t own = 0;
    // The step before (0 for the first step).
    uint64_t before = 0;

    // "<language>:<own>-<before>", both as 16 hex digits.
    std::string ToString() const;
    // Nullopt for anything else (a damaged or foreign value).
    static std::optional<Fingerprint> Parse(std::string_view text);
  };

  enum class Outcome {
    // The step is still at its number.
    Kept,
    // The same step, found at another number.
    Moved,
    // The step is gone: after the newest line of the history the file still has.
    Earlier,
    // Nothing of it is left: the episode's first step.
    Start,
  };

  struct Result {
    Outcome outcome = Outcome::Kept;
    int position = 0;
    bool nextEpisodePending = false;
    // The step the new position stands on (-1 at the start).
    int anchorStep = -1;
  };

  // The step a position stands on: the last step played, or the pending "setnextepisode"
  // itself (it does not advance the position). -1 before the first step.
  static int AnchorStep(int position, bool nextEpisodePending);
  // A step that holds playback (a wait, a reply, a choice, a cooldown, an ending, a hand-over)
  // or leaves the sequence (a jump): a save can stand on the first kind, and playback never runs
  // past either without the player.
  static bool HoldsOrJumps(std::string_view stepText);
  static uint64_t Hash(std::string_view text);
  static Fingerprint Of(std::span<const std::string> steps, int anchorStep, std::string_view language);

  // What a search needs of a file, worked out once (a tool asks about many saves of one file).
  struct Index {
    explicit Index(std::span<const std::string> steps);
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    std::span<const std::string> steps;
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> holds;
    // History lines by the steps that write them: a bubble's own text, and for a reply button
    // the player's line it stores (a paid reply found there is not offered again).
    std::unordered_map<std::string, std::vector<int>> byHistoryLine;
  };
  // The history line a reply button stores when pressed.
  static std::string ReplyLine(std::string_view sentence);

  // Where a save at `position` (with its fingerprint) resumes in `steps`. `episodeHistory`: the
  // history entries played since the episode's file was opened, oldest first.
  static Result Reanchor(const Index& index, int position, bool nextEpisodePending, const Fingerprint& stored,
                         std::span<const std::string> episodeHistory);
  // A save whose file is gone: the file and step of the newest history line that a file of
  // `files` (in load order) still has; file -1 when none has any.
  struct Found {
    int file = -1;
    int step = -1;
  };
  static Found FindInFiles(std::span<const ChatEpisode> files, std::span<const std::string> episodeHistory);

  static Result Reanchor(std::span<const std::string> steps, int position, bool nextEpisodePending,
                         const Fingerprint& stored, std::span<const std::string> episodeHistory);
};
