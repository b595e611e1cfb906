/*
 * Parses a JSON text into flat arrays and serves lookups on the result. A recursive descent
 * creates one node per value, keeps the indices of finished children on a stack while their
 * container is open, then moves them as one run into the child list when it closes. The child list
 * and the name list run in parallel, so a container needs just a start and a count to reach both.
 * Names without escapes are views into the caller's text, which must therefore outlive the
 * document. A failure travels back up as false, with its message and byte offset kept in the
 * parser.
 */
#include "engine/skeleton/RigJson.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Engine {

// The same index reads both lists, which works because Container appends to them in step. Array
// elements come with an empty name.
std::pair<std::string_view, const RigJson::Node&> RigJson::MemberRange::Iterator::operator*() const {
  return {doc_->names_[i_], doc_->nodes_[doc_->children_[i_]]};
}

// The caller keeps i below count_: a larger index would land in another container's run or past
// the list. Works on objects too, by member order.
const RigJson::Node& RigJson::Node::operator[](size_t i) const { return doc_->nodes_[doc_->children_[first_ + i]]; }

// A linear scan over the object's run of names, giving null when nothing matches. The pointer
// leads into nodes_, so the next Parse invalidates it.
const RigJson::Node* RigJson::Node::find(std::string_view key) const {
  // Array elements have empty names in the same list, so without this test an empty key would
  // match an array's first element.
  if (type_ != Type::Object) return nullptr;
  // Most members differ in length or first byte; compare those before the bytes.
  const std::string_view* names = doc_->names_.data();
  for (uint32_t i = first_; i < first_ + count_; ++i) {
    std::string_view n = names[i];
    if (n.size() == key.size() && (key.empty() || (n[0] == key[0] && n == key)))
      return &doc_->nodes_[doc_->children_[i]];
  }
  return nullptr;
}

// Working state of one parse. stack and nameStack always have the same length: entry i is a
// finished or still open value and its member name. Parse fills the fields by position, so their
// order matters.
struct RigJson::Parser {
  RigJson& doc;
  std::string_view text;
  size_t pos = 0;
  std::string error;
  size_t errorAt = 0;
  std::vector<uint32_t> stack;
  std::vector<std::string_view> nameStack;

  // Keeps only the first message and its offset. Returns false so that a caller can report and
  // leave in one statement.
  bool Fail(std::string message, size_t at) {
    if (error.empty()) {
      error = std::move(message);
      errorAt = at;
    }
    return false;
  }

  void Space() {
    // Most tokens follow one another directly.
    if (pos < text.size() && static_cast<unsigned char>(text[pos]) > ' ') return;
    while (pos < text.size()) {
      char c = text[pos];
      // Other control characters also stop the skip; whichever token check comes next rejects
      // them.
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
      ++pos;
    }
  }

  // Hands out an index rather than a reference, because a later push_back may move the nodes. The
  // offset is that of the value's first character, so pos must not have advanced yet.
  uint32_t NewNode(Type type) {
    Node n;
    n.doc_ = &doc;
    n.type_ = type;
    n.offset_ = static_cast<uint32_t>(pos);
    doc.nodes_.push_back(n);
    return static_cast<uint32_t>(doc.nodes_.size() - 1);
  }

