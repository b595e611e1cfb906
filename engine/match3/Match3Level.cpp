/*
 * Turns a level's JSON text into a checked Match3Level, or into a list of problems with their
 * positions. The parsed values carry no positions, so helpers search the raw text again for the
 * faulty member or row. After a faulty member the reader goes on with the defaults to collect
 * further problems, and a level comes out just when the list is empty. The mask, kinds and seed
 * must be read before the probe boards that are built from them; MakeBoard later builds the played
 * board from the same values.
 */
#include "engine/match3/Match3Level.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace Engine {

// Counts the thresholds reached, which is the star number because they increase: with 1000, 2000
// and 3000, a score of 2500 gives 2. A score equal to a threshold reaches it.
int Match3Level::StarsFor(int score) const {
  return static_cast<int>(std::count_if(std::begin(stars), std::end(stars), [score](int s) { return score >= s; }));
}

// SetTiles leaves the board unchanged when it refuses the rows, so Deal still starts from empty
// cells and the level's seed. Deal's result is not looked at here; ReadMatch3Level tries the same
// deal before it accepts a level without tiles.
Match3Board Match3Level::MakeBoard() const {
  Match3Board board(width, height, mask, kinds, seed);
  if (tiles.empty() || !board.SetTiles(tiles)) board.Deal();
  return board;
}

namespace {

// Where the member `"name":` starts (its quote), or npos. Level records are flat apart from the
// booster, whose members are named apart, so the first such key is the member.
size_t KeyOffset(std::string_view text, std::string_view name) {
  std::string quoted = "\"" + std::string(name) + "\"";
  // A quoted match may be a value, so it counts only when a colon follows, blanks allowed. In
  // `{"name": "moves", "moves": 20}` the match at offset 9 is followed by a comma and passed over,
  // and 18 is returned.
  for (size_t at = text.find(quoted); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
    size_t after = at + quoted.size();
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' || text[after] == '\n'))
      ++after;
    if (after < text.size() && text[after] == ':') return at;
  }
  return std::string_view::npos;
}

// The opening quote of the `index`-th string of the array under `name`, or npos.
size_t ArrayStringOffset(std::string_view text, std::string_view name, size_t index) {
  size_t at = KeyOffset(text, name);
  if (at == std::string_view::npos) return at;
  at = text.find('[', at);
  size_t seen = 0;
  // Without a '[' the loop starts at the end of the text, so npos is returned.
  for (size_t i = at == std::string_view::npos ? text.size() : at + 1; i < text.size(); ++i) {
    if (text[i] == ']') break;
    if (text[i] != '"') continue;
    if (seen++ == index) return i;
    // Skips the string's content, so that a bracket or an escaped quote inside it ends nothing.
    // `i` stops on the closing quote and the outer loop steps past it.
    for (++i; i < text.size() && text[i] != '"'; ++i)
      if (text[i] == '\\') ++i;
  }
  return std::string_view::npos;
}

// Gathers problems while the reader works through the members. It holds a view of the text, not a
// copy, so the text must outlive it. Int and Text leave `value` untouched when a check fails,
// which lets the reader carry on.
class Checker {
 public:
  explicit Checker(std::string_view text) : text_(text) {}

  // An offset of npos, from a key or row that was not found, gives a default TextPosition.
  void At(size_t offset, std::string message) {
    TextPosition p = offset == std::string_view::npos ? TextPosition{} : PositionOfOffset(text_, offset);
    problems.push_back({p.line, p.column, std::move(message)});
  }
  void AtKey(std::string_view member, std::string message) { At(KeyOffset(text_, member), std::move(message)); }

  // An integer member within [min, max]; absent keeps `value` unless `required`.
  template <class I>
  void Int(const nlohmann::json& object, std::string_view member, I& value, int64_t min, int64_t max, bool required) {
    auto it = object.find(member);
    if (it == object.end()) {
      if (required) At(0, "the level has no \"" + std::string(member) + "\"");
      return;
    }
    // Refuses 5.0 as well as 5.5: the parser stores a number with a decimal point as floating.
    if (!it->is_number_integer() && !it->is_number_unsigned()) {
      AtKey(member, "\"" + std::string(member) + "\" must be a whole number");
      return;
    }
    // The parser stores a whole number without a minus as unsigned. It is compared as uint64_t
    // because 18446744073709551615 read as int64_t would be -1. The cast of `max` needs `max` to
    // be zero or more.
    bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(max)
                                            : it->get<int64_t>() >= min && it->get<int64_t>() <= max;
    // The unsigned branch above tests `max` alone, so `min` is tested here: 0 for `moves` passes
    // the upper bound and is caught by 0 < 1.
    if (!inRange || (it->is_number_unsigned() && min > 0 && it->get<uint64_t>() < static_cast<uint64_t>(min))) {
      AtKey(member, "\"" + std::string(member) + "\" must be from " + std::to_string(min) + " to " + std::to_string(max));
      return;
    }
    value = static_cast<I>(it->is_number_unsigned() ? static_cast<int64_t>(it->get<uint64_t>()) : it->get<int64_t>());
  }

