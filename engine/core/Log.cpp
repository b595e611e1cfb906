/*
 * Sends each line to the installed sink or, without one, to stderr with a level tag. LogCapture
 * swaps its own sink in and puts the previous one back, so nested captures must end in reverse
 * order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {
namespace {
Log::Sink& CurrentSink() {
  // A function-local static is built on first use, so logging works during static initialisation
  // too.
  static Log::Sink sink;
  return sink;
}
bool& Verbose() {
  static bool verbose = true;
  return verbose;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (auto& sink = CurrentSink()) {
    sink(level, text);
    return;
  }
  // Tested after the sink, which therefore receives Info lines even when not verbose.
  if (level == LogLevel::Info && !Verbose()) return;
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

std::string Log::Quote(std::string_view text, size_t max) {
  const size_t shown = Limits::CutToBytes(text, max).size();
  std::string out = "\"";
  for (char c : text.substr(0, shown)) {
    // Where char is signed, UTF-8 bytes are negative and would pass for control bytes; a newline
    // comes out as \x0A.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += fmt::format("\\x{:02X}", byte);
    } else {
      out += c;
    }
  }
  out += '"';
  if (shown < text.size()) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

void Log::SetVerbose(bool verbose) { Verbose() = verbose; }

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view t) {
    if (level == LogLevel::Error) text_ += "error: ";
    if (level == LogLevel::Warning) text_ += "warning: ";
    text_ += t;
    text_ += '\n';
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

}  // namespace Engine
