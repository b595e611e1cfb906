#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/chat/SwoonixChatLibrary.h"

// One finding: `file:line: message`, the line being the 1-based line in the file.
struct LintMessage {
  std::string file;
  int line = 0;
  std::string message;
  // A warning is printed but does not fail the check.
  bool warning = false;
  std::string ToString() const;
};

struct LintReport {
  std::vector<LintMessage> messages;
  int filesChecked = 0;
  bool ok() const { return Problems() == 0; }
  int Problems() const;
  int Warnings() const { return static_cast<int>(messages.size()) - Problems(); }
  // One finding per line, in the order found (file by file, line by line).
  std::string ToString() const;
};

struct LintOptions {
  // The content root for photo records and voice clips of paths that do not lie under
  // ".../Room/SwoonixChat/<id>/<lang>/"; empty: only the grammar and the file's own labels are checked.
  std::filesystem::path contentRoot;
  // The character of such paths.
  std::string characterID;
};

// Checks conversation scripts. Each path is a content root (holding Room/SwoonixChat), the
// Room/SwoonixChat folder, a character folder, a language folder or a single ".txt" file; the
// character and language come from the path ".../Room/SwoonixChat/<id>/<lang>/<file>.txt". Every
// file of a language is read for the checks across files, but only the named files are reported on.
//
// Reported: every fault of a step (unknown command words, malformed labels, malformed numbers and
// prices, sides, "spawnchoice" arity, options without key or price, texts cut at a separator,
// unquoted texts); a "goto" key with no label in the same file; a "loadoption" with no
// "spawnchoice" before it, or a key of that choice with no label in the same file; a label that
// starts an answer's block (its key is offered by a "spawnchoice" of the file) and that playback
// runs into: the nearest step before it that is not a label (labels written one after the other
// share a block) is neither a jump ("goto", "loadoption") nor an end ("setnextepisode",
// "setendchat"); labels that only join blocks after a choice may be run into, as a label met in
// sequence does nothing, and so may a label at the start of a file; a label line repeated in the files of one language; an image name with no photo record
// of the character in Room/Album (matched by sprite name); a voice name with no clip
// Room/SwoonixVoiceChat/<id>/<name>.wav or .ogg; a next episode with no file in the language; an
// episode present in "id" or "en" and missing in the other; after a "setcooldown", a next step that
// the return notification misreads ("spawnChat" and "spawnImage" are compared exactly as written,
// and the sentence is taken from the third field); a line holding "||" (the game drops it);
// "goto" steps that lead, through labels only, back to one another (a jump cycle); a line over
// Limits::MaxMessageBytes. Files are read through Engine::Resources rooted at the content folder,
// one at a time, as the game reads them: a file, picture or clip that the resource checks refuse
// (a link out of the folder, a file over its size limit, a picture that is no PNG or over
// Limits::MaxImageSide, a broken WAV) is reported on it.
// Warned: an answer option whose label block does not start with the hero's own line (a
// right-side message, picture or voice note), since the player's answer shows only through it;
// "System.Skip" options say nothing and are exempt.
LintReport LintScripts(const std::vector<std::filesystem::path>& paths, const LintOptions& options = {});

// The steps of one file as the player reads them, one object per line:
// [{"step":0,"text":"...","word":"spawnchat","args":["LeftChat","\"Hi\""]},...]
// A file that cannot be read gives "[]" and a logged error.
std::string StepsToJson(const std::filesystem::path& file);
std::string StepsToJson(const ChatEpisode& episode, std::string_view characterID = {});
