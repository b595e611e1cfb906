#pragma once
#include <cstddef>
#include <string_view>

// Every size, count and duration that content or the saved store can set is bounded here, in one
// place. Real content stays far below each; anything above is refused (or cut) where it is read,
// with a log line naming the file or key, so that no value can exhaust memory, freeze a frame or
// overflow. Writers find the same figures in content/README.md.
namespace Engine::Limits {

// --- The saved store ---
// A stored string longer than this is dropped when the store is read (one log line with a count),
// and is never written.
inline constexpr size_t MaxStoredStringBytes = 256 * 1024;
// Keys in the store, and their bytes (each key's name plus its string, or 4 for a number). Past
// either, a new key is refused and so is an update that would grow the store (said once); numbers
// can always be updated, and a store already beyond loads whole. A full play of the sample writes
// 366 keys and 22 KB; a chat history at its limit of 100,000 lines of a typical 100 bytes is
// about 100,000 keys and 13 MB: room for ten such.
inline constexpr size_t MaxStoredKeys = 1'000'000;
inline constexpr size_t MaxStoredBytes = 256 * 1024 * 1024;
// New keys one story episode may create with `setpref` while its scene is loaded, and the bytes
// those writes may add to the store; past either its further writes are skipped (said once with
// file:line). The sample's episodes create fewer than 20.
inline constexpr int MaxEpisodeNewPrefKeys = 1000;
inline constexpr size_t MaxEpisodePrefBytes = 1024 * 1024;
// Room in the store an episode's `setpref` never takes, so that episodes loaded over and over
// cannot fill it: the game's own records (a purchase and what it bought) always fit.
inline constexpr size_t StoreReserveKeys = 10'000;
inline constexpr size_t StoreReserveBytes = 16 * 1024 * 1024;

// --- Content files ---
// Width and height of a PNG; the header is read before anything is decoded.
inline constexpr int MaxImageSide = 4096;
// A conversation script file: a bigger file is not read.
inline constexpr size_t MaxScriptFileBytes = 16 * 1024 * 1024;
// Files are measured before they are read (FileText.h), so a bigger one costs no memory.
// A story episode (episode.txt) and each of its line tables (lines.<code>.txt).
inline constexpr size_t MaxEpisodeFileBytes = 4 * 1024 * 1024;
// A JSON record or table: a story layout, the episode map, the game's configuration, profiles,
// photos, costumes, localisation tables, a sprite's border sidecar.
inline constexpr size_t MaxRecordFileBytes = 4 * 1024 * 1024;
// A clue text (the dialog shows its first 2,000 bytes).
inline constexpr size_t MaxClueFileBytes = 64 * 1024;
// Any other file a tool reads whole (headless scripts, playthrough records, files under test).
inline constexpr size_t MaxReadFileBytes = 64 * 1024 * 1024;
// One chat message: a script line, or a history entry read back from the store. A longer script
// line is dropped (file:line); a longer history entry is not replayed.
inline constexpr size_t MaxMessageBytes = 4096;

// --- Story episodes (an episode over one of the reading limits is not played) ---
// The reader's own byte limit is the file's (a bigger file is not even read).
inline constexpr size_t MaxEpisodeBytes = MaxEpisodeFileBytes;
inline constexpr size_t MaxEpisodeLineBytes = 4096;
inline constexpr size_t MaxEpisodeBlocks = 2000;
inline constexpr size_t MaxEpisodeCommands = 200000;
inline constexpr size_t MaxEpisodeVariables = 1000;
// How deep `if`s nest, and the arguments of one `invoke`.
inline constexpr size_t MaxEpisodeIfNesting = 32;
inline constexpr size_t MaxInvokeArguments = 16;
inline constexpr float MaxEpisodeWaitSeconds = 600;
inline constexpr float MaxEpisodeTweenSeconds = 60;
// While playing: commands run in one frame (the rest wait for the next), calls inside calls
// (a deeper one is refused), blocks running side by side.
inline constexpr int MaxStepsPerFrame = 1000;
inline constexpr int MaxCallDepth = 32;
inline constexpr int MaxRunningBlocks = 16;
// Variables one episode may keep in the store (`var kept`); later ones are plain variables.
inline constexpr size_t MaxKeptVariables = 64;

// --- The chat ---
// Entries of one character's history read back from the store.
inline constexpr int MaxHistoryEntries = 100000;
// The longest wait a "setcooldown" may set, and so the longest stored countdown: 30 days.
inline constexpr float MaxCooldownSeconds = 30.f * 24 * 3600;

// --- Story stages ---
// Props (and layers) laid over one background of a story scene.
inline constexpr size_t MaxStoryPropsPerBackground = 32;
// The longest cycle of a prop's motion, and the farthest it moves or turns.
inline constexpr float MaxStoryPropPeriodSeconds = 60;
inline constexpr float MaxStoryPropAmount = 2000;

// --- The room ---
// A girl's stored progress counters (flirts, dates, missions done): a larger or negative stored
// value is read as this bound or 0, and counting stops there.
inline constexpr int MaxProgressCount = 1000000;
// Mission records of one girl that count towards unlocking the next.
inline constexpr int MaxMissionRecords = 256;
// The hero's costume selection: records in its folder, choices of each list, and the price of one
// choice (a larger or negative price is logged and the choice left out).
inline constexpr size_t MaxSelectionRecords = 64;
inline constexpr size_t MaxSelectionChoices = 64;
inline constexpr int MaxSelectionPrice = 100000;
// A skin name or text of a selection record (longer is logged and cut).
inline constexpr size_t MaxSelectionTextBytes = 256;

// --- Match-3 levels (engine/match3) ---
// A level file's size; the board's sides; tile kinds; moves, extra moves of a continue, scores.
inline constexpr size_t MaxMatch3LevelBytes = 64 * 1024;
inline constexpr int MaxMatch3Side = 9;
inline constexpr int MinMatch3Kinds = 4;
inline constexpr int MaxMatch3Kinds = 6;
inline constexpr int MaxMatch3Moves = 999;
inline constexpr int MaxMatch3ContinueMoves = 99;
inline constexpr int MaxMatch3Score = 10'000'000;
inline constexpr int MaxMatch3ScorePerTile = 1000;
inline constexpr int MaxMatch3BoosterPrice = 9999;
// A level's texts (its name, music path, booster name).
inline constexpr size_t MaxMatch3TextBytes = 256;
// Cascades of one swap; past it the board is reshuffled (it then holds no run).
inline constexpr int MaxMatch3CascadeDepth = 100;

// A talking-scene conversation file, its opening lines, its answers and each answer's responses;
// a file over any of these is refused as malformed and another is drawn.
inline constexpr size_t MaxTalkFileBytes = 256 * 1024;
inline constexpr size_t MaxTalkLines = 200;
inline constexpr size_t MaxTalkChoices = 8;
// Conversation files of one girl in one language that are looked at.
inline constexpr size_t MaxTalkFiles = 256;
// The expression tables: rows of one table and keywords of one row.
inline constexpr size_t MaxExpressionRows = 1024;
inline constexpr size_t MaxExpressionKeywords = 4096;
// Coins a failed talk gives back at most (what the room charged, as stored).
inline constexpr int MaxTalkRefundCoins = 1000;

// --- Downloaded bundles ---
// A whole bundle file, as downloaded or read back from the cache (a body past it is refused
// while it arrives), its manifest, and what the manifest may list. Each file inside is still
// read against its own kind's limit above when a loader takes it.
inline constexpr size_t MaxBundleBytes = 256 * 1024 * 1024;
inline constexpr size_t MaxBundleManifestBytes = 1024 * 1024;
inline constexpr size_t MaxBundleFiles = 4096;
inline constexpr size_t MaxBundlePathBytes = 256;
inline constexpr size_t MaxBundleNameBytes = 64;
inline constexpr size_t MaxBundleScenes = 64;
inline constexpr size_t MaxBundleChildren = 16;
inline constexpr int MaxBundleVersion = 1'000'000'000;
// The longest a bundle's download may take, connect included.
inline constexpr double MaxBundleDownloadSeconds = 600;

// --- Drawing and the log ---
// A label lays out at most this much text (a guard behind the limits above).
inline constexpr size_t MaxLabelTextBytes = 16 * 1024;
// Input quoted in a log line is cut to this much (Log::Quote).
inline constexpr size_t MaxLogQuoteBytes = 200;

// `text` cut to at most `maxBytes`, never inside a UTF-8 sequence.
inline std::string_view CutToBytes(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t keep = maxBytes;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return text.substr(0, keep);
}

}  // namespace Engine::Limits
