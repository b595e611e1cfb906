#pragma once
#include <string>
#include <vector>

#include "engine/resources/Resources.h"

// The episode map as authored in "Story/EpisodeMap.json": worlds in order (world w plays
// "scene" + (w+1)), each with its entries' names per language.
struct EpisodeMapEntry {
  std::string id;  // the name in Indonesian
  std::string en;  // in English; the Indonesian one when empty
  template <class V> void Fields(V& v) {
    v("id", id);
    v("en", en);
  }
  const std::string& NameIn(const std::string& language) const { return language == "en" && !en.empty() ? en : id; }
};

struct EpisodeMapWorld {
  std::vector<EpisodeMapEntry> entries;
  template <class V> void Fields(V& v) { v("entries", entries); }
};

struct EpisodeMapRecord {
  std::vector<EpisodeMapWorld> worlds;
  template <class V> void Fields(V& v) { v("worlds", worlds); }
};

class EpisodeMap {
 public:
  static constexpr const char* Path = "Story/EpisodeMap.json";
  // The map shows at most the published worlds, and a world at most one level's worth of entries.
  static constexpr size_t MaxWorlds = 15;
  static constexpr size_t MaxEntriesPerWorld = 6;
  static constexpr size_t MaxNameLength = 80;

  // The record, cut to the limits; unnamed entries get "Episode N". A missing or broken file
  // is logged with its name and gives an empty map.
  static EpisodeMapRecord Load(const Engine::Resources& resources);
};
