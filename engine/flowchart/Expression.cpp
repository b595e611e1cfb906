/*
 * Turns expression text into a tree of nodes, then computes or type-checks that tree. Parse hands
 * the text to a recursive descent parser that reads one token at a time and has one method per
 * precedence level. Evaluate and TypeCheck walk the finished tree through Eval and Check, which
 * follow the same type rules, so a change to one needs the same change in the other. Eval reports
 * a problem and carries on with a substitute value, while Check stops at its first error.
 * Variables are reached only through the caller's lookup, for name nodes and for {$name} marks in
 * text literals alike.
 */
#include "engine/flowchart/Expression.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Parse.h"

namespace Engine {

// Not and Neg keep their operand in left and leave right null; Binary uses both. The tree holds
// its nodes as const, so one parsed expression can be evaluated many times.
struct Expression::Node {
  enum class Kind { Literal, Var, Not, Neg, Binary } kind = Kind::Literal;
  Value value;
  bool interpolate = false;  // a string literal holding {$...}
  std::string name;          // Var
  std::string op;            // Binary
  std::shared_ptr<const Node> left, right;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::shared_ptr<const Node>;
// Counts parentheses, unary minus and `not` together, since each makes the parser recurse. The
// tests are `depth > MaxDepth`, so 64 nested parentheses still parse and 65 fail.
constexpr int MaxDepth = 64;

struct Token {
  enum class Kind { End, Number, String, Word, Op } kind = Kind::End;
  std::string text;
  size_t column = 0;
};

// Recursive descent parser with one token of lookahead in tok_. On entry to a grammar method tok_
// is the first token of its part; on success it is the first token after it. A nullptr means
// failure and is passed straight up.
class Parser {
 public:
  Parser(std::string_view text, std::string& error, size_t& column) : text_(text), error_(error), column_(column) {}

  // Anything left after a full expression is an error: in `1 2`, Or returns the 1 and the 2 is
  // reported.
  NodePtr ParseAll() {
    if (!Next()) return nullptr;
    NodePtr n = Or(0);
    if (!n) return nullptr;
    if (tok_.kind != Token::Kind::End) return Fail("unexpected '" + tok_.text + "'");
    return n;
  }

 private:
  // Keeps the first error only, so a later failure cannot replace the message and column closest
  // to the cause.
  NodePtr Fail(std::string message) {
    if (error_.empty()) {
      error_ = std::move(message);
      column_ = tok_.column;
    }
    return nullptr;
  }