  void Text(const nlohmann::json& object, std::string_view member, std::string& value) {
    auto it = object.find(member);
    if (it == object.end()) return;
    if (!it->is_string()) return AtKey(member, "\"" + std::string(member) + "\" must be a text");
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > Limits::MaxMatch3TextBytes)
      return AtKey(member, "\"" + std::string(member) + "\" is longer than " +
                               std::to_string(Limits::MaxMatch3TextBytes) + " bytes");
    value = s;
  }

  // Rows of equal length under `member`: 1 to 9 of them, 1 to 9 long, of the characters allowed.
  bool Rows(const nlohmann::json& object, std::string_view member, std::vector<std::string>& rows,
            std::string_view allowed, std::string_view what) {
    auto it = object.find(member);
    // Absent gives false without a problem; the caller decides whether the member is needed and
    // reports it.
    if (it == object.end()) return false;
    if (!it->is_array() || it->empty()) {
      AtKey(member, "\"" + std::string(member) + "\" must be a list of rows (texts)");
      return false;
    }
    if (it->size() > static_cast<size_t>(Limits::MaxMatch3Side)) {
      AtKey(member, "\"" + std::string(member) + "\" has " + std::to_string(it->size()) + " rows; at most " +
                        std::to_string(Limits::MaxMatch3Side));
      return false;
    }
    bool ok = true;
    for (size_t y = 0; y < it->size(); ++y) {
      size_t at = ArrayStringOffset(text_, member, y);
      const nlohmann::json& row = (*it)[y];
      if (!row.is_string()) {
        At(KeyOffset(text_, member), "row " + std::to_string(y + 1) + " of \"" + std::string(member) + "\" must be a text");
        ok = false;
        continue;
      }
      const auto& s = row.get_ref<const std::string&>();
      if (s.empty() || s.size() > static_cast<size_t>(Limits::MaxMatch3Side)) {
        At(at, "a row must be 1 to " + std::to_string(Limits::MaxMatch3Side) + " cells long");
        ok = false;
        continue;
      }
      // The first row stored in `rows` sets the length. A row of another length is reported, then
      // still checked for its characters.
      if (!rows.empty() && s.size() != rows.front().size()) {
        At(at, "every row must be as long as the first (" + std::to_string(rows.front().size()) + ")");
        ok = false;
      }
      size_t bad = s.find_first_not_of(allowed);
      if (bad != std::string::npos) {
        // `at` is the opening quote, so the row's text begins one further: a quote at 40 and a bad
        // character at index 2 give offset 43.
        At(at == std::string_view::npos ? at : at + 1 + bad, std::string(what));
        ok = false;
      }
      rows.push_back(s);
    }
    return ok;
  }

  std::vector<Match3Problem> problems;

 private:
  std::string_view text_;
};

}  // namespace

