#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"

namespace Engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log. Lines go to stderr unless a sink is installed (tests capture them).
/// Nothing in the game depends on what is logged.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view text);
  template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A> static void Warn(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
  }

  /// Outside input as a log line may show it: in double quotes, control bytes, quotes and
  /// backslashes escaped, cut after `max` bytes with the full size noted ("..." (1048576 bytes)).
  static std::string Quote(std::string_view text, size_t max = Limits::MaxLogQuoteBytes);

  /// Replaces the sink; returns the previous one. An empty sink restores stderr.
  static Sink SetSink(Sink sink);
  /// Info lines are dropped unless verbose (warnings and errors always pass).
  static void SetVerbose(bool verbose);
};

/// Installs a capturing sink for its lifetime (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return text_; }
  bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
  Log::Sink previous_;
};

}  // namespace Engine
