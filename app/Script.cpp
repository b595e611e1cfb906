/*
 * Turns the text of a headless script into a list of checked commands, or stops at the first bad
 * line and reports it. Each line is trimmed, split into words and matched by its first word; the
 * branch for that verb checks the arguments and fills the command's fields. Whether a word counts
 * as a number is decided in one place, which refuses quoted words, so quotes let a script writer
 * keep digits as text.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

// One word of a line with its quotes and escapes resolved. The flag is kept because a quoted "5"
// must stay text where a bare 5 would be taken as a number.
struct Word {
  std::string text;
  bool quoted = false;
};

// Dropping '\r' as well lets scripts with Windows line endings parse the same way.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

/// Splits a line into words; stops at an unquoted '#'. False on an unterminated quote.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    if (ch == '#') break;
    Word w;
    if (ch == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
        w.text += q;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      // A '#' ends a bare word as well: a#b gives the word a, and the rest is a comment. A quote
      // in the middle of a bare word is an ordinary character and does not hold blanks together.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        w.text += line[i++];
    }
    // An empty "" is pushed too and counts as an argument.
    words.push_back(std::move(w));
  }
  return true;
}

// The number a bare word stands for, or nothing unless the whole word parses: 1.5s is refused, and
// so is +5, since from_chars takes no plus sign. It does accept inf and nan, hence the finite
// test.
std::optional<double> Number(const Word& w) {
  if (w.quoted || w.text.empty()) return std::nullopt;
  double v = 0;
  const char* end = w.text.data() + w.text.size();
  auto [ptr, ec] = std::from_chars(w.text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Joins the words from `from` up to but not including `to`. Runs of blanks between words shrink to
// one space; blanks inside a quoted word survive.
std::string Join(const std::vector<Word>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += ' ';
    out += words[i].text;
  }
  return out;
}

}  // namespace

ParsedScript ParseScript(std::string_view text) {
  ParsedScript result;
  int lineNo = 0;
  size_t pos = 0;
  // The last line may lack a newline, so pos is set past the size to end the loop after it. A text
  // that ends in a newline gives one more empty line, which is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;

    std::string_view line = Trim(raw);
    std::vector<Word> words;
    std::string error;
    // Commands parsed before the bad line stay in the result, so ok() has to be asked before they
    // are used.
    auto fail = [&](std::string message) {
      result.errorLine = lineNo;
      result.errorSource = std::string(line);
      result.error = std::move(message);
      return result;
    };
    if (!SplitWords(line, words, error)) return fail(error);
    if (words.empty()) continue;

    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.source = std::string(line);
    const std::string& verb = words[0].text;
    size_t argc = words.size() - 1;

    // The text before up to `maxNumbers` trailing numbers (at least `minNumbers`), leaving one word.
    auto textThenNumbers = [&](size_t minNumbers, size_t maxNumbers, std::vector<double>& numbers) -> bool {
      size_t end = words.size();
      // Takes numbers from the end backwards, inserting each at the front to keep their written
      // order. Stopping at two words leaves the first argument as text: "until 5" looks for the
      // text 5 with the default time, while "until Level 5 10" looks for "Level 5" for at most 10
      // seconds.
      while (numbers.size() < maxNumbers && end > 2) {
        auto n = Number(words[end - 1]);
        if (!n) break;
        numbers.insert(numbers.begin(), *n);
        --end;
      }
      if (end < 2 || numbers.size() < minNumbers) return false;
      cmd.text = Join(words, 1, end);
      return true;
    };
    // Does not check the index, so callers must test argc first; the || chains below rely on that
    // order.
    auto numberAt = [&](size_t index, double& out) {
      auto n = Number(words[index]);
      if (!n) return false;
      out = *n;
      return true;
    };

    using K = ScriptCommand::Kind;
    // A wait longer than a day is a slip of the pen, not a test: it would run for hours.
    auto tooLong = [](double seconds) { return seconds > MaxScriptSeconds; };
    if (verb == "scene") {
      if (argc != 1) return fail("usage: scene NAME");
      cmd.kind = K::Scene;
      cmd.text = words[1].text;
    } else if (verb == "wait") {
      if (argc != 1 || !numberAt(1, cmd.a) || cmd.a < 0) return fail("usage: wait SECONDS (a number, 0 or more)");
      if (tooLong(cmd.a)) return fail("wait: SECONDS must be at most 86400 (a day)");
      cmd.kind = K::Wait;
    } else if (verb == "until") {
      std::vector<double> n;
      if (!textThenNumbers(0, 1, n)) return fail("usage: until TEXT [MAX_SECONDS]");
      cmd.kind = K::Until;
      cmd.a = n.empty() ? DefaultUntilSeconds : n[0];
      if (cmd.a < 0) return fail("until: MAX_SECONDS must be 0 or more");
      if (tooLong(cmd.a)) return fail("until: MAX_SECONDS must be at most 86400 (a day)");
    } else if (verb == "tap") {
      if (argc < 1) return fail("usage: tap TEXT");
      cmd.kind = K::Tap;
      cmd.text = Join(words, 1, words.size());
    } else if (verb == "tap-at") {
      if (argc != 2 || !numberAt(1, cmd.a) || !numberAt(2, cmd.b)) return fail("usage: tap-at X Y");
      cmd.kind = K::TapAt;
    } else if (verb == "drag") {
      std::vector<double> n;
      // With `drag "Card 3" 10 -20` the numbers are 10 and -20 and the time is the default.
      // Without the quotes the 3 would be taken as DX, 10 as DY and -20 as the seconds, which is
      // then refused.
      if (!textThenNumbers(2, 3, n)) return fail("usage: drag TEXT DX DY [SECONDS]");
      cmd.kind = K::Drag;
      cmd.a = n[0];
      cmd.b = n[1];
      cmd.c = n.size() > 2 ? n[2] : DefaultDragSeconds;
      if (cmd.c < 0) return fail("drag: SECONDS must be 0 or more");
      if (tooLong(cmd.c)) return fail("drag: SECONDS must be at most 86400 (a day)");
    } else if (verb == "key") {
      if (argc != 1 || words[1].text != "back") return fail("usage: key back");
      cmd.kind = K::KeyBack;
    } else if (verb == "pref") {
      if (argc < 3) return fail("usage: pref int|float|string KEY VALUE");
      const std::string& type = words[1].text;
      cmd.kind = K::Pref;
      cmd.text = words[2].text;
      // A string value may run over several words; int and float insist on exactly one by testing
      // argc below.
      cmd.value = Join(words, 3, words.size());
      if (type == "int") {
        cmd.prefType = ScriptCommand::PrefType::Int;
        // Parsed only as a check, since the command keeps the value as text. from_chars also
        // reports a number too large for an int, so that is refused as well.
        int v = 0;
        const char* end = cmd.value.data() + cmd.value.size();
        auto [ptr, ec] = std::from_chars(cmd.value.data(), end, v);
        if (argc != 3 || ec != std::errc() || ptr != end) return fail("pref int: VALUE must be a whole number");
      } else if (type == "float") {
        cmd.prefType = ScriptCommand::PrefType::Float;
        auto n = argc == 3 ? Number(words[3]) : std::nullopt;
        if (!n) return fail("pref float: VALUE must be a number");
        // Stored as a float: a number it cannot hold would be stored as something else.
        float f = 0;
        const char* end = cmd.value.data() + cmd.value.size();
        auto [ptr, ec] = std::from_chars(cmd.value.data(), end, f);
        // 1e-50 is a valid double but too small for a float. It is refused whether from_chars
        // reports the range or leaves 0, while a written 0 passes because the double is 0 too.
        if (ec != std::errc() || ptr != end || !std::isfinite(f) || (f == 0 && *n != 0)) {
          return fail("pref float: VALUE " + cmd.value + " is out of the range of a float (about 1e-38 to 3e38)");
        }
      } else if (type == "string") {
        cmd.prefType = ScriptCommand::PrefType::String;
      } else {
        return fail("usage: pref int|float|string KEY VALUE");
      }
    } else if (verb == "show") {
      if (argc != 0) return fail("usage: show");
      cmd.kind = K::Show;
    } else if (verb == "note") {
      if (argc < 1) return fail("usage: note TEXT");
      cmd.kind = K::Note;
      cmd.text = Join(words, 1, words.size());
    } else if (verb == "expect" || verb == "expect-not") {
      if (argc < 1) return fail("usage: " + verb + " TEXT");
      cmd.kind = verb == "expect" ? K::Expect : K::ExpectNot;
      cmd.text = Join(words, 1, words.size());
    } else if (verb == "screenshot") {
      if (argc < 1) return fail("usage: screenshot FILE.png");
      cmd.kind = K::Screenshot;
      cmd.text = Join(words, 1, words.size());
      // The length test refuses a bare ".png" without a name, and keeps the substr start from
      // wrapping below zero on shorter names.
      if (cmd.text.size() <= 4 || cmd.text.substr(cmd.text.size() - 4) != ".png")
        return fail("screenshot: the file name must end in \".png\"");
    } else if (verb == "ads") {
      static constexpr const char* Usage = "usage: ads UNIT fill|empty|error|close|earn";
      if (argc != 2) return fail(Usage);
      const std::string& what = words[2].text;
      // The action is checked here, so a misspelt one fails at parse time with its line number.
      if (what != "fill" && what != "empty" && what != "error" && what != "close" && what != "earn") return fail(Usage);
      cmd.kind = K::Ads;
      cmd.text = words[1].text;
      cmd.value = what;
    } else if (verb == "quit") {
      if (argc != 0) return fail("usage: quit");
      cmd.kind = K::Quit;
    } else {
      return fail("unknown command '" + verb + "'");
    }
    result.commands.push_back(std::move(cmd));
  }
  return result;
}