Match3LevelRead ReadMatch3Level(std::string_view text) {
  Match3LevelRead out;
  Checker check(text);
  // Tested before parsing, so an oversized text costs no parse.
  if (text.size() > Limits::MaxMatch3LevelBytes) {
    check.At(0, "the file is " + std::to_string(text.size()) + " bytes; a level may have at most " +
                    std::to_string(Limits::MaxMatch3LevelBytes));
    out.problems = std::move(check.problems);
    return out;
  }
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's byte is one past the offending one.
    check.At(e.byte > 0 ? e.byte - 1 : 0, "not valid JSON");
    out.problems = std::move(check.problems);
    return out;
  } catch (const nlohmann::json::exception&) {
    // A number too large for a double ("1e999") stops the parser without a position.
    check.At(0, "not valid JSON (a number out of range)");
    out.problems = std::move(check.problems);
    return out;
  }
  if (!json.is_object()) {
    check.At(0, "a level is a JSON object");
    out.problems = std::move(check.problems);
    return out;
  }

  Match3Level level;
  check.Text(json, "name", level.name);
  std::vector<std::string> board;
  if (!json.contains("board")) check.At(0, "the level has no \"board\"");
  if (check.Rows(json, "board", board, "X.", "a board cell is 'X' (a cell) or '.' (a hole)")) {
    // Rows returned true, so there is at least one row and the lengths agree. `["X.X", "XXX"]`
    // gives height 2, width 3 and a first mask row of true, false, true.
    level.height = static_cast<int>(board.size());
    level.width = static_cast<int>(board.front().size());
    for (const std::string& row : board) {
      std::vector<bool> cells;
      for (char c : row) cells.push_back(c == 'X');
      level.mask.push_back(std::move(cells));
    }
  }
  check.Int(json, "kinds", level.kinds, Limits::MinMatch3Kinds, Limits::MaxMatch3Kinds, true);
  check.Int(json, "moves", level.moves, 1, Limits::MaxMatch3Moves, true);
  check.Int(json, "target", level.target, 1, Limits::MaxMatch3Score, true);
  check.Int(json, "scorePerTile", level.scorePerTile, 1, Limits::MaxMatch3ScorePerTile, false);
  // The upper bound is the score limit divided by the move limit, so the bonus for a full count of
  // moves cannot pass the score limit by itself.
  check.Int(json, "bonusPerMove", level.bonusPerMove, 0, Limits::MaxMatch3Score / Limits::MaxMatch3Moves, false);
  check.Int(json, "continueMoves", level.continueMoves, 1, Limits::MaxMatch3ContinueMoves, false);
  check.Int(json, "seed", level.seed, 0, std::numeric_limits<uint32_t>::max(), false);
  check.Text(json, "music", level.music);

  if (auto it = json.find("stars"); it == json.end()) {
    check.At(0, "the level has no \"stars\"");
  } else if (!it->is_array() || it->size() != 3 ||
             !std::all_of(it->begin(), it->end(), [](const nlohmann::json& j) { return j.is_number_integer(); })) {
    check.AtKey("stars", "\"stars\" must be three whole numbers: the scores of one, two and three stars");
  } else {
    for (size_t i = 0; i < 3; ++i) {
      // An unsigned number beyond int64_t turns negative here and is refused by `s < 1`.
      auto s = (*it)[i].get<int64_t>();
      if (s < 1 || s > Limits::MaxMatch3Score) {
        check.AtKey("stars", "a star's score must be from 1 to " + std::to_string(Limits::MaxMatch3Score));
        break;
      }
      level.stars[i] = static_cast<int>(s);
    }
    // Equal scores are refused too, as one score would then bring two stars at once.
    if (!(level.stars[0] < level.stars[1] && level.stars[1] < level.stars[2]))
      check.AtKey("stars", "the star scores must increase (one star < two stars < three stars)");
  }

  if (auto it = json.find("booster"); it != json.end()) {
    if (!it->is_object()) {
      check.AtKey("booster", "\"booster\" must be an object with a \"price\"");
    } else {
      Match3Booster booster;
      check.Text(*it, "name", booster.name);
      check.Int(*it, "price", booster.price, 1, Limits::MaxMatch3BoosterPrice, true);
      level.booster = booster;
    }
  }

  std::vector<std::string> tiles;
  if (json.contains("tiles") && !level.mask.empty() &&
      check.Rows(json, "tiles", tiles, ".012345", "a tile is a kind's digit (0 to 5), '.' on a hole")) {
    // Tries the tiles on a throwaway board. Fit comes first because the run and move tests need a
    // filled board, and the first failure is the one reported.
    Match3Board probe(level.width, level.height, level.mask, level.kinds, level.seed);
    if (!probe.SetTiles(tiles))
      check.AtKey("tiles", "\"tiles\" must fill the board: one digit below \"kinds\" per cell, '.' on every hole");
    else if (probe.HasRun())
      check.AtKey("tiles", "the starting tiles hold a run of three");
    else if (!probe.HasMove())
      check.AtKey("tiles", "no move can be made on the starting tiles");
    else
      level.tiles = tiles;
  } else if (!level.mask.empty() && check.problems.empty()) {
    // Reached without tiles and with no problem so far, so `kinds` and `seed` are the record's own
    // or their proper defaults, not leftovers of a failed check. Deal gets the very values
    // MakeBoard will use, so its success holds for the played board.
    Match3Board probe(level.width, level.height, level.mask, level.kinds, level.seed);
    if (!probe.Deal()) check.AtKey("board", "no move can be made on this board (too few cells in a line)");
  }

  out.problems = std::move(check.problems);
  if (out.problems.empty()) out.level = std::move(level);
  return out;
}

std::optional<Match3Level> ReadMatch3Level(std::string_view text, std::string_view fileName) {
  Match3LevelRead read = ReadMatch3Level(text);
  for (const Match3Problem& p : read.problems) Log::Error("{}:{}:{}: {}", fileName, p.line, p.column, p.message);
  if (!read.level) Log::Error("{}: level refused", fileName);
  // `read.level` is a member, which a plain `return` would copy; the move spares copying its
  // vectors and strings.
  return std::move(read.level);
}

}  // namespace Engine
