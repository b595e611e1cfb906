#pragma once
#include <string>
#include <string_view>
#include <vector>

/// One line of a headless script.
struct ScriptCommand {
  enum class Kind {
    Scene, Wait, Until, Tap, TapAt, Drag, KeyBack, Pref, Show, Note, Expect, ExpectNot, Screenshot, Quit, Ads
  };
  enum class PrefType { Int, Float, String };
  Kind kind = Kind::Show;
  /// 1-based line number and the line as written (trimmed), for messages.
  int line = 0;
  std::string source;
  /// Scene name, text to find, preference key or screenshot file.
  std::string text;
  /// wait: seconds; until: max seconds; tap-at: x, y; drag: dx, dy, seconds.
  double a = 0, b = 0, c = 0;
  PrefType prefType = PrefType::Int;
  /// The preference value as written (already checked to parse as `prefType`); for `ads`, the
  /// outcome or action (fill, empty, error, close, earn).
  std::string value;
};

/// A parsed script, or the first line that does not parse.
struct ParsedScript {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;
  std::string errorSource;
  std::string error;
  bool ok() const { return error.empty(); }
};

inline constexpr double DefaultUntilSeconds = 30;
inline constexpr double DefaultDragSeconds = 0.3;
/// The longest wait, until or drag a script may ask for: a day.
inline constexpr double MaxScriptSeconds = 86400;

/// Parses a whole script. Words are split at blanks; "double quotes" keep blanks and `#` in one
/// word (with \" and \\ escapes). A TEXT argument is every word before the trailing numbers the
/// command takes, joined by single spaces; quote a text that ends in a number.
ParsedScript ParseScript(std::string_view text);
