/*
 * Reads the episode map from JSON and brings it within the limits of EpisodeMap. Load gives an
 * empty record when the file is absent, does not load or is not an object. Otherwise it cuts the
 * world list first, then fills and cuts each world's entries, and last names and shortens each
 * entry that is left.
 */
#include "game/story/EpisodeMap.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace {
// name[end] can be read because a name that fits has already returned. If bytes 79 to 81 are one
// character, end steps from 80 to 79 and the whole character goes.
void Cut(std::string& name, const char* path, size_t w, size_t e) {
  if (name.size() <= EpisodeMap::MaxNameLength) return;
  Engine::Log::Warn("{}: world {} entry {}: name longer than {} bytes; cut", path, w, e, EpisodeMap::MaxNameLength);
  // Back to a UTF-8 character boundary.
  size_t end = EpisodeMap::MaxNameLength;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  name.resize(end);
}
}  // namespace

EpisodeMapRecord EpisodeMap::Load(const Engine::Resources& resources) {
  EpisodeMapRecord record;
  if (!resources.Exists(Path)) {
    Engine::Log::Error("{}: missing; the episode map is empty", Path);
    return record;
  }
  std::optional<nlohmann::json> json = resources.LoadJson(Path);
  if (!json) return record;
  if (!json->is_object()) {
    Engine::Log::Error("{}: expected an object at the top level; the episode map is empty", Path);
    return record;
  }
  Engine::ReadRecord(*json, record, Path);
  if (record.worlds.size() > MaxWorlds) {
    Engine::Log::Warn("{}: {} worlds; the map shows the first {}", Path, record.worlds.size(), MaxWorlds);
    record.worlds.resize(MaxWorlds);
  }
  for (size_t w = 0; w < record.worlds.size(); ++w) {
    std::vector<EpisodeMapEntry>& entries = record.worlds[w].entries;
    if (entries.empty()) {
      Engine::Log::Warn("{}: world {} has no entries; it gets one", Path, w);
      entries.emplace_back();
    }
    if (entries.size() > MaxEntriesPerWorld) {
      Engine::Log::Warn("{}: world {} has {} entries; the map shows the first {}", Path, w, entries.size(),
                        MaxEntriesPerWorld);
      entries.resize(MaxEntriesPerWorld);
    }
    for (size_t e = 0; e < entries.size(); ++e) {
      // Named before the cut, from the 0-based world: unnamed entries of world 2 all become
      // "Episode 3". An empty en stays empty, since NameIn falls back to id.
      if (entries[e].id.empty()) entries[e].id = "Episode " + std::to_string(w + 1);
      Cut(entries[e].id, Path, w, e);
      Cut(entries[e].en, Path, w, e);
    }
  }
  return record;
}
