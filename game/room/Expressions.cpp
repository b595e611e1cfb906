/*
 * Turns the keyword inside an expression code into an animation name for each face part, using
 * tables read from a JSON record. Load reads the text and hands it to Parse, which accepts the six
 * part tables together or not at all. After that, Keyword cuts the keyword out of a code and a
 * table's Lookup picks the animation for it. Lookup never consults the vocabulary: that list
 * serves Knows, while AnimationNames gathers the names a rig has to offer.
 */
#include "game/room/Expressions.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

namespace {

bool Lists(const ExpressionRow& row, std::string_view keyword) {
  return std::find(row.keywords.begin(), row.keywords.end(), keyword) != row.keywords.end();
}

// Rows and keywords beyond the limits make the whole record unusable: a table cut short would
// give faces the writer never meant.
bool WithinLimits(const ExpressionTable& table, std::string_view part, std::string_view fileName) {
  // Rows are counted per stage, not over the whole table, and a count equal to its limit still
  // passes. The first breach is logged and ends the check.
  for (const ExpressionStage& stage : table.stages) {
    if (stage.rows.size() > Engine::Limits::MaxExpressionRows) {
      Engine::Log::Error("{}: {} has {} rows in one stage (at most {})", fileName, part, stage.rows.size(),
                         Engine::Limits::MaxExpressionRows);
      return false;
    }
    // Lookup compares the pick with "first" alone and would treat any other word as "last", so a
    // misspelt pick has to be refused here.
    if (stage.pick != "first" && stage.pick != "last") {
      Engine::Log::Error("{}: {}: a stage picks \"first\" or \"last\", not {}", fileName, part,
                         Engine::Log::Quote(stage.pick));
      return false;
    }
    for (const ExpressionRow& row : stage.rows) {
      if (row.keywords.size() > Engine::Limits::MaxExpressionKeywords) {
        Engine::Log::Error("{}: {} row {} lists {} keywords (at most {})", fileName, part,
                           Engine::Log::Quote(row.animation), row.keywords.size(),
                           Engine::Limits::MaxExpressionKeywords);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// With rows A and B both listing "smile" in a "last" stage, B is chosen. A later stage that lists
// "smile" in row C replaces B with C, while a later stage without a match leaves B standing.
std::string ExpressionTable::Lookup(std::string_view keyword) const {
  const ExpressionRow* chosen = nullptr;
  for (const ExpressionStage& stage : stages) {
    const ExpressionRow* inStage = nullptr;
    for (const ExpressionRow& row : stage.rows) {
      if (!Lists(row, keyword)) continue;
      inStage = &row;
      // Without this break the following rows overwrite `inStage`, which is exactly how a "last"
      // stage gets its result.
      if (stage.pick == "first") break;
    }
    if (inStage) chosen = inStage;
  }
  // An empty fallback gives an empty name, not the bare prefix, so a caller can tell that there is
  // nothing to queue.
  if (!chosen) return fallback.empty() ? std::string() : prefix + fallback;
  return prefix + chosen->animation;
}

// The result is a view into `code` and must not outlive it. With no second dash the search gives
// npos and substr takes the rest: "face-smile" gives "smile".
std::string_view ExpressionTables::Keyword(std::string_view code) {
  size_t dash = code.find('-');
  if (dash == std::string_view::npos) return {};
  std::string_view rest = code.substr(dash + 1);
  return rest.substr(0, rest.find('-'));
}

std::optional<ExpressionTables> ExpressionTables::Parse(std::string_view text, std::string_view fileName) {
  std::optional<nlohmann::json> json = Engine::ParseJson(text, fileName);
  if (!json) return std::nullopt;
  ExpressionTables tables;
  // The object test comes first, so ReadRecord runs only on a JSON object.
  if (!json->is_object() || !Engine::ReadRecord(*json, tables, fileName)) {
    Engine::Log::Error("{}: the expression tables are not a record of tables; faces stay neutral", fileName);
    return std::nullopt;
  }
  if (tables.vocabulary.size() > Engine::Limits::MaxExpressionKeywords) {
    Engine::Log::Error("{}: {} keywords in the vocabulary (at most {})", fileName, tables.vocabulary.size(),
                       Engine::Limits::MaxExpressionKeywords);
    return std::nullopt;
  }
  const std::pair<const ExpressionTable*, const char*> parts[] = {{&tables.brow, "brow"},   {&tables.eyes, "eyes"},
                                                                 {&tables.mouth, "mouth"}, {&tables.blush, "blush"},
                                                                 {&tables.tears, "tears"}, {&tables.blink, "blink"}};
  // One bad part rejects all six, so a figure never mixes checked and unchecked tables.
  for (auto [table, part] : parts)
    if (!WithinLimits(*table, part, fileName)) return std::nullopt;
  return tables;
}

std::optional<ExpressionTables> ExpressionTables::Load(const Engine::Resources& resources, std::string_view path) {
  std::optional<std::string> text = resources.LoadText(path, Engine::Limits::MaxRecordFileBytes);
  if (!text) {
    Engine::Log::Error("{}: no expression tables; faces stay neutral", path);
    return std::nullopt;
  }
  return Parse(*text, path);
}

bool ExpressionTables::Knows(std::string_view keyword) const {
  return std::find(vocabulary.begin(), vocabulary.end(), keyword) != vocabulary.end();
}

std::vector<std::string> ExpressionTables::AnimationNames() const {
  std::vector<std::string> names;
  for (const ExpressionTable* table : {&brow, &eyes, &mouth, &blush, &tears, &blink}) {
    if (!table->fallback.empty()) names.push_back(table->prefix + table->fallback);
    for (const ExpressionStage& stage : table->stages)
      for (const ExpressionRow& row : stage.rows) names.push_back(table->prefix + row.animation);
  }
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring duplicates, so it depends on the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