  // Splits the code point into six-bit groups behind a lead byte that tells the length. For
  // example 0xe9 gives 0xc3 0xa9, and 0x20ac gives 0xe2 0x82 0xac. String turns down lone
  // surrogates before they get here.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  // Expects pos just after the 'u' and leaves it after the fourth digit, which the surrogate
  // checks in String rely on when they step back by 4.
  bool Hex4(uint32_t& out) {
    if (pos + 4 > text.size()) return Fail("a \\u escape needs four hex digits", pos);
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text[pos++];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return Fail("a \\u escape needs four hex digits", pos - 1);
      out = out * 16 + static_cast<uint32_t>(d);
    }
    return true;
  }

  // At the opening quote; leaves pos after the closing one.
  bool String(std::string_view& out) {
    size_t start = ++pos;
    // One table look per byte: the quote, the backslash and control characters end the plain run.
    static constexpr auto Stop = [] {
      std::array<bool, 256> t{};
      for (int c = 0; c < 0x20; ++c) t[c] = true;
      t['"'] = t['\\'] = true;
      return t;
    }();
    while (pos < text.size() && !Stop[static_cast<unsigned char>(text[pos])]) ++pos;
    if (pos >= text.size()) return Fail("a string is not closed", start - 1);
    if (static_cast<unsigned char>(text[pos]) < 0x20) return Fail("a control character inside a string", pos);
    if (text[pos] == '"') {
      // No escape was met, so the result is a view into the text and nothing is copied.
      out = text.substr(start, pos - start);
      ++pos;
      return true;
    }
    // The run stopped at a backslash: from here the string is decoded into a copy that starts with
    // the plain part already passed.
    std::string s(text.substr(start, pos - start));
    while (pos < text.size() && text[pos] != '"') {
      char c = text[pos];
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character inside a string", pos);
      if (c != '\\') {
        s += c;
        ++pos;
        continue;
      }
      // A backslash as the very last character leaves the loop and is reported as an unclosed
      // string below.
      if (++pos >= text.size()) break;
      char e = text[pos++];
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          // A high surrogate must be followed at once by an escaped low one; each carries ten
          // bits. For d83d de00: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
          if (cp >= 0xd800 && cp <= 0xdbff) {
            uint32_t low = 0;
            if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u')
              return Fail("a lone surrogate in a \\u escape", pos);
            pos += 2;
            if (!Hex4(low)) return false;
            if (low < 0xdc00 || low > 0xdfff) return Fail("a lone surrogate in a \\u escape", pos - 4);
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
          } else if (cp >= 0xdc00 && cp <= 0xdfff) {
            return Fail("a lone surrogate in a \\u escape", pos - 4);
          }
          AppendUtf8(s, cp);
          break;
        }
        default: return Fail("an unknown escape in a string", pos - 1);
      }
    }
    if (pos >= text.size()) return Fail("a string is not closed", start - 1);
    ++pos;
    // The view is taken after the move, from the stored string. unescaped_ must keep its elements
    // in place as it grows, or earlier views would dangle.
    doc.unescaped_.push_back(std::move(s));
    out = doc.unescaped_.back();
    return true;
  }

  // Needs pos on a '-' or a digit, as Value ensures. Fills the node's double, and for integers its
  // bits as well.
  bool Number(uint32_t index) {
    // One pass checks the form and gathers the digits: up to 19 significant digits and a small
    // power of ten give an exact integer and a correctly rounded double (both factors exact in
    // a double); the rest goes through from_chars.
    size_t start = pos;
    const char* b = text.data() + start;
    const char* end = text.data() + text.size();
    const char* p = b;
    bool negative = false, integer = true;
    if (*p == '-') {
      negative = true;
      ++p;
    }
    auto digit = [&] { return p < end && *p >= '0' && *p <= '9'; };
    if (!digit()) return Fail("a malformed number", start);
    uint64_t mantissa = 0;
    int64_t digitsSeen = 0, scale = 0;
    int exponent = 0;
    // Nothing more is read after a leading zero, so in 012 the number ends at 0 and the caller
    // then fails on the 1.
    if (*p == '0') {
      ++p;
      digitsSeen = 1;
    } else {
      for (; digit(); ++p, ++digitsSeen) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (p < end && *p == '.') {
      integer = false;
      const char* fraction = ++p;
      for (; digit(); ++p, ++digitsSeen) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
      if (p == fraction) return Fail("a malformed number", start);
      // Fraction digits went into the mantissa as if there were no point; this takes them back
      // out. 1.25e1 becomes mantissa 125, scale -2, exponent 1, so power -1.
      scale = -(p - fraction);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
      integer = false;
      ++p;
      bool minus = p < end && *p == '-';
      if (p < end && (*p == '+' || *p == '-')) ++p;
      const char* digits = p;
      // The exponent stops growing at five digits, which avoids int overflow, yet the remaining
      // digits are still consumed.
      for (; digit(); ++p)
        if (exponent < 10000) exponent = exponent * 10 + (*p - '0');
      if (p == digits) return Fail("a malformed number", start);
      if (minus) exponent = -exponent;
    }
    pos = static_cast<size_t>(p - text.data());
    const char* e = p;
    // Nineteen digits always fit in 64 bits. With more, the mantissa may have wrapped and must not
    // be used. Zeros after the point count too, which at worst picks the slower path.
    bool fast = digitsSeen <= 19;
    Node& n = doc.nodes_[index];
    n.negative_ = negative;
    static constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    int64_t power = scale + exponent;
    if (fast && integer) {
      n.bits_ = negative ? static_cast<uint64_t>(-static_cast<int64_t>(mantissa)) : mantissa;
      // Beyond int64 a negative number is no integer of ours.
      if (negative && mantissa > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) integer = false;
    }
    // Exact operands mean a single rounding. In the example above, 125 / 10 gives 12.5.
    if (fast && mantissa < (uint64_t{1} << 53) && power >= -22 && power <= 22) {
      double value = static_cast<double>(mantissa);
      value = power < 0 ? value / Pow10[-power] : value * Pow10[power];
      n.number_ = negative ? -value : value;
    } else {
      double value = 0;
      auto r = std::from_chars(b, e, value);
      if (r.ec == std::errc::result_out_of_range)
        value = exponent < 0 && !integer ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
      n.number_ = value;
      // Long integers are read again exactly. 18446744073709551615 has 20 digits and still fits
      // uint64; one more does not, so integer is cleared and only the double remains.
      if (integer && !fast) {
        if (negative) {
          int64_t v = 0;
          integer = std::from_chars(b, e, v).ec == std::errc();
          n.bits_ = static_cast<uint64_t>(v);
        } else {
          uint64_t v = 0;
          integer = std::from_chars(b, e, v).ec == std::errc();
          n.bits_ = v;
        }
      }
    }
    // A point or an exponent also clears this, so 1.0 and 1e3 are not integers. bits_ is
    // meaningful for a number only when this is set, and negative_ tells whether to read it as
    // signed.
    n.integer_ = integer;
    return true;
  }

  // Does not look past the word: in "truex" the x is left for the caller, which finds no separator
  // there and fails.
  bool Literal(std::string_view word, uint32_t index, Type type, bool value) {
    if (text.substr(pos, word.size()) != word) return Fail("an unexpected character", pos);
    pos += word.size();
    doc.nodes_[index].type_ = type;
    doc.nodes_[index].bits_ = value;
    return true;
  }

  // Checks the names of the object being closed, from base to the top. Up to 16 names are compared
  // pairwise, at most 120 comparisons without an allocation; larger objects are sorted instead.
  bool DuplicateFree(size_t base) {
    size_t n = nameStack.size() - base;
    if (n < 2) return true;
    if (n <= 16) {
      for (size_t i = base; i < nameStack.size(); ++i)
        for (size_t j = i + 1; j < nameStack.size(); ++j)
          if (nameStack[i] == nameStack[j]) return DuplicateAt(nameStack[j], j);
      return true;
    }
    std::vector<std::pair<std::string_view, size_t>> sorted;
    sorted.reserve(n);
    for (size_t i = base; i < nameStack.size(); ++i) sorted.emplace_back(nameStack[i], i);
    // Pairs sort by name and then by stack index, which brings equal names together while still
    // knowing which came later.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].first == sorted[i - 1].first) return DuplicateAt(sorted[i].first, std::max(sorted[i].second, sorted[i - 1].second));
    return true;
  }

  // Names have no node, so the offset reported is that of the repeated member's value.
  bool DuplicateAt(std::string_view name, size_t stackIndex) {
    return Fail("a second member named \"" + std::string(name) + "\"", doc.nodes_[stack[stackIndex]].offset_);
  }

  // On success leaves exactly one new entry on each stack, whatever was nested inside. The root
  // has depth 0.
  bool Value(int depth) {
    Space();
    if (pos >= text.size()) return Fail("the text ends where a value should be", pos);
    // Containers recurse through here, so this limit bounds the use of the call stack.
    if (depth > MaxDepth) return Fail("values nested too deeply", pos);
    char c = text[pos];
    uint32_t index = NewNode(Type::Null);
    stack.push_back(index);
    nameStack.emplace_back();
    switch (c) {
      case '{': return Container(index, depth, true);
      case '[': return Container(index, depth, false);
      case '"': {
        std::string_view s;
        if (!String(s)) return false;
        doc.nodes_[index].type_ = Type::String;
        doc.nodes_[index].text_ = s;
        return true;
      }
      case 't': return Literal("true", index, Type::Bool, true);
      case 'f': return Literal("false", index, Type::Bool, false);
      case 'n': return Literal("null", index, Type::Null, false);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          doc.nodes_[index].type_ = Type::Number;
          return Number(index);
        }
        return Fail("an unexpected character", pos);
    }
  }

  // The container's own entry is on the stack; its children are pushed above it and moved into
  // the document's child list when it closes.
  bool Container(uint32_t index, int depth, bool object) {
    char close = object ? '}' : ']';
    ++pos;
    // Children start here; the container's own entry sits just below.
    size_t base = stack.size();
    Space();
    // An empty container is accepted only here. After a comma the loop demands another member or
    // value, so [1,] fails.
    if (pos < text.size() && text[pos] == close) {
      ++pos;
    } else {
      while (true) {
        // Stays empty for array elements, which keeps the name list parallel to the child list.
        std::string_view name;
        if (object) {
          Space();
          if (pos >= text.size() || text[pos] != '"') return Fail("a member name (a string) was expected", pos);
          if (!String(name)) return false;
          Space();
          if (pos >= text.size() || text[pos] != ':') return Fail("a ':' was expected after a member name", pos);
          ++pos;
        }
        if (!Value(depth + 1)) return false;
        // Value pushed exactly one entry for the child at this level (its own children are gone).
        nameStack.back() = name;
        Space();
        if (pos < text.size() && text[pos] == ',') {
          ++pos;
          continue;
        }
        if (pos < text.size() && text[pos] == close) {
          ++pos;
          break;
        }
        return Fail(object ? "a ',' or '}' was expected after a member" : "a ',' or ']' was expected after an element",
                    pos);
      }
    }
    // Must run before the entries leave the stacks, since it reads names and offsets through them.
    if (object && !DuplicateFree(base)) return false;
    // The reference is taken only now: parsing the children may have moved nodes_.
    Node& n = doc.nodes_[index];
    n.type_ = object ? Type::Object : Type::Array;
    // Inner containers close first, so their runs come earlier. For {"a":[1,2],"b":3} the array's
    // run is 2,3 at 0 and the object's is 1,4 at 2, giving children_ 2,3,1,4.
    n.first_ = static_cast<uint32_t>(doc.children_.size());
    n.count_ = static_cast<uint32_t>(stack.size() - base);
    doc.children_.insert(doc.children_.end(), stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    doc.names_.insert(doc.names_.end(), nameStack.begin() + static_cast<std::ptrdiff_t>(base), nameStack.end());
    // Drops the children but keeps the container's own entry, which its parent will collect.
    stack.resize(base);
    nameStack.resize(base);
    return true;
  }
};

