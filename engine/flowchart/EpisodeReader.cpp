/*
 * Turns episode text into blocks of steps, reads tables of line texts, and writes an episode out
 * as JSON. Reader takes the text line by line: a heading opens a block, a `var` line declares a
 * variable, and other lines go to Command and then, when the first word is no command word, to
 * Say. The Step they fill passes through Append, which adds it to the open block and links the
 * branches of an `if`. Problems are collected as diagnostics and reading goes on after them,
 * except that reaching the limit on blocks or steps ends it. Block and step order matters, because
 * steps refer to each other by index within their block.
 */
#include "engine/flowchart/EpisodeReader.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/Limits.h"
#include "engine/core/Parse.h"

namespace Engine {

// Gives "ep.txt:12:5: message". Column 0 stands for the whole line and is left out, which gives
// "ep.txt:12: message".
std::string EpisodeDiagnostic::ToString() const {
  std::string out = file + ":" + std::to_string(line);
  if (column > 0) out += ":" + std::to_string(column);
  return out + ": " + message;
}

namespace {

// The result is a view into the same characters, so it lives only as long as they do. '\r' is
// stripped at the back only, where a CRLF line ending leaves it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The cast is needed because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Block, object, view, position, character and portrait names: letters, digits, '_' and '-'.
bool IsName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!IsNameChar(c)) return false;
  return true;
}

// A name that may also hold {$var} parts (block names of call and jump).
bool IsNameOrInterpolated(std::string_view s) {
  // The limit is wider than that of a plain name because the {$var} parts count as written. The
  // name they expand to is not checked here.
  if (s.empty() || s.size() > 200) return false;
  size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, 2) == "{$") {
      // For "part_{$n}" the loop walks over "part_", finds '}' at index 8, checks "n" as an
      // identifier and goes on after the brace. The search starts at '{', and the '$' after it is
      // no '}', so `close` is at least i + 2 and the length cannot wrap below zero.
      size_t close = s.find('}', i);
      if (close == std::string_view::npos || !IsIdentifier(s.substr(i + 2, close - i - 2))) return false;
      i = close + 1;
      continue;
    }
    if (!IsNameChar(s[i])) return false;
    ++i;
  }
  return true;
}

// Unlike a block name, a line id may hold '.'. It cannot hold ':' or blanks, so ReadLineTable can
// split a table line at its first ':'.
bool IsLineId(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!IsNameChar(c) && c != '.') return false;
  return true;
}

// A variable name: no '.', which belongs to enum members.
bool IsVariableName(std::string_view s) { return IsIdentifier(s) && s.find('.') == std::string_view::npos; }

// Splits on blanks; a "quoted text" is one word (quotes kept).
std::vector<std::pair<std::string_view, size_t>> Words(std::string_view s, size_t base) {
  // Each word is paired with its 0-based position, counted from `base`. Callers pass the indent as
  // `base`, so positions refer to the whole source line, and reports add 1 to them.
  std::vector<std::pair<std::string_view, size_t>> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    size_t start = i;
    bool quoted = false;
    while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
      // An escaped character inside quotes is stepped over, so the \" in "a \" b" does not end the
      // text and the whole stays one word. A quote that is not closed runs to the end of the line.
      if (s[i] == '\\' && quoted && i + 1 < s.size()) {
        i += 2;
        continue;
      }
      if (s[i] == '"') quoted = !quoted;
      ++i;
    }
    out.emplace_back(s.substr(start, i - start), base + start);
  }
  return out;
}

// "text" without its quotes and escapes; nullopt when not one quoted text.
std::optional<std::string> Unquote(std::string_view w) {
  // The size test matters for a lone quote character, which is both front and back of the word and
  // would otherwise pass as a quoted text.
  if (w.size() < 2 || w.front() != '"' || w.back() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    // The character after a backslash is taken as it is, so \" gives a quote and \n gives the
    // letter n, not a line break. The bound keeps the closing quote from being taken as the
    // escaped character.
    if (w[i] == '\\' && i + 2 < w.size()) {
      out += w[++i];
      continue;
    }
    // A bare quote inside means there is more than one quoted part, as in "a"b"c", so the word is
    // refused.
    if (w[i] == '"') return std::nullopt;
    out += w[i];
  }
  return out;
}

// Holds the state of one pass over one episode. It writes straight into the caller's result and
// keeps a reference to the limits, so both must outlive it. Nothing is reset between reads, so a
// Reader serves for one call of Read.
class Reader {
 public:
  Reader(std::string_view fileName, const EpisodeLimits& limits, EpisodeReadResult& result)
      : file_(fileName), limits_(limits), result_(result) {
    result_.episode.file = std::string(fileName);
  }

  void Read(std::string_view text) {
    if (text.size() > limits_.maxBytes) {
      Error(1, 0, "the file is larger than " + std::to_string(limits_.maxBytes) + " bytes; only the start is read");
      // The cut can fall in the middle of a line; the part left is read like any other line and
      // may give a report of its own.
      text = text.substr(0, limits_.maxBytes);
      result_.cut = true;
    }
    // A UTF-8 byte order mark is dropped, or it would count as part of the first line's first
    // word.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size() && !stopped_) {
      size_t nl = text.find('\n', pos);
      std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      ++lineNo;
      ReadLine(line, lineNo);
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
    // The last block has no heading after it to close it. This also runs after a stop, so the
    // blocks that were read keep complete `if` chains; the added ends can take the step count past
    // maxSteps.
    CloseBlock(lineNo);
    Episode& ep = result_.episode;
    if (!ep.FindVariable("Lang")) ep.variables.insert(ep.variables.begin(), {"Lang", ValueType::String, std::string("id"), 0});
    if (ep.blocks.empty() && !stopped_) Error(lineNo, 0, "the episode has no block (a heading line '== Name')");
  }

