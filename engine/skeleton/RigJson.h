#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// A read-only JSON tree for rig files. Rigs are the largest documents the game reads (near a
/// megabyte), and a general DOM of maps and strings made loading them several times slower than
/// reading them: this one keeps nodes in one array, strings as views of the text (only escaped
/// ones are copied), members in file order, and each value's byte offset for error positions.
/// Duplicate member names and nesting deeper than MaxDepth are syntax errors.
class RigJson {
 public:
  static constexpr int MaxDepth = 64;
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

  class Node;
  /// Members of an object as (name, value) pairs, in file order.
  class MemberRange {
   public:
    class Iterator {
     public:
      Iterator(const RigJson* doc, uint32_t i) : doc_(doc), i_(i) {}
      std::pair<std::string_view, const Node&> operator*() const;
      Iterator& operator++() {
        ++i_;
        return *this;
      }
      bool operator!=(const Iterator& o) const { return i_ != o.i_; }

     private:
      const RigJson* doc_;
      uint32_t i_;
    };
    MemberRange(const RigJson* doc, uint32_t first, uint32_t count) : doc_(doc), first_(first), count_(count) {}
    Iterator begin() const { return {doc_, first_}; }
    Iterator end() const { return {doc_, first_ + count_}; }

   private:
    const RigJson* doc_;
    uint32_t first_, count_;
  };

  class Node {
   public:
    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Bool; }
    bool is_number() const { return type_ == Type::Number; }
    /// A number written without fraction or exponent that fits 64 bits.
    bool is_number_integer() const { return type_ == Type::Number && integer_; }
    bool is_number_unsigned() const { return is_number_integer() && !negative_; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }

    double number() const { return number_; }
    int64_t integer() const { return static_cast<int64_t>(bits_); }
    uint64_t unsignedInteger() const { return bits_; }
    bool boolean() const { return bits_ != 0; }
    std::string_view str() const { return text_; }
    bool operator==(std::string_view s) const { return type_ == Type::String && text_ == s; }

    /// Array elements or object members.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Node& operator[](size_t i) const;
    /// Null when the object has no such member (or this is not an object).
    const Node* find(std::string_view key) const;
    MemberRange items() const { return {doc_, first_, type_ == Type::Object ? count_ : 0}; }
    /// Byte offset of the value in the text.
    size_t offset() const { return offset_; }

   private:
    friend class RigJson;
    const RigJson* doc_ = nullptr;
    Type type_ = Type::Null;
    bool integer_ = false, negative_ = false;
    uint32_t offset_ = 0;
    uint32_t first_ = 0, count_ = 0;
    double number_ = 0;
    uint64_t bits_ = 0;
    std::string_view text_;
  };

  RigJson() = default;
  RigJson(const RigJson&) = delete;
  RigJson& operator=(const RigJson&) = delete;

  /// Parses `text` (which must outlive the tree). On a syntax error returns false with the
  /// reason and its byte offset.
  bool Parse(std::string_view text, std::string& error, size_t& errorOffset);
  const Node& root() const { return nodes_[root_]; }

 private:
  struct Parser;
  std::vector<Node> nodes_;
  // Children of containers, contiguous per container: node indices and, for objects, names.
  std::vector<uint32_t> children_;
  std::vector<std::string_view> names_;
  std::deque<std::string> unescaped_;
  uint32_t root_ = 0;
};

}  // namespace Engine