  // Returns false only for an unclosed quote or a character that starts no token. The end of the
  // text is a successful End token, which callers recognise by its kind.
  bool Next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    tok_ = {};
    // Set before scanning, so an unclosed text is reported at its opening quote.
    tok_.column = pos_;
    if (pos_ >= text_.size()) return true;
    char c = text_[pos_];
    if (c == '"') {
      std::string s;
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"') {
        // A backslash makes the next character plain text, whatever it is: `\"` gives a quote, and
        // `\n` gives the letter n, not a line break.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
        s += text_[pos_++];
      }
      if (pos_ >= text_.size()) {
        Fail("a text in quotes has no closing quote");
        return false;
      }
      ++pos_;
      tok_.kind = Token::Kind::String;
      tok_.text = std::move(s);
      return true;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && pos_ + 1 < text_.size() &&
                                                         std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
      size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
        ++pos_;
      tok_.kind = Token::Kind::Number;
      tok_.text = std::string(text_.substr(start, pos_ - start));
      return true;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                     text_[pos_] == '.'))
        ++pos_;
      tok_.kind = Token::Kind::Word;
      tok_.text = std::string(text_.substr(start, pos_ - start));
      return true;
    }
    static constexpr std::string_view Two[] = {"==", "!=", "<=", ">="};
    // Tried before the single characters; otherwise `<=` would be read as `<` followed by a stray
    // `=`.
    for (std::string_view op : Two)
      if (text_.substr(pos_, 2) == op) {
        tok_.kind = Token::Kind::Op;
        tok_.text = std::string(op);
        pos_ += 2;
        return true;
      }
    if (std::string_view("<>+-*/()").find(c) != std::string_view::npos) {
      tok_.kind = Token::Kind::Op;
      tok_.text = std::string(1, c);
      ++pos_;
      return true;
    }
    tok_.text = std::string(1, c);
    Fail("unexpected '" + tok_.text + "'");
    return false;
  }

  bool IsOp(std::string_view op) const { return tok_.kind == Token::Kind::Op && tok_.text == op; }
  bool IsWord(std::string_view w) const { return tok_.kind == Token::Kind::Word && tok_.text == w; }

  NodePtr MakeBinary(std::string op, NodePtr l, NodePtr r) {
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Binary;
    n->op = std::move(op);
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }

  // Lowest precedence, and the entry for a whole expression or a parenthesis. The loop groups to
  // the left: `a or b or c` becomes (a or b) or c.
  NodePtr Or(int depth) {
    NodePtr l = And(depth);
    while (l && IsWord("or")) {
      if (!Next()) return nullptr;
      NodePtr r = And(depth);
      if (!r) return nullptr;
      l = MakeBinary("or", l, r);
    }
    return l;
  }
  NodePtr And(int depth) {
    NodePtr l = NotExpr(depth);
    while (l && IsWord("and")) {
      if (!Next()) return nullptr;
      NodePtr r = NotExpr(depth);
      if (!r) return nullptr;
      l = MakeBinary("and", l, r);
    }
    return l;
  }
  // Binds looser than comparisons, so `not a == b` means not (a == b). In `1 + not a` the word
  // reaches Primary, which refuses it.
  NodePtr NotExpr(int depth) {
    if (IsWord("not")) {
      if (depth > MaxDepth) return Fail("the expression nests too deeply");
      if (!Next()) return nullptr;
      NodePtr inner = NotExpr(depth + 1);
      if (!inner) return nullptr;
      auto n = std::make_shared<Node>();
      n->kind = Node::Kind::Not;
      n->left = inner;
      return n;
    }
    return Compare(depth);
  }
  // Takes at most one comparison: in `1 < x < 5` the second `<` is left over and ParseAll reports
  // it.
  NodePtr Compare(int depth) {
    NodePtr l = Sum(depth);
    if (!l) return nullptr;
    for (std::string_view op : {"==", "!=", "<", "<=", ">", ">="})
      if (IsOp(op)) {
        std::string o(op);
        if (!Next()) return nullptr;
        NodePtr r = Sum(depth);
        if (!r) return nullptr;
        return MakeBinary(o, l, r);
      }
    return l;
  }
  // Groups to the left, which subtraction needs: `10 - 4 - 3` is (10 - 4) - 3 = 3, not 9.
  NodePtr Sum(int depth) {
    NodePtr l = Product(depth);
    while (l && (IsOp("+") || IsOp("-"))) {
      std::string o = tok_.text;
      if (!Next()) return nullptr;
      NodePtr r = Product(depth);
      if (!r) return nullptr;
      l = MakeBinary(o, l, r);
    }
    return l;
  }
  NodePtr Product(int depth) {
    NodePtr l = Unary(depth);
    while (l && (IsOp("*") || IsOp("/"))) {
      std::string o = tok_.text;
      if (!Next()) return nullptr;
      NodePtr r = Unary(depth);
      if (!r) return nullptr;
      l = MakeBinary(o, l, r);
    }
    return l;
  }
  // Every path to a value passes here, so this check also bounds the parentheses that Primary
  // opens with depth + 1.
  NodePtr Unary(int depth) {
    if (depth > MaxDepth) return Fail("the expression nests too deeply");
    if (IsOp("-")) {
      if (!Next()) return nullptr;
      NodePtr inner = Unary(depth + 1);
      if (!inner) return nullptr;
      auto n = std::make_shared<Node>();
      n->kind = Node::Kind::Neg;
      n->left = inner;
      return n;
    }
    return Primary(depth);
  }
  NodePtr Primary(int depth) {
    auto n = std::make_shared<Node>();
    switch (tok_.kind) {
      case Token::Kind::End: return Fail("a value is missing");
      case Token::Kind::Number: {
        int i = 0;
        float f = 0;
        // Without a dot the text is tried as int first, and as float if that fails. So `2` is an
        // Int and `2.0` a Float, which decides how Eval divides.
        if (tok_.text.find('.') == std::string::npos && ParseWhole(tok_.text, i)) {
          n->value = i;
        } else if (ParseWhole(tok_.text, f) && std::isfinite(f)) {
          n->value = f;
        } else {
          return Fail("'" + tok_.text + "' is not a number");
        }
        break;
      }
      case Token::Kind::String:
        // Looks for the opening mark alone. A text with `{$` but no `}` is flagged too, and
        // Interpolate then copies it unchanged.
        n->interpolate = tok_.text.find("{$") != std::string::npos;
        n->value = tok_.text;
        break;
      case Token::Kind::Word:
        if (tok_.text == "true" || tok_.text == "false") {
          n->value = tok_.text == "true";
        } else if (tok_.text == "and" || tok_.text == "or" || tok_.text == "not") {
          return Fail("'" + tok_.text + "' needs a value before it");
        } else if (!IsIdentifier(tok_.text)) {
          return Fail("'" + tok_.text + "' is not a variable name");
        } else {
          n->kind = Node::Kind::Var;
          n->name = tok_.text;
        }
        break;
      case Token::Kind::Op:
        if (tok_.text == "(") {
          if (!Next()) return nullptr;
          NodePtr inner = Or(depth + 1);
          if (!inner) return nullptr;
          if (!IsOp(")")) return Fail("a ')' is missing");
          if (!Next()) return nullptr;
          return inner;
        }
        return Fail("unexpected '" + tok_.text + "'");
    }
    if (!Next()) return nullptr;
    return n;
  }

  std::string_view text_;
  std::string& error_;
  size_t& column_;
  size_t pos_ = 0;
  Token tok_;
};