 private:
  // Columns count from 1, and 0 means the whole line. Most callers hold a 0-based position and
  // pass it plus 1.
  void Error(int line, size_t column, std::string message) {
    result_.diagnostics.push_back({file_, line, static_cast<int>(column), std::move(message)});
  }

  void ReadLine(std::string_view raw, int lineNo) {
    // The length is measured before trailing blanks and '\r' are stripped, so they count towards
    // the limit. Only this line is lost; the next one is read as usual.
    if (raw.size() > limits_.maxLineBytes) {
      Error(lineNo, 0, "the line is longer than " + std::to_string(limits_.maxLineBytes) + " bytes; skipped");
      result_.cut = true;
      return;
    }
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    // Kept for reports: `line` starts at raw[indent], so a position in `line` needs the indent
    // added to become a position in the source line.
    size_t indent = 0;
    while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
    std::string_view line = raw.substr(indent);
    if (line.empty() || line[0] == '#') return;
    // Headings are taken before the search for a tag, so a tag on a heading is not split off. It
    // stays in the name, where '#' makes IsName refuse it.
    if (line.substr(0, 2) == "==") {
      Heading(line, lineNo, indent);
      return;
    }
    // The line tag, at the end of a line of dialogue or an invoke.
    std::string lineId;
    // The last "#line:" counts, and only at the start or after a blank. "Ann: Hi #line:a1" gives
    // the id "a1" and leaves "Ann: Hi", while "x#line:a1" stays plain text. The id reaches to the
    // end of the line, so words after it make it invalid and the line is dropped.
    size_t tag = line.rfind("#line:");
    if (tag != std::string_view::npos && (tag == 0 || line[tag - 1] == ' ' || line[tag - 1] == '\t')) {
      std::string_view id = line.substr(tag + 6);
      if (!IsLineId(id)) {
        Error(lineNo, indent + tag + 1, "a line tag is '#line:' and an id of letters, digits, '_', '-' or '.'");
        return;
      }
      lineId = std::string(id);
      line = Trim(line.substr(0, tag));
    }
    auto words = Words(line, indent);
    std::string_view first = words.empty() ? std::string_view() : words[0].first;
    // `var` is handled before the check for an open block, so variables can be declared above the
    // first heading. A tag here is reported but the variable is still declared.
    if (first == "var") {
      if (!lineId.empty()) Error(lineNo, 0, "a line tag belongs to a line of dialogue or an invoke");
      Var(line, lineNo, indent);
      return;
    }
    // block_ is also null after a heading that was refused. The commands under such a heading are
    // reported here and do not slip into the block before it.
    if (!block_) {
      Error(lineNo, indent + 1, "a command before the first block heading ('== Name')");
      return;
    }
    // Checked before the step is read, so the step that would go over the limit is not added.
    // Setting stopped_ ends the loop in Read.
    if (result_.episode.StepCount() >= limits_.maxSteps) {
      Error(lineNo, 0, "more than " + std::to_string(limits_.maxSteps) + " commands; the rest is not read");
      stopped_ = true;
      result_.cut = true;
      return;
    }
    Step step;
    step.line = lineNo;
    step.lineId = lineId;
    // Command words come before dialogue and must match the whole first word. "stop: Hello" is
    // dialogue by a speaker named stop, because its first word is "stop:", whereas "stop : Hello"
    // is the command with too many words.
    bool isCommand = Command(first, words, line, lineNo, indent, step);
    if (!isCommand) {
      if (!Say(line, lineNo, indent, step)) return;
    } else if (step.line < 0) {
      return;  // reported
    }
    // Only the tag is dropped; the command itself stays in the block.
    if (!step.lineId.empty() && step.kind != StepKind::Say && step.kind != StepKind::Invoke) {
      Error(lineNo, 0, "a line tag belongs to a line of dialogue or an invoke");
      step.lineId.clear();
    }
    if (!step.lineId.empty()) {
      // emplace leaves an existing entry alone, so the first use keeps the id. The later step
      // still goes into the block, but without an id and without changing the text stored for the
      // first one.
      auto [it, added] = lineIds_.emplace(step.lineId, lineNo);
      if (!added) {
        Error(lineNo, 0, "the line id '" + step.lineId + "' is used already on line " + std::to_string(it->second));
        step.lineId.clear();
      } else if (step.kind == StepKind::Say) {
        result_.episode.lines[step.lineId] = step.text;
      } else {
        // An invoke has no text of its own, so its last string literal is used. Show("Title",
        // "Hello", 3) stores "Hello". Without a string literal the id is taken but no text is
        // stored.
        for (auto a = step.args.rbegin(); a != step.args.rend(); ++a)
          if (a->kind == InvokeArg::Kind::Literal && TypeOf(a->value) == ValueType::String) {
            result_.episode.lines[step.lineId] = std::get<std::string>(a->value);
            break;
          }
      }
    }
    Append(std::move(step), lineNo);
  }

