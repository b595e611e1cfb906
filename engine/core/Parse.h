#pragma once
#include <charconv>
#include <string_view>

namespace Engine {

/// True when the whole of `text` is one number of type T (no blanks, no trailing characters);
/// `out` is then set. Empty text is no number.
template <class T> bool ParseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace Engine
