#pragma once
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

/// The types of flowchart variables and of the values commands pass around.
enum class ValueType { Bool, Int, Float, String };

/// A flowchart value: bool, int, float or string.
using Value = std::variant<bool, int, float, std::string>;

inline ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index()); }
const char* TypeName(ValueType type);
/// "bool", "int", "float", "string"; false for anything else.
bool ParseTypeName(std::string_view word, ValueType& out);
/// The value of `type` a fresh variable holds (false, 0, 0.0, "").
Value DefaultValue(ValueType type);
/// How the value reads in a text: true/false, 12, 1.5, the string itself.
std::string ToText(const Value& v);
/// Truth in a condition: a bool as is, a number other than 0, a non-empty string.
bool Truthy(const Value& v);
/// `v` as `type`: numbers convert (a float to int truncates toward 0, clamped), a bool reads
/// as 0/1 and a number as bool by being non-zero; a string converts only to a string and
/// only a string converts to one. False (out untouched) otherwise.
bool ConvertValue(const Value& v, ValueType type, Value& out);

}  // namespace Engine
