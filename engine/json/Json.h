#pragma once
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

/// 1-based line and column of a byte in a text.
struct TextPosition {
  int line = 1;
  int column = 1;
  constexpr bool operator==(const TextPosition&) const = default;
};

/// Line and column of the byte at `offset` (an offset past the end points just after the last byte).
TextPosition PositionOfOffset(std::string_view text, size_t offset);

/// Parses `text`. A malformed text is logged as `fileName:line:column: message` and gives nullopt.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view fileName);

namespace JsonDetail {

/// Where a member sits inside the document ("girls[2].name"); built into a string only on errors.
struct MemberPath {
  const MemberPath* parent = nullptr;
  std::string_view member;
  size_t index = 0;
  bool isIndex = false;
  std::string ToString() const;
};

/// Reports a member whose JSON value cannot be read into its field.
void ReportWrongType(std::string_view fileName, const MemberPath& path, std::string_view expected,
                     const nlohmann::json& actual);
/// Converts a float through its shortest decimal form so that 0.1f is written as 0.1.
double FloatForJson(float value);

/// Stands in for a visitor when checking whether a type declares `Fields`.
struct FieldProbe {
  template <class U> void operator()(std::string_view, U&) {}
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace JsonDetail

/// A record type: `template <class V> void Fields(V& v) { v("name", name); ... }`.
template <class T>
concept JsonRecord = requires(T& t, JsonDetail::FieldProbe& probe) {
  t.Fields(probe);
};

/// Reads a record's members by name from a JSON object. Missing members keep their values;
/// unknown members are ignored; a member of the wrong type is logged and keeps its value.
class JsonReader {
 public:
  JsonReader(const nlohmann::json& object, std::string_view fileName, const JsonDetail::MemberPath* path = nullptr)
      : object_(object), fileName_(fileName), path_(path) {}

  template <class U> void operator()(std::string_view member, U& value) {
    auto it = object_.find(member);
    if (it == object_.end()) return;
    JsonDetail::MemberPath here{path_, member};
    if (!Read(*it, value, here)) ok_ = false;
  }

  /// False when any member had the wrong type.
  bool ok() const { return ok_; }

  /// Reads `json` into `value`; on a wrong type logs, leaves `value` untouched and returns false.
  template <class U> bool Read(const nlohmann::json& json, U& value, const JsonDetail::MemberPath& path) {
    if constexpr (std::is_same_v<U, bool>) {
      if (!json.is_boolean()) return Fail(path, "a boolean", json);
      value = json.get<bool>();
      return true;
    } else if constexpr (std::is_enum_v<U>) {
      std::underlying_type_t<U> raw{};
      if (!ReadInteger(json, raw)) return Fail(path, "an integer (enum)", json);
      value = static_cast<U>(raw);
      return true;
    } else if constexpr (std::is_integral_v<U>) {
      if (!ReadInteger(json, value)) return Fail(path, "an integer in range", json);
      return true;
    } else if constexpr (std::is_floating_point_v<U>) {
      if (!json.is_number()) return Fail(path, "a number", json);
      value = json.get<U>();
      return true;
    } else if constexpr (std::is_same_v<U, std::string>) {
      if (!json.is_string()) return Fail(path, "a string", json);
      value = json.get_ref<const std::string&>();
      return true;
    } else if constexpr (JsonDetail::IsVector<U>::value) {
      if (!json.is_array()) return Fail(path, "an array", json);
      // Read into a copy so that a bad element leaves the whole list at its default.
      U items(json.size());
      bool allRead = true;
      for (size_t i = 0; i < json.size(); ++i) {
        JsonDetail::MemberPath element{&path, {}, i, true};
        if constexpr (JsonRecord<typename U::value_type>) {
          if (!json[i].is_object()) {
            allRead = Fail(element, "an object", json[i]);
            continue;
          }
          // A record element with a bad member still counts: the member keeps its default.
          Read(json[i], items[i], element);
        } else {
          typename U::value_type item{};
          if (!Read(json[i], item, element)) {
            allRead = false;
            continue;
          }
          items[i] = std::move(item);
        }
      }
      if (allRead) value = std::move(items);
      return allRead;
    } else if constexpr (std::is_same_v<U, Vec2>) {
      return ReadMembers(json, path, [&](JsonReader& r) {
        r("x", value.x);
        r("y", value.y);
      });
    } else if constexpr (std::is_same_v<U, Vec3>) {
      return ReadMembers(json, path, [&](JsonReader& r) {
        r("x", value.x);
        r("y", value.y);
        r("z", value.z);
      });
    } else if constexpr (std::is_same_v<U, Color>) {
      return ReadMembers(json, path, [&](JsonReader& r) {
        r("r", value.r);
        r("g", value.g);
        r("b", value.b);
        r("a", value.a);
      });
    } else if constexpr (JsonRecord<U>) {
      return ReadMembers(json, path, [&](JsonReader& r) { value.Fields(r); });
    } else {
      static_assert(sizeof(U) == 0, "JsonReader: unsupported field type");
    }
  }