// Discards the previous result, so earlier nodes and views into unescaped_ become invalid. error
// and errorOffset are written only on failure.
bool RigJson::Parse(std::string_view text, std::string& error, size_t& errorOffset) {
  nodes_.clear();
  children_.clear();
  names_.clear();
  unescaped_.clear();
  // Offsets, node indices and counts are stored in 32 bits. Each value takes at least one
  // character, so this one limit covers them all.
  if (text.size() >= std::numeric_limits<uint32_t>::max()) {
    error = "the text is too long";
    errorOffset = 0;
    return false;
  }
  // A rough guess at the node count that saves reallocations; a denser text merely grows the
  // vector.
  nodes_.reserve(text.size() / 16 + 16);
  Parser p{*this, text, 0, {}, 0, {}, {}};
  bool ok = p.Value(0);
  if (ok) {
    p.Space();
    if (p.pos != text.size()) ok = p.Fail("more text after the value", p.pos);
  }
  if (!ok) {
    error = p.error;
    errorOffset = p.errorAt;
    // Half-built nodes are dropped and one default node takes their place, so root_ still refers
    // to an element.
    nodes_.clear();
    nodes_.emplace_back();
    root_ = 0;
    return false;
  }
  // Each container has removed its children, so the root's entry is the only one left.
  root_ = p.stack.front();
  return true;
}

}  // namespace Engine
