#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/flowchart/Value.h"

namespace Engine {

/// A parsed expression of an episode: literals (12, 1.5, true, "text" with {$var}), variables,
/// `not`, unary `-`, `* /`, `+ -` (strings join with +), comparisons `== != < <= > >=`, `and`,
/// `or`, and parentheses, in the usual precedence.
class Expression {
 public:
  struct Node;
  /// Reads `text` whole. On failure `error` says what and `errorColumn` (0-based) where.
  static std::shared_ptr<const Expression> Parse(std::string_view text, std::string& error, size_t& errorColumn);
  /// A literal constant.
  static std::shared_ptr<const Expression> Constant(Value v);

  using Lookup = std::function<const Value*(const std::string& name)>;
  /// Evaluates; a problem (unknown variable, types that do not mix, division by zero) is
  /// written to `problem` (when given) and gives false/0/"" for that part.
  Value Evaluate(const Lookup& lookup, std::string* problem = nullptr) const;

  using TypeLookup = std::function<std::optional<ValueType>(const std::string& name)>;
  /// The type the expression has with these variables, or nullopt with `error` set.
  std::optional<ValueType> TypeCheck(const TypeLookup& lookup, std::string& error) const;

  /// Variables named, including those inside {$...} of string literals.
  std::vector<std::string> Variables() const;
  /// The constant, when the expression is a single literal without interpolation.
  const Value* AsConstant() const;
  std::string source;

  std::shared_ptr<const Node> root;
};

/// Replaces every "{$name}" with the variable's text; an unknown name stays as written and is
/// reported through `problem`. Results are cut at `maxLength` bytes.
std::string Interpolate(std::string_view text, const Expression::Lookup& lookup, std::string* problem = nullptr,
                        size_t maxLength = 10000);
/// The names inside "{$...}" of a text.
std::vector<std::string> InterpolatedNames(std::string_view text);
/// A variable name: a letter or '_', then letters, digits, '_' or '.', at most 64 bytes.
bool IsIdentifier(std::string_view word);

}  // namespace Engine
