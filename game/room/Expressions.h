#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Resources;
}  // namespace Engine

// The expression tables of the talking scenes, authored as data ("Room/Data/Expressions.json"):
// each face part is a table of stages, each stage an ordered list of rows (an animation and the
// keywords that choose it). Within a stage the first or the last row listing a keyword wins; a
// later stage's match overrides an earlier one's (the blush and tears override chains).
struct ExpressionRow {
  std::string animation;
  std::vector<std::string> keywords;
  template <class V> void Fields(V& v) {
    v("animation", animation);
    v("keywords", keywords);
  }
};

struct ExpressionStage {
  // "first" or "last": which of several rows listing a keyword wins.
  std::string pick = "first";
  std::vector<ExpressionRow> rows;
  template <class V> void Fields(V& v) {
    v("pick", pick);
    v("rows", rows);
  }
};

struct ExpressionTable {
  // Put before every row's animation ("Eye/You" + "/Neutral").
  std::string prefix;
  // The animation without a match ("" queues nothing).
  std::string fallback;
  std::vector<ExpressionStage> stages;
  template <class V> void Fields(V& v) {
    v("prefix", prefix);
    v("fallback", fallback);
    v("stages", stages);
  }
  // The full animation name for `keyword`, the fallback's when no row lists it ("" for none).
  std::string Lookup(std::string_view keyword) const;
};

struct ExpressionTables {
  static constexpr const char* Path = "Room/Data/Expressions.json";
  // The tracks of the figure each part plays on.
  static constexpr int BrowTrack = 3, EyesTrack = 4, MouthTrack = 5, BlushTrack = 6, TearsTrack = 7, BlinkTrack = 11;

  std::vector<std::string> vocabulary;
  ExpressionTable brow, eyes, mouth, blush, tears, blink;
  template <class V> void Fields(V& v) {
    v("vocabulary", vocabulary);
    v("brow", brow);
    v("eyes", eyes);
    v("mouth", mouth);
    v("blush", blush);
    v("tears", tears);
    v("blink", blink);
  }

  // The keyword of an expression code: the part after the first "-" up to the next one
  // ("x-angry26-redx" gives "angry26"). A code without "-" has no keyword ("").
  static std::string_view Keyword(std::string_view code);
  // Reads and checks the tables; a missing, malformed or oversized record is logged (file and
  // position) and gives nullopt, and the scene plays with neutral faces.
  static std::optional<ExpressionTables> Load(const Engine::Resources& resources, std::string_view path = Path);
  // Parses a record's text (the loader and the writers' check share it).
  static std::optional<ExpressionTables> Parse(std::string_view text, std::string_view fileName);
  // Whether `keyword` is one of the tables' vocabulary.
  bool Knows(std::string_view keyword) const;
  // Every animation any row or fallback names, with its prefix.
  std::vector<std::string> AnimationNames() const;
};