  void Heading(std::string_view line, int lineNo, size_t indent) {
    std::string_view name = Trim(line.substr(2));
    // The closing "==" is optional: "== Intro ==" and "== Intro" both name the block Intro.
    if (name.size() >= 2 && name.substr(name.size() - 2) == "==") name = Trim(name.substr(0, name.size() - 2));
    // Must run before block_ changes, because the indexes in open_ refer to the steps of the block
    // that ends here. It also runs when the new heading turns out to be invalid.
    CloseBlock(lineNo - 1);
    if (!IsName(name)) {
      Error(lineNo, indent + 1, "a block name is letters, digits, '_' or '-' (at most 64)");
      block_ = nullptr;
      return;
    }
    Episode& ep = result_.episode;
    // The first block of a name stays. The commands under the second one are left out rather than
    // added to the first.
    if (ep.FindBlock(std::string(name)) >= 0) {
      Error(lineNo, indent + 1, "the block '" + std::string(name) + "' is there already on line " +
                                    std::to_string(ep.blocks[ep.FindBlock(std::string(name))].line));
      block_ = nullptr;
      return;
    }
    if (ep.blocks.size() >= limits_.maxBlocks) {
      Error(lineNo, 0, "more than " + std::to_string(limits_.maxBlocks) + " blocks; the rest is not read");
      stopped_ = true;
      result_.cut = true;
      block_ = nullptr;
      return;
    }
    // The size before push_back is the index the new block will get, so the two lines must stay in
    // this order.
    ep.blockIndex[std::string(name)] = static_cast<int>(ep.blocks.size());
    ep.blocks.push_back({std::string(name), lineNo, {}});
    // push_back can move the blocks in memory, which would leave an older pointer dangling. block_
    // is therefore taken anew right after each block is added.
    block_ = &ep.blocks.back();
  }

  // Closes the open ifs of the block ending before `lineNo` + 1, so that it still runs.
  void CloseBlock(int lineNo) {
    if (!block_) return;
    // Each End that is appended pops one entry, so the loop finishes, closing the innermost `if`
    // first. Two open ifs give two reports, each on the line of its own `if`, and two End steps.
    while (!open_.empty()) {
      Error(block_->steps[open_.back().first].line, 0, "this 'if' has no 'end' before the block ends");
      Step end;
      end.kind = StepKind::End;
      end.line = lineNo;
      Append(std::move(end), lineNo);
    }
  }

