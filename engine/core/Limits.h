#pragma once
#include <cstddef>
#include <string_view>

// Every size, count and duration that content or the saved store can set is bounded here, in one
// place. Real content stays far below each; anything above is refused (or cut) where it is read,
// with a log line naming the file or key, so that no value can exhaust memory, freeze a frame or
// overflow. Writers find the same figures in content/README.md.
namespace Engine::Limits {

// --- The saved store ---
// A stored string longer than this is dropped when the store is read (one log line with a count).
inline constexpr size_t MaxStoredStringBytes = 256 * 1024;

// --- Content files ---
// Width and height of a PNG; the header is read before anything is decoded.
inline constexpr int MaxImageSide = 4096;
// A conversation script file: a bigger file is not read.
inline constexpr size_t MaxScriptFileBytes = 16 * 1024 * 1024;
// One chat message: a script line, or a history entry read back from the store. A longer script
// line is dropped (file:line); a longer history entry is not replayed.
inline constexpr size_t MaxMessageBytes = 4096;

// --- The chat ---
// Entries of one character's history read back from the store.
inline constexpr int MaxHistoryEntries = 100000;
// The longest wait a "setcooldown" may set, and so the longest stored countdown: 30 days.
inline constexpr float MaxCooldownSeconds = 30.f * 24 * 3600;

// --- The room ---
// A girl's stored progress counters (flirts, dates, missions done): a larger or negative stored
// value is read as this bound or 0, and counting stops there.
inline constexpr int MaxProgressCount = 1000000;
// Mission records of one girl that count towards unlocking the next.
inline constexpr int MaxMissionRecords = 256;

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