 private:
  template <class I> static bool ReadInteger(const nlohmann::json& json, I& value) {
    if (json.is_number_unsigned()) {
      auto v = json.get<uint64_t>();
      if (!std::in_range<I>(v)) return false;
      value = static_cast<I>(v);
      return true;
    }
    if (json.is_number_integer()) {
      auto v = json.get<int64_t>();
      if (!std::in_range<I>(v)) return false;
      value = static_cast<I>(v);
      return true;
    }
    if (json.is_number_float()) {
      // Tools sometimes write 3.0 for 3; anything with a fraction is refused.
      double d = json.get<double>();
      if (!(d >= -9.2e18 && d <= 9.2e18) || static_cast<double>(static_cast<int64_t>(d)) != d) return false;
      auto v = static_cast<int64_t>(d);
      if (!std::in_range<I>(v)) return false;
      value = static_cast<I>(v);
      return true;
    }
    return false;
  }

  template <class F> bool ReadMembers(const nlohmann::json& json, const JsonDetail::MemberPath& path, F&& fields) {
    if (!json.is_object()) return Fail(path, "an object", json);
    JsonReader nested(json, fileName_, &path);
    fields(nested);
    if (!nested.ok_) ok_ = false;
    return true;
  }

  bool Fail(const JsonDetail::MemberPath& path, std::string_view expected, const nlohmann::json& actual) {
    JsonDetail::ReportWrongType(fileName_, path, expected, actual);
    ok_ = false;
    return false;
  }

  const nlohmann::json& object_;
  std::string_view fileName_;
  const JsonDetail::MemberPath* path_;
  bool ok_ = true;
};

/// Writes a record's members into a JSON object (the inverse of JsonReader).
class JsonWriter {
 public:
  template <class U> void operator()(std::string_view member, const U& value) {
    object_[std::string(member)] = Write(value);
  }

  template <class U> static nlohmann::json Write(const U& value) {
    if constexpr (std::is_same_v<U, bool> || std::is_integral_v<U> || std::is_same_v<U, std::string> ||
                  std::is_same_v<U, double>) {
      return value;
    } else if constexpr (std::is_enum_v<U>) {
      return static_cast<std::underlying_type_t<U>>(value);
    } else if constexpr (std::is_same_v<U, float>) {
      return JsonDetail::FloatForJson(value);
    } else if constexpr (JsonDetail::IsVector<U>::value) {
      nlohmann::json array = nlohmann::json::array();
      for (const auto& item : value) array.push_back(Write(item));
      return array;
    } else if constexpr (std::is_same_v<U, Vec2>) {
      return {{"x", JsonDetail::FloatForJson(value.x)}, {"y", JsonDetail::FloatForJson(value.y)}};
    } else if constexpr (std::is_same_v<U, Vec3>) {
      return {{"x", JsonDetail::FloatForJson(value.x)},
              {"y", JsonDetail::FloatForJson(value.y)},
              {"z", JsonDetail::FloatForJson(value.z)}};
    } else if constexpr (std::is_same_v<U, Color>) {
      return {{"r", JsonDetail::FloatForJson(value.r)},
              {"g", JsonDetail::FloatForJson(value.g)},
              {"b", JsonDetail::FloatForJson(value.b)},
              {"a", JsonDetail::FloatForJson(value.a)}};
    } else if constexpr (JsonRecord<U>) {
      JsonWriter writer;
      // Fields is declared non-const so one visitor serves reading and writing; writing only reads.
      const_cast<U&>(value).Fields(writer);
      return std::move(writer.object_);
    } else {
      static_assert(sizeof(U) == 0, "JsonWriter: unsupported field type");
    }
  }

  nlohmann::json Take() { return std::move(object_); }

 private:
  nlohmann::json object_ = nlohmann::json::object();
};

/// Reads `json` into `record` by member name. Returns false when `json` is not an object
/// (record untouched) or when a member had the wrong type (logged with the file and member name;
/// that member keeps its default, the others are read).
template <JsonRecord T> bool ReadRecord(const nlohmann::json& json, T& record, std::string_view fileName) {
  JsonReader reader(json, fileName);
  return reader.Read(json, record, JsonDetail::MemberPath{}) && reader.ok();
}

/// The record as a JSON object with one member per field.
template <JsonRecord T> nlohmann::json WriteRecord(const T& record) { return JsonWriter::Write(record); }

}  // namespace Engine