  // Reads one declaration and adds it to the episode, which holds variables for all blocks. Type,
  // name, duplicates and limits are checked before the value, so a faulty line gives one report
  // and, apart from `kept` over its limit, declares nothing.
  void Var(std::string_view line, int lineNo, size_t indent) {
    // var [kept] TYPE NAME = VALUE
    auto words = Words(line, indent);
    Episode& ep = result_.episode;
    // "kept" is a mark only before a type: `var bool kept` declares a variable named kept.
    bool kept = words.size() > 1 && words[1].first == "kept";
    // Removing the mark puts type and name at the same places in both forms. Only the word list
    // changes; `line` still holds the mark, so positions stay right.
    if (kept) words.erase(words.begin() + 1);
    ValueType type;
    if (words.size() < 3 || !ParseTypeName(words[1].first, type)) {
      Error(lineNo, indent + 1, "write 'var TYPE NAME = VALUE' (or 'var kept TYPE NAME = VALUE') with TYPE bool, int, float or string");
      return;
    }
    std::string name(words[2].first);
    if (!IsVariableName(name)) {
      Error(lineNo, words[2].second + 1, "'" + name + "' is not a variable name");
      return;
    }
    if (const VariableDecl* d = ep.FindVariable(name)) {
      Error(lineNo, words[2].second + 1, "the variable '" + name + "' is declared already on line " +
                                              std::to_string(d->line));
      return;
    }
    if (kept && name == "Lang") {
      Error(lineNo, words[2].second + 1, "'Lang' is the player's language; it cannot be kept");
      return;
    }
    if (kept) {
      // Going over this limit only takes the mark away. The variable is still declared, so steps
      // that use it still find it.
      size_t keptCount = 0;
      for (const VariableDecl& d : ep.variables) keptCount += d.kept ? 1 : 0;
      if (keptCount >= Limits::MaxKeptVariables) {
        Error(lineNo, 0, "more than " + std::to_string(Limits::MaxKeptVariables) +
                             " kept variables; '" + name + "' is not kept");
        kept = false;
      }
    }
    if (ep.variables.size() >= limits_.maxVariables) {
      Error(lineNo, 0, "more than " + std::to_string(limits_.maxVariables) + " variables");
      result_.cut = true;
      return;
    }
    // Used when the line has no '=': "var int n" is complete as it stands.
    Value initial = DefaultValue(type);
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      std::string error;
      size_t col = 0;
      auto e = Expression::Parse(Trim(line.substr(eq + 1)), error, col);
      const Value* c = e ? e->AsConstant() : nullptr;
      Value converted;
      // Skips the blanks after '=' so that reports point at the value itself.
      size_t valueAt = eq + 1;
      while (valueAt < line.size() && (line[valueAt] == ' ' || line[valueAt] == '\t')) ++valueAt;
      if (!c) {
        Error(lineNo, indent + valueAt + 1, "a variable starts with a plain value (a number, true/false or \"text\")");
        return;
      }
      // The rule is narrower than what conversion alone checks: a float is refused for an int
      // variable, so "var int n = 2.5" is reported, and a bool variable takes only a bool, so "var
      // bool b = 1" is reported too.
      if (!ConvertValue(*c, type, converted) ||
          (TypeOf(*c) == ValueType::Float && type == ValueType::Int) ||
          (TypeOf(*c) != ValueType::Bool && type == ValueType::Bool)) {
        Error(lineNo, indent + valueAt + 1, std::string("the value is not a ") + TypeName(type));
        return;
      }
      initial = converted;
    } else if (words.size() > 3) {
      Error(lineNo, words[3].second + 1, "write 'var TYPE NAME = VALUE'");
      return;
    }
    ep.variables.push_back({name, type, initial, lineNo, kept});
  }

  // Returns null after reporting a parse error, so callers only have to react to it. `column` is
  // where the text starts and `col` the place of the error inside it: 4 and 2 are reported as
  // column 7.
  std::shared_ptr<const Expression> Expr(std::string_view text, size_t column, int lineNo) {
    std::string error;
    size_t col = 0;
    auto e = Expression::Parse(text, error, col);
    if (!e) Error(lineNo, column + col + 1, error);
    return e;
  }

  // Seconds from a word: a number from 0 to `max`.
  bool Seconds(std::string_view w, size_t column, int lineNo, float max, float& out) {
    // `out` is written only on success, so a refused word leaves the step's value as it was. The
    // isfinite test is needed because NaN compares false with both bounds and would pass them.
    float f = 0;
    if (!ParseWhole(w, f) || !std::isfinite(f) || f < 0 || f > max) {
      Error(lineNo, column + 1, "'" + std::string(w) + "' is not a number of seconds from 0 to " +
                                    std::to_string(static_cast<int>(max)));
      return false;
    }
    out = f;
    return true;
  }

  // Reads a command line into `step`; false when the first word is no command word. A command
  // that was reported sets step.line to -1.
  bool Command(std::string_view first, const std::vector<std::pair<std::string_view, size_t>>& words,
               std::string_view line, int lineNo, size_t indent, Step& step) {
    // Returns true because the word was recognised as a command. With false, ReadLine would try
    // the line as dialogue and report it a second time. The -1 in step.line tells ReadLine to drop
    // the step.
    auto fail = [&](size_t column, std::string message) {
      Error(lineNo, column + 1, std::move(message));
      step.line = -1;
      return true;
    };
    // Takes the source text from a word to the end of the line, so an expression keeps its blanks.
    // Word positions include the indent, which `line` does not: with an indent of 2, "if a > 1"
    // has its second word at 5, and 5 - 2 = 3 gives "a > 1".
    auto rest = [&](size_t wordIndex) {
      if (wordIndex >= words.size()) return std::string_view();
      return Trim(line.substr(words[wordIndex].second - indent));
    };
    // Reports a wrong number of words through fail and then gives false. The caller returns true,
    // since the line is dealt with.
    auto count = [&](size_t n, const char* usage) {
      if (words.size() != n) return fail(indent, std::string("write '") + usage + "'"), false;
      return true;
    };
    size_t wordCol = words.empty() ? indent : words[0].second;
    if (first == "say") return fail(wordCol, "a line of dialogue is written 'Name: text' (or ': text' for narration)");
    if (first == "wait") {
      step.kind = StepKind::Wait;
      if (!count(2, "wait SECONDS")) return true;
      if (!Seconds(words[1].first, words[1].second, lineNo, limits_.maxWaitSeconds, step.seconds)) step.line = -1;
      return true;
    }
    if (first == "if" || first == "elseif") {
      step.kind = first == "if" ? StepKind::If : StepKind::ElseIf;
      std::string_view cond = rest(1);
      if (cond.empty()) return fail(wordCol, std::string("write '") + std::string(first) + " CONDITION'");
      step.expr = Expr(cond, words[1].second, lineNo);
      // Dropping the step instead would leave its `else` and `end` without an `if`, and each would
      // be reported as well.
      if (!step.expr) step.expr = Expression::Constant(false);  // keeps the if/end structure
      return true;
    }
    if (first == "else" || first == "end") {
      step.kind = first == "else" ? StepKind::Else : StepKind::End;
      if (words.size() != 1) return fail(words[1].second, "'" + std::string(first) + "' stands alone on its line");
      return true;
    }
    if (first == "set") {
      // set NAME = EXPR | set NAME += EXPR | set NAME -= EXPR
      step.kind = StepKind::Set;
      // The operator has to be a word of its own: "set n = 1" has four words, while "set n=1" has
      // two and is refused.
      if (words.size() < 4) return fail(wordCol, "write 'set NAME = VALUE' (or += / -=)");
      step.name = std::string(words[1].first);
      if (!IsVariableName(step.name)) return fail(words[1].second, "'" + step.name + "' is not a variable name");
      std::string_view op = words[2].first;
      if (op != "=" && op != "+=" && op != "-=") return fail(words[2].second, "write 'set NAME = VALUE' (or += / -=)");
      step.detail = std::string(op);
      step.expr = Expr(rest(3), words[3].second, lineNo);
      if (!step.expr) {
        step.line = -1;
      } else if (op != "=") {
        // "x += v" runs as "x = x + (v)".
        std::string error;
        size_t col = 0;
        // The brackets keep the value together. With x = 5, "set x -= 2 - 1" becomes "x - (2 - 1)"
        // and gives 4; without them it would be 5 - 2 - 1 = 2. op[0] is the '+' or '-' of the
        // operator.
        auto combined = Expression::Parse(step.name + " " + op[0] + " (" + step.expr->source + ")", error, col);
        if (combined) step.expr = combined;
      }
      return true;
    }
    if (first == "getpref") {
      // getpref NAME "KEY" [DEFAULT]
      step.kind = StepKind::GetPref;
      if (words.size() < 3) return fail(wordCol, "write 'getpref NAME \"KEY\" [DEFAULT]'");
      step.name = std::string(words[1].first);
      if (!IsVariableName(step.name)) return fail(words[1].second, "'" + step.name + "' is not a variable name");
      // Words keeps a quoted text together, so a key may contain blanks and still be a single word
      // here.
      auto key = Unquote(words[2].first);
      if (!key || key->empty()) return fail(words[2].second, "the key is a \"text in quotes\"");
      step.text = *key;
      if (words.size() > 3) {
        step.expr = Expr(rest(3), words[3].second, lineNo);
        if (!step.expr) step.line = -1;
      }
      return true;
    }
    if (first == "setpref") {
      // setpref "KEY" = EXPR
      step.kind = StepKind::SetPref;
      if (words.size() < 4 || words[2].first != "=") return fail(wordCol, "write 'setpref \"KEY\" = VALUE'");
      auto key = Unquote(words[1].first);
      if (!key || key->empty()) return fail(words[1].second, "the key is a \"text in quotes\"");
      step.text = *key;
      step.expr = Expr(rest(3), words[3].second, lineNo);
      if (!step.expr) step.line = -1;
      return true;
    }
    if (first == "call" || first == "jump") {
      step.kind = first == "call" ? StepKind::Call : StepKind::Jump;
      if (!count(2, first == "call" ? "call BLOCK" : "jump BLOCK")) return true;
      step.name = std::string(words[1].first);
      if (!IsNameOrInterpolated(step.name)) return fail(words[1].second, "'" + step.name + "' is not a block name");
      return true;
    }
    if (first == "stop") {
      step.kind = StepKind::Stop;
      // The result is not needed: on a wrong count, fail has already marked the step.
      count(1, "stop");
      return true;
    }
    if (first == "music") {
      if (words.size() >= 2 && words[1].first == "stop") {
        step.kind = StepKind::MusicStop;
        count(2, "music stop");
        return true;
      }
      step.kind = StepKind::MusicPlay;
      if (words.size() != 3 || words[1].first != "play") return fail(wordCol, "write 'music play NAME' or 'music stop'");
      step.name = std::string(words[2].first);
      if (!IsName(step.name)) return fail(words[2].second, "'" + step.name + "' is not a music name");
      return true;
    }
    // Portrait returns nothing and reports through `fail`, so the comma gives the true that says
    // the word was recognised.
    if (first == "portrait") return Portrait(words, lineNo, step, fail), true;
    if (first == "stage") {
      if (words.size() != 2 || (words[1].first != "show" && words[1].first != "hide"))
        return fail(wordCol, "write 'stage show' or 'stage hide'");
      step.kind = words[1].first == "show" ? StepKind::StageShow : StepKind::StageHide;
      return true;
    }
    if (first == "view") {
      if (words.size() < 3 || words.size() > 4 || (words[1].first != "move" && words[1].first != "fade"))
        return fail(wordCol, "write 'view move NAME [SECONDS]' or 'view fade NAME [SECONDS]'");
      step.kind = words[1].first == "move" ? StepKind::ViewMove : StepKind::ViewFade;
      step.name = std::string(words[2].first);
      if (!IsName(step.name)) return fail(words[2].second, "'" + step.name + "' is not a view name");
      if (words.size() == 4 && !Seconds(words[3].first, words[3].second, lineNo, limits_.maxTweenSeconds, step.seconds))
        step.line = -1;
      return true;
    }
    if (first == "fade") {
      step.kind = StepKind::FadeScreen;
      if (words.size() < 2 || words.size() > 3 || (words[1].first != "out" && words[1].first != "in"))
        return fail(wordCol, "write 'fade out [SECONDS]' or 'fade in [SECONDS]'");
      // The direction, "out" or "in", is kept in step.name; there is no separate step kind for
      // each.
      step.name = std::string(words[1].first);
      if (words.size() == 3 && !Seconds(words[2].first, words[2].second, lineNo, limits_.maxTweenSeconds, step.seconds))
        step.line = -1;
      return true;
    }
    if (first == "invoke") return Invoke(line, words, lineNo, indent, step, fail), true;
    if (first == "enter") {
      step.kind = StepKind::Enter;
      if (!count(2, "enter OBJECT")) return true;
      step.name = std::string(words[1].first);
      if (!IsName(step.name)) return fail(words[1].second, "'" + step.name + "' is not an object name");
      return true;
    }
    if (first == "loadscene") {
      step.kind = StepKind::LoadScene;
      if (!count(2, "loadscene SCENE")) return true;
      step.name = std::string(words[1].first);
      if (!IsName(step.name)) return fail(words[1].second, "'" + step.name + "' is not a scene name");
      return true;
    }
    if (first == "sayinput") {
      step.kind = StepKind::SayInput;
      if (words.size() != 2 || (words[1].first != "disabled" && words[1].first != "clickanywhere"))
        return fail(wordCol, "write 'sayinput disabled' or 'sayinput clickanywhere'");
      step.name = std::string(words[1].first);
      return true;
    }
    return false;
  }

  // Reads the `portrait` commands. The character goes into step.name, the position into
  // step.detail and, for `show`, the portrait into step.text. Returning without a call to `fail`
  // or a step.line of -1 means the step is good.
  template <class Fail>
  void Portrait(const std::vector<std::pair<std::string_view, size_t>>& words, int lineNo, Step& step, Fail& fail) {
    size_t col = words[0].second;
    if (words.size() < 3) {
      fail(col, "write 'portrait show|hide|dim|undim|move CHARACTER ...'");
      return;
    }
    std::string_view verb = words[1].first;
    step.name = std::string(words[2].first);
    if (!IsName(step.name)) {
      fail(words[2].second, "'" + step.name + "' is not a character name");
      return;
    }
    if (verb == "hide" || verb == "dim" || verb == "undim") {
      step.kind = verb == "hide" ? StepKind::PortraitHide : verb == "dim" ? StepKind::PortraitDim : StepKind::PortraitUndim;
      if (words.size() != 3) fail(words[3].second, "write 'portrait " + std::string(verb) + " CHARACTER'");
      return;
    }
    if (verb == "show") {
      // portrait show NAME [PORTRAIT] [at POSITION]
      step.kind = StepKind::PortraitShow;
      size_t i = 3;
      // The word "at" ends the optional part, so it cannot be a portrait name here. "portrait show
      // Ann at left" leaves the portrait empty, and "portrait show Ann happy at left" sets text to
      // happy and detail to left.
      if (i < words.size() && words[i].first != "at") step.text = std::string(words[i++].first);
      if (i < words.size()) {
        // After "at" there must be exactly one more word, which also makes reading words[i + 1]
        // valid.
        if (words[i].first != "at" || i + 2 != words.size()) {
          fail(words[i].second, "write 'portrait show CHARACTER [PORTRAIT] [at POSITION]'");
          return;
        }
        step.detail = std::string(words[i + 1].first);
      }
      if (!step.text.empty() && !IsName(step.text)) fail(words[3].second, "'" + step.text + "' is not a portrait name");
      else if (step.line >= 0 && !step.detail.empty() && !IsName(step.detail))
        fail(words.back().second, "'" + step.detail + "' is not a position name");
      return;
    }
    if (verb == "move") {
      // portrait move NAME to POSITION [SECONDS]
      step.kind = StepKind::PortraitMove;
      if (words.size() < 5 || words.size() > 6 || words[3].first != "to") {
        fail(col, "write 'portrait move CHARACTER to POSITION [SECONDS]'");
        return;
      }
      step.detail = std::string(words[4].first);
      if (!IsName(step.detail)) {
        fail(words[4].second, "'" + step.detail + "' is not a position name");
        return;
      }
      if (words.size() == 6 && !Seconds(words[5].first, words[5].second, lineNo, limits_.maxTweenSeconds, step.seconds))
        step.line = -1;
      return;
    }
    fail(words[1].second, "write 'portrait show|hide|dim|undim|move CHARACTER ...'");
  }

  // Reads the call character by character from the third word on, because arguments may hold
  // blanks and commas that Words would split in the wrong places. The object goes into step.name,
  // the component into detail and the method into text.
  template <class Fail>
  void Invoke(std::string_view line, const std::vector<std::pair<std::string_view, size_t>>& words, int lineNo,
              size_t indent, Step& step, Fail& fail) {
    // invoke OBJECT COMPONENT.METHOD(ARG, ...) [-> VARIABLE]
    (void)lineNo;
    step.kind = StepKind::Invoke;
    constexpr const char* Usage = "write 'invoke OBJECT Component.Method(ARGUMENTS) [-> VARIABLE]'";
    if (words.size() < 3) {
      fail(words[0].second, Usage);
      return;
    }
    step.name = std::string(words[1].first);
    if (!IsName(step.name)) {
      fail(words[1].second, "'" + step.name + "' is not an object name");
      return;
    }
    size_t callStart = words[2].second - indent;
    std::string_view call = line.substr(callStart);
    size_t open = call.find('(');
    size_t dot = call.find('.');
    // The first '.' has to come before the '('. In "Show(1.5)" the only dot belongs to an
    // argument, so no component is named and the line is refused.
    if (open == std::string_view::npos || dot == std::string_view::npos || dot > open) {
      fail(words[2].second, Usage);
      return;
    }
    step.detail = std::string(Trim(call.substr(0, dot)));
    step.text = std::string(Trim(call.substr(dot + 1, open - dot - 1)));
    if (!IsName(step.detail) || !IsName(step.text)) {
      fail(words[2].second, Usage);
      return;
    }
    // Arguments up to the matching ')', commas outside quotes.
    size_t i = open + 1;
    bool quoted = false;
    size_t argStart = i;
    size_t close = std::string_view::npos;
    std::vector<std::pair<std::string_view, size_t>> raw;
    for (; i < call.size(); ++i) {
      char c = call[i];
      if (quoted) {
        // Steps over the escaped character, so an escaped quote does not end the text.
        if (c == '\\') ++i;
        else if (c == '"') quoted = false;
        continue;
      }
      if (c == '"') quoted = true;
      else if (c == ',' || c == ')') {
        // Each piece is stored with its start within `call`. Commas and brackets inside quotes do
        // not split, so ("a, b", 2) gives two pieces. There is no nesting: the first ')' outside
        // quotes ends the list.
        raw.emplace_back(call.substr(argStart, i - argStart), argStart);
        argStart = i + 1;
        if (c == ')') {
          close = i;
          break;
        }
      }
    }
    if (close == std::string_view::npos) {
      fail(words[2].second, "the arguments have no closing ')'");
      return;
    }
    // Empty brackets still give one blank piece, which means no arguments. In "(1,)" there are two
    // pieces, so the blank one stays and is reported below as missing.
    if (raw.size() == 1 && Trim(raw[0].first).empty()) raw.clear();
    if (raw.size() > limits_.maxArgs) {
      fail(words[2].second, "more than " + std::to_string(limits_.maxArgs) + " arguments");
      return;
    }
    size_t base = indent + callStart;
    // The form of each piece decides its kind, and the order of the tests matters: true and false
    // come before variable names, and numbers before enum members, since "1.5" has a dot as well.
    for (auto& [text, at] : raw) {
      std::string_view a = Trim(text);
      size_t col = base + at;
      InvokeArg arg;
      arg.source = std::string(a);
      if (a.empty()) {
        fail(col, "an argument is missing");
        return;
      }
      if (a[0] == '@') {
        arg.kind = InvokeArg::Kind::ObjectRef;
        arg.name = std::string(a.substr(1));
        if (!IsName(arg.name)) {
          fail(col, "'" + arg.name + "' is not an object name");
          return;
        }
      } else if (a[0] == '"') {
        auto s = Unquote(a);
        if (!s) {
          fail(col, "the text " + std::string(a) + " is not one \"text in quotes\"");
          return;
        }
        arg.value = *s;
      } else if (a == "true" || a == "false") {
        arg.value = a == "true";
      } else if (std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '-' || a[0] == '.') {
        int n = 0;
        float f = 0;
        // "3" becomes an int and "3.0" a float. Digits without a dot that cannot be read as an int
        // are tried as a float next.
        if (a.find('.') == std::string_view::npos && ParseWhole(a, n)) arg.value = n;
        else if (ParseWhole(a, f) && std::isfinite(f)) arg.value = f;
        else {
          fail(col, "'" + std::string(a) + "' is not a number");
          return;
        }
      } else if (a.find('.') != std::string_view::npos) {
        // The split is at the first dot. A second dot ends up in the member part, where IsName
        // refuses it.
        size_t d = a.find('.');
        if (!IsName(a.substr(0, d)) || !IsName(a.substr(d + 1))) {
          fail(col, "'" + std::string(a) + "' is not an enum member (Type.Member)");
          return;
        }
        arg.kind = InvokeArg::Kind::EnumMember;
        arg.name = std::string(a);
      } else if (IsVariableName(a)) {
        arg.kind = InvokeArg::Kind::Variable;
        arg.name = std::string(a);
      } else {
        fail(col, "'" + std::string(a) + "' is not an argument (a \"text\", number, true/false, Type.Member, "
                                         "@Object or a variable)");
        return;
      }
      step.args.push_back(std::move(arg));
    }
    // Blank text after the ')' means the result is not stored. Otherwise only "-> NAME" is
    // accepted, and the blank after the arrow is optional.
    std::string_view after = Trim(call.substr(close + 1));
    if (!after.empty()) {
      if (after.substr(0, 2) != "->") {
        fail(base + close + 1, Usage);
        return;
      }
      std::string var(Trim(after.substr(2)));
      if (!IsVariableName(var)) {
        fail(base + close + 1, "'" + var + "' is not a variable name");
        return;
      }
      step.resultVariable = var;
    }
  }

  // Reads a line of dialogue and returns false once it has reported a problem. The split is at the
  // first ':', so "Ann: at 10:30" has the speaker Ann and the text "at 10:30". An empty speaker is
  // narration.
  bool Say(std::string_view line, int lineNo, size_t indent, Step& step) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      auto words = Words(line, indent);
      Error(lineNo, indent + 1, "unknown command '" + std::string(words.empty() ? line : words[0].first) +
                                    "' (a line of dialogue is written 'Name: text')");
      return false;
    }
    std::string_view who = Trim(line.substr(0, colon));
    std::string_view text = Trim(line.substr(colon + 1));
    step.kind = StepKind::Say;
    if (!who.empty()) {
      size_t paren = who.find('(');
      if (paren != std::string_view::npos) {
        if (who.back() != ')') {
          Error(lineNo, indent + 1, "write 'Name (portrait): text'");
          return false;
        }
        // Takes what stands between the brackets: "Ann (sad)" has 9 characters with '(' at 4, and
        // 9 - 4 - 2 = 3 gives "sad". The test for ')' above guarantees at least two characters
        // from '(' on, so the length cannot go below zero.
        step.detail = std::string(Trim(who.substr(paren + 1, who.size() - paren - 2)));
        who = Trim(who.substr(0, paren));
        if (!IsName(step.detail)) {
          Error(lineNo, indent + paren + 2, "'" + step.detail + "' is not a portrait name");
          return false;
        }
      }
      if (!IsName(who)) {
        auto words = Words(line, indent);
        Error(lineNo, indent + 1, "unknown command '" + std::string(words.empty() ? who : words[0].first) +
                                      "' (a speaker's name is letters, digits, '_' or '-')");
        return false;
      }
    }
    if (text.empty()) {
      Error(lineNo, indent + colon + 2, "the line of dialogue has no text");
      return false;
    }
    step.name = std::string(who);
    step.text = std::string(text);
    return true;
  }

  // Adds a step to the open block and links `if` chains: `next` leads from a branch to the
  // following one, `end` to the End step. For If 0, Say 1, Else 2, Say 3, End 4, step 0 gets next
  // 2, step 2 gets next 4, and both get end 4. block_ must not be null.
  void Append(Step step, int lineNo) {
    std::vector<Step>& steps = block_->steps;
    int index = static_cast<int>(steps.size());
    switch (step.kind) {
      case StepKind::If:
        if (open_.size() >= limits_.maxNesting) {
          Error(lineNo, 0, "'if' nests deeper than " + std::to_string(limits_.maxNesting));
          // The `if` is still opened, so that its own `end` finds it, but its condition can no
          // longer hold.
          step.expr = Expression::Constant(false);
        }
        // The step is pushed only after the switch, so `index` is the place it is about to take.
        open_.push_back({index, index});
        break;
      case StepKind::ElseIf:
      case StepKind::Else:
        // Returning early leaves the step out of the block. Checking the kind of the last branch
        // is what allows at most one `else` in a chain, placed after its `elseif` branches.
        if (open_.empty() || steps[open_.back().second].kind == StepKind::Else) {
          Error(lineNo, 0, open_.empty() ? "'" + std::string(StepWord(step.kind)) + "' without an 'if'"
                                         : "'" + std::string(StepWord(step.kind)) + "' after 'else'");
          return;
        }
        steps[open_.back().second].next = index;
        open_.back().second = index;
        break;
      case StepKind::End:
        if (open_.empty()) {
          Error(lineNo, 0, "'end' without an 'if'");
          return;
        }
        // Must come before the loop below, which follows `next` from branch to branch and needs
        // the last branch to lead to the End.
        steps[open_.back().second].next = index;
        // Every branch of the chain learns where the chain ends.
        for (int i = open_.back().first; i >= 0 && i < index;) {
          steps[i].end = index;
          i = steps[i].next;
          if (i == index) break;
        }
        open_.pop_back();
        break;
      default: break;
    }
    steps.push_back(std::move(step));
  }

  std::string file_;
  const EpisodeLimits& limits_;
  EpisodeReadResult& result_;
  // Points into result_.episode.blocks; null before the first heading and after one that was
  // refused.
  Block* block_ = nullptr;
  // Open if chains of the current block: the If's index and the chain's last branch.
  std::vector<std::pair<int, int>> open_;
  // Line on which each id was first used. Ids are unique across the whole episode, so this is not
  // cleared between blocks.
  std::unordered_map<std::string, int> lineIds_;
  bool stopped_ = false;
};

}  // namespace

