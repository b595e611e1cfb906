/*
 * Converts flowchart values between types, to text and to truth. The functions switch on TypeOf,
 * which casts the variant's index, so the order of ValueType must match the order of the
 * alternatives in Value. ConvertValue takes numbers and bools through a double and leaves strings
 * apart.
 */
#include "engine/flowchart/Value.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Engine {

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Bool: return "bool";
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
  }
  return "?";
}

bool ParseTypeName(std::string_view word, ValueType& out) {
  // Compares against TypeName itself, so the two stay in step; the match is exact and
  // case-sensitive, and `out` is written only on success.
  for (ValueType t : {ValueType::Bool, ValueType::Int, ValueType::Float, ValueType::String})
    if (word == TypeName(t)) {
      out = t;
      return true;
    }
  return false;
}

Value DefaultValue(ValueType type) {
  switch (type) {
    // The type of each literal picks the variant's alternative: 0 makes an int, 0.0f a float.
    case ValueType::Bool: return false;
    case ValueType::Int: return 0;
    case ValueType::Float: return 0.0f;
    case ValueType::String: return std::string();
  }
  return 0;
}

std::string ToText(const Value& v) {
  switch (TypeOf(v)) {
    case ValueType::Bool: return std::get<bool>(v) ? "true" : "false";
    case ValueType::Int: return std::to_string(std::get<int>(v));
    // fmt writes the shortest text that reads back as the same float, so 1.5 gives "1.5", where
    // std::to_string would give "1.500000".
    case ValueType::Float: return fmt::format("{}", std::get<float>(v));
    case ValueType::String: return std::get<std::string>(v);
  }
  return {};
}

bool Truthy(const Value& v) {
  switch (TypeOf(v)) {
    case ValueType::Bool: return std::get<bool>(v);
    case ValueType::Int: return std::get<int>(v) != 0;
    case ValueType::Float: return std::get<float>(v) != 0;
    // Only emptiness counts, so the strings "false" and "0" are both true.
    case ValueType::String: return !std::get<std::string>(v).empty();
  }
  return false;
}

namespace {
int ClampToInt(double d) {
  // Casting NaN or an out-of-range double to int is undefined behaviour, so those cases are
  // settled before the cast: 3e9 gives the largest int, and -2.7 reaches the cast and gives -2.
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}
}  // namespace

bool ConvertValue(const Value& v, ValueType type, Value& out) {
  ValueType from = TypeOf(v);
  if (from == type) {
    out = v;
    return true;
  }
  if (from == ValueType::String || type == ValueType::String) return false;
  // A double holds a 32-bit int or a float exactly, so any loss comes from the target type. The
  // value is read before `out` is written, so both may be the same object.
  double d = from == ValueType::Bool ? (std::get<bool>(v) ? 1.0 : 0.0)
             : from == ValueType::Int ? static_cast<double>(std::get<int>(v))
                                      : static_cast<double>(std::get<float>(v));
  switch (type) {
    case ValueType::Bool: out = d != 0; return true;
    case ValueType::Int: out = ClampToInt(d); return true;
    case ValueType::Float: out = static_cast<float>(d); return true;
    default: return false;
  }
}

}  // namespace Engine
