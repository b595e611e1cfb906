#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {
namespace {
Log::Sink& CurrentSink() {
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
  if (level == LogLevel::Info && !Verbose()) return;
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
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