// Returns whatever could be read, even when there were errors; the diagnostics and the `cut` mark
// tell the caller what was left out.
EpisodeReadResult ReadEpisode(std::string_view text, std::string_view fileName, const EpisodeLimits& limits) {
  EpisodeReadResult result;
  Reader reader(fileName, limits, result);
  reader.Read(text);
  return result;
}

// Reads "LINE_ID: text" lines, skipping blank ones and those starting with '#'. A faulty line is
// reported and left out, and the rest is still read. Entries are added to `diagnostics` and
// `lineNumbers` without clearing them first.
LineTable ReadLineTable(std::string_view text, std::string_view fileName, std::vector<EpisodeDiagnostic>& diagnostics,
                        const EpisodeLimits& limits, std::unordered_map<std::string, int>* lineNumbers) {
  LineTable table;
  std::unordered_map<std::string, int> seen;
  std::string file(fileName);
  if (text.size() > limits.maxBytes) {
    diagnostics.push_back({file, 1, 0, "the file is larger than " + std::to_string(limits.maxBytes) + " bytes"});
    text = text.substr(0, limits.maxBytes);
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    ++lineNo;
    // Moves on before the checks below, so that their `continue` cannot read the same line again.
    // One past the end stops the loop after a last line without a newline.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    if (raw.size() > limits.maxLineBytes) {
      diagnostics.push_back({file, lineNo, 0, "the line is too long; skipped"});
      continue;
    }
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t colon = line.find(':');
    std::string_view id = colon == std::string_view::npos ? line : Trim(line.substr(0, colon));
    if (colon == std::string_view::npos || !IsLineId(id)) {
      diagnostics.push_back({file, lineNo, 1, "write 'LINE_ID: text'"});
      continue;
    }
    std::string_view value = Trim(line.substr(colon + 1));
    // This comes before the id is noted in `seen`, so a later line with the same id and a text is
    // still accepted.
    if (value.empty()) {
      diagnostics.push_back({file, lineNo, static_cast<int>(colon) + 2, "the line '" + std::string(id) + "' has no text"});
      continue;
    }
    // The first line of an id wins. `seen` keeps line numbers even when the caller passes no
    // `lineNumbers`, because the report on a duplicate needs them.
    auto [it, added] = seen.emplace(std::string(id), lineNo);
    if (!added) {
      diagnostics.push_back({file, lineNo, 1, "the line id '" + std::string(id) + "' is there already on line " +
                                                  std::to_string(it->second)});
      continue;
    }
    table.emplace(std::string(id), std::string(value));
    if (lineNumbers) (*lineNumbers)[std::string(id)] = lineNo;
  }
  return table;
}

