/*
 * Turns text into a JSON document and builds the log lines for input that cannot be read.
 * ParseJson converts the parser's byte count to a line and column through PositionOfOffset and
 * answers a failure with nullopt instead of an exception. JsonReader reports mistyped values
 * through ReportWrongType, which spells out the chain of MemberPath links, while JsonWriter passes
 * its floats through FloatForJson.
 */
#include "engine/json/Json.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>

#include "engine/core/Log.h"

namespace Engine {

TextPosition PositionOfOffset(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  TextPosition position;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++position.line;
      lineStart = i + 1;
    }
  }
  position.column = static_cast<int>(offset - lineStart) + 1;
  return position;
}

namespace {

// nlohmann prefixes its message with an id and its own position; keep only the reason.
std::string_view ParseErrorReason(std::string_view what) {
  size_t column = what.find("column ");
  if (column != std::string_view::npos) {
    size_t colon = what.find(": ", column);
    if (colon != std::string_view::npos) return what.substr(colon + 2);
  }
  size_t bracket = what.find("] ");
  return bracket == std::string_view::npos ? what : what.substr(bracket + 2);
}

std::string_view TypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view fileName) {
  // The parser takes a NUL for the end of the text and would ignore whatever follows it.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    TextPosition at = PositionOfOffset(text, nul);
    Log::Error("{}:{}:{}: a NUL byte, which JSON never holds (the file is padded or damaged)", fileName, at.line,
               at.column);
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // `byte` counts from 1 and names the last character read (one past the end at end of input).
    TextPosition at = PositionOfOffset(text, e.byte == 0 ? 0 : e.byte - 1);
    Log::Error("{}:{}:{}: {}", fileName, at.line, at.column, ParseErrorReason(e.what()));
  } catch (const std::exception& e) {
    // Other exceptions carry no byte position, so the file name alone is logged.
    Log::Error("{}: {}", fileName, e.what());
  }
  return std::nullopt;
}

namespace JsonDetail {

// Builds from the root down, as in "girls", "girls[2]", "girls[2].name". A nameless root adds
// nothing, which keeps a leading dot out. Parents are raw pointers and must outlive the call.
std::string MemberPath::ToString() const {
  std::string text = parent ? parent->ToString() : std::string();
  if (isIndex) {
    text += fmt::format("[{}]", index);
  } else if (!member.empty()) {
    if (!text.empty()) text += '.';
    text += member;
  }
  return text;
}

void ReportWrongType(std::string_view fileName, const MemberPath& path, std::string_view expected,
                     const nlohmann::json& actual) {
  std::string member = path.ToString();
  if (member.empty()) {
    Log::Error("{}: expected {} at the top level, got {}", fileName, expected, TypeName(actual));
  } else {
    Log::Error("{}: member '{}' should be {}, got {}; keeping its default", fileName, member, expected,
               TypeName(actual));
  }
}

// Widening 0.1f directly gives about 0.10000000149; printing the shortest text "0.1" and parsing
// that as a double gives 0.1.
double FloatForJson(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // Starts as the plain widened value, which stays the result if the text cannot be parsed.
  double out = value;
  std::from_chars(buffer, result.ptr, out);
  return out;
}

}  // namespace JsonDetail
}  // namespace Engine