bool IsNumber(ValueType t) { return t == ValueType::Int || t == ValueType::Float; }

double AsDouble(const Value& v) {
  switch (TypeOf(v)) {
    case ValueType::Bool: return std::get<bool>(v) ? 1 : 0;
    case ValueType::Int: return std::get<int>(v);
    case ValueType::Float: return std::get<float>(v);
    default: return 0;
  }
}

// Clamps to the int range, so 2147483647 + 1 stays 2147483647 instead of overflowing.
Value FromWide(int64_t w) {
  if (w > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (w < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(w);
}

void Report(std::string* problem, const std::string& text) {
  if (problem && problem->empty()) *problem = text;
}

// Computes operands first, then the node. A problem is reported and replaced by 0 or false, so
// `missing + 5` reports the unknown name and still gives 5.
Value Eval(const Node& n, const Expression::Lookup& lookup, std::string* problem) {
  switch (n.kind) {
    case Node::Kind::Literal:
      if (n.interpolate) return Interpolate(std::get<std::string>(n.value), lookup, problem);
      return n.value;
    case Node::Kind::Var: {
      const Value* v = lookup ? lookup(n.name) : nullptr;
      if (!v) {
        Report(problem, "no variable '" + n.name + "'");
        return 0;
      }
      return *v;
    }
    case Node::Kind::Not: return !Truthy(Eval(*n.left, lookup, problem));
    case Node::Kind::Neg: {
      Value v = Eval(*n.left, lookup, problem);
      // Widened first: the negative of -2147483648 does not fit an int and is clamped to
      // 2147483647.
      if (TypeOf(v) == ValueType::Int) return FromWide(-static_cast<int64_t>(std::get<int>(v)));
      if (TypeOf(v) == ValueType::Float) return -std::get<float>(v);
      Report(problem, std::string("cannot negate a ") + TypeName(TypeOf(v)));
      return 0;
    }
    case Node::Kind::Binary: break;
  }
  // The right side is evaluated only when the left has not settled the result, so its problems may
  // go unreported. The result is a Bool, not one of the operands.
  if (n.op == "and") return Truthy(Eval(*n.left, lookup, problem)) && Truthy(Eval(*n.right, lookup, problem));
  if (n.op == "or") return Truthy(Eval(*n.left, lookup, problem)) || Truthy(Eval(*n.right, lookup, problem));
  Value l = Eval(*n.left, lookup, problem);
  Value r = Eval(*n.right, lookup, problem);
  ValueType lt = TypeOf(l), rt = TypeOf(r);
  const std::string& op = n.op;
  bool cmp = op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
  if (cmp) {
    // Each pair of types is reduced to -1, 0 or 1, which the six operators then read. For bools
    // only equality is defined, and 1 just means different.
    int order = 0;
    if (lt == ValueType::String && rt == ValueType::String) {
      int c = std::get<std::string>(l).compare(std::get<std::string>(r));
      order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (lt == ValueType::Bool && rt == ValueType::Bool && (op == "==" || op == "!=")) {
      order = std::get<bool>(l) == std::get<bool>(r) ? 0 : 1;
    } else if (IsNumber(lt) && IsNumber(rt)) {
      double a = AsDouble(l), b = AsDouble(r);
      order = a < b ? -1 : a > b ? 1 : 0;
    } else {
      Report(problem, std::string("cannot compare a ") + TypeName(lt) + " with a " + TypeName(rt));
      return false;
    }
    if (op == "==") return order == 0;
    if (op == "!=") return order != 0;
    if (op == "<") return order < 0;
    if (op == "<=") return order <= 0;
    if (op == ">") return order > 0;
    return order >= 0;
  }
  if (op == "+" && lt == ValueType::String && rt == ValueType::String) {
    std::string s = std::get<std::string>(l) + std::get<std::string>(r);
    // Bounds texts that grow by repeated joining, such as a variable set to itself plus more.
    if (s.size() > 10000) s.resize(10000);
    return s;
  }
  if (!IsNumber(lt) || !IsNumber(rt)) {
    Report(problem, std::string("cannot use '") + op + "' on a " + TypeName(lt) + " and a " + TypeName(rt));
    return 0;
  }
  if (lt == ValueType::Int && rt == ValueType::Int) {
    int64_t a = std::get<int>(l), b = std::get<int>(r);
    if (op == "+") return FromWide(a + b);
    if (op == "-") return FromWide(a - b);
    if (op == "*") return FromWide(a * b);
    if (b == 0) {
      Report(problem, "division by zero");
      return 0;
    }
    // Drops the fraction toward zero: 7 / 2 is 3 and -7 / 2 is -3. Fractions need a Float on at
    // least one side.
    return FromWide(a / b);
  }
  double a = AsDouble(l), b = AsDouble(r), out = 0;
  if (op == "+") out = a + b;
  else if (op == "-") out = a - b;
  else if (op == "*") out = a * b;
  else if (b == 0) {
    Report(problem, "division by zero");
    return 0.0f;
  } else {
    out = a / b;
  }
  float f = static_cast<float>(out);
  // Tested after narrowing, since a result can be finite as a double but not as a float.
  if (!std::isfinite(f)) {
    Report(problem, "a number too large");
    return 0.0f;
  }
  return f;
}

// Finds the type without any values. Both sides of `and` and `or` are checked, although Eval may
// skip the right one, while division by zero depends on values and shows only in Eval. The lookup
// must hold a function, as it is called without a test.
std::optional<ValueType> Check(const Node& n, const Expression::TypeLookup& lookup, std::string& error) {
  switch (n.kind) {
    case Node::Kind::Literal:
      if (n.interpolate)
        for (const std::string& name : InterpolatedNames(std::get<std::string>(n.value)))
          if (!lookup(name)) {
            error = "no variable '" + name + "'";
            return std::nullopt;
          }
      return TypeOf(n.value);
    case Node::Kind::Var: {
      auto t = lookup(n.name);
      if (!t) error = "no variable '" + n.name + "'";
      return t;
    }
    case Node::Kind::Not:
      if (!Check(*n.left, lookup, error)) return std::nullopt;
      return ValueType::Bool;
    case Node::Kind::Neg: {
      auto t = Check(*n.left, lookup, error);
      if (!t) return std::nullopt;
      if (!IsNumber(*t)) {
        error = std::string("cannot negate a ") + TypeName(*t);
        return std::nullopt;
      }
      return t;
    }
    case Node::Kind::Binary: break;
  }
  auto l = Check(*n.left, lookup, error);
  if (!l) return std::nullopt;
  auto r = Check(*n.right, lookup, error);
  if (!r) return std::nullopt;
  const std::string& op = n.op;
  if (op == "and" || op == "or") return ValueType::Bool;
  if (op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=") {
    bool ok = (*l == ValueType::String && *r == ValueType::String) || (IsNumber(*l) && IsNumber(*r)) ||
              (*l == ValueType::Bool && *r == ValueType::Bool && (op == "==" || op == "!="));
    if (!ok) {
      error = std::string("cannot compare a ") + TypeName(*l) + " with a " + TypeName(*r) + " by '" + op + "'";
      return std::nullopt;
    }
    return ValueType::Bool;
  }
  if (op == "+" && *l == ValueType::String && *r == ValueType::String) return ValueType::String;
  if (!IsNumber(*l) || !IsNumber(*r)) {
    error = std::string("cannot use '") + op + "' on a " + TypeName(*l) + " and a " + TypeName(*r);
    return std::nullopt;
  }
  return *l == ValueType::Int && *r == ValueType::Int ? ValueType::Int : ValueType::Float;
}

// Walks left to right and keeps repeats: `a + b * a` gives a, b, a.
void CollectVariables(const Node& n, std::vector<std::string>& out) {
  if (n.kind == Node::Kind::Var) out.push_back(n.name);
  if (n.kind == Node::Kind::Literal && n.interpolate)
    for (auto& name : InterpolatedNames(std::get<std::string>(n.value))) out.push_back(name);
  if (n.left) CollectVariables(*n.left, out);
  if (n.right) CollectVariables(*n.right, out);
}

}  // namespace

std::shared_ptr<const Expression> Expression::Parse(std::string_view text, std::string& error, size_t& errorColumn) {
  error.clear();
  errorColumn = 0;
  Parser parser(text, error, errorColumn);
  NodePtr root = parser.ParseAll();
  if (!root) {
    if (error.empty()) error = "not an expression";
    return nullptr;
  }
  auto e = std::make_shared<Expression>();
  e->source = std::string(text);
  e->root = std::move(root);
  return e;
}

// The interpolate flag stays false, so a text holding `{$x}` is kept literally.
std::shared_ptr<const Expression> Expression::Constant(Value v) {
  auto n = std::make_shared<Node>();
  n->value = std::move(v);
  auto e = std::make_shared<Expression>();
  e->source = ToText(n->value);
  e->root = std::move(n);
  return e;
}

Value Expression::Evaluate(const Lookup& lookup, std::string* problem) const {
  return root ? Eval(*root, lookup, problem) : Value(0);
}

std::optional<ValueType> Expression::TypeCheck(const TypeLookup& lookup, std::string& error) const {
  if (!root) return std::nullopt;
  return Check(*root, lookup, error);
}

std::vector<std::string> Expression::Variables() const {
  std::vector<std::string> out;
  if (root) CollectVariables(*root, out);
  return out;
}

// The pointer leads into the tree and is valid only as long as the root node lives.
const Value* Expression::AsConstant() const {
  if (root && root->kind == Node::Kind::Literal && !root->interpolate) return &root->value;
  return nullptr;
}

// Accepts `a.b` and `_x1`; refuses `2x`, `.a` and an empty word. Reserved words pass here, so
// Primary sorts them out before calling.
bool IsIdentifier(std::string_view w) {
  if (w.empty() || w.size() > 64) return false;
  if (!std::isalpha(static_cast<unsigned char>(w[0])) && w[0] != '_') return false;
  for (char c : w)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
  return true;
}

// Must find marks the same way as Interpolate, so that Check tests the names Eval will look up. In
// `Hi {$name}!` the mark opens at 3 and closes at 9, giving 4 characters from 5. Repeats are kept,
// and an unclosed mark ends the scan.
std::vector<std::string> InterpolatedNames(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while ((pos = text.find("{$", pos)) != std::string_view::npos) {
    size_t end = text.find('}', pos + 2);
    if (end == std::string_view::npos) break;
    out.emplace_back(text.substr(pos + 2, end - pos - 2));
    pos = end + 1;
  }
  return out;
}

// Only the source text is scanned, never the output, so a value that itself holds `{$x}` is not
// expanded again.
std::string Interpolate(std::string_view text, const Expression::Lookup& lookup, std::string* problem,
                        size_t maxLength) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find("{$", pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    size_t close = text.find('}', open + 2);
    if (close == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    std::string name(text.substr(open + 2, close - open - 2));
    const Value* v = lookup ? lookup(name) : nullptr;
    if (v) {
      out += ToText(*v);
    } else {
      Report(problem, "no variable '" + name + "'");
      out.append(text.substr(open, close + 1 - open));
    }
    pos = close + 1;
    // Stops early so that many long values do not build a huge text first; the exact cut follows
    // the loop.
    if (out.size() > maxLength) break;
  }
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace Engine