// Writes one flat array with an object for each step, in block order, so a block without steps
// does not show up. End steps that CloseBlock added are included. Variables and the links between
// branches are not written.
std::string EpisodeToJson(const Episode& episode) {
  nlohmann::json out = nlohmann::json::array();
  for (const Block& block : episode.blocks) {
    for (const Step& s : block.steps) {
      nlohmann::json j;
      j["block"] = block.name;
      j["line"] = s.line;
      j["command"] = StepWord(s.kind);
      // Optional values are left out when empty instead of being written as "".
      auto put = [&](const char* key, const std::string& v) {
        if (!v.empty()) j[key] = v;
      };
      // The same Step fields mean different things by kind: `detail` is a portrait for Say, an
      // operator for Set and a component for Invoke. A new kind needs its own case here unless
      // `name` is all it holds.
      switch (s.kind) {
        case StepKind::Say:
          put("speaker", s.name);
          put("portrait", s.detail);
          j["text"] = s.text;
          break;
        case StepKind::Set:
          j["variable"] = s.name;
          j["operator"] = s.detail;
          break;
        case StepKind::GetPref:
          j["variable"] = s.name;
          j["key"] = s.text;
          break;
        case StepKind::SetPref: j["key"] = s.text; break;
        case StepKind::PortraitShow:
          j["character"] = s.name;
          put("portrait", s.text);
          put("position", s.detail);
          break;
        case StepKind::PortraitMove:
          j["character"] = s.name;
          j["position"] = s.detail;
          break;
        case StepKind::PortraitHide:
        case StepKind::PortraitDim:
        case StepKind::PortraitUndim: j["character"] = s.name; break;
        case StepKind::Invoke: {
          j["object"] = s.name;
          j["component"] = s.detail;
          j["method"] = s.text;
          nlohmann::json args = nlohmann::json::array();
          // Uses the argument as it was written, so a text keeps its quotes and can be told from a
          // variable of the same name.
          for (const InvokeArg& a : s.args) args.push_back(a.source);
          j["args"] = args;
          put("result", s.resultVariable);
          break;
        }
        case StepKind::If:
        case StepKind::ElseIf:
        case StepKind::Else:
        case StepKind::End:
        case StepKind::Stop:
        case StepKind::MusicStop:
        case StepKind::StageShow:
        case StepKind::StageHide:
        case StepKind::Wait: break;
        default: put("name", s.name); break;
      }
      // One expression field serves several commands, so its key depends on the kind: "default"
      // for getpref, "condition" for if and elseif, and "value" for the others.
      if (s.expr) j[s.kind == StepKind::GetPref ? "default" : s.kind == StepKind::If || s.kind == StepKind::ElseIf ? "condition" : "value"] = s.expr->source;
      // A negative number means that no time was given; 0 is a real value and is written.
      if (s.seconds >= 0) j["seconds"] = s.seconds;
      put("lineId", s.lineId);
      out.push_back(std::move(j));
    }
  }
  // An episode is bytes: text that is not UTF-8 is shown with replacement characters, never thrown on.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Engine
