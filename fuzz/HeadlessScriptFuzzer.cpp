// The headless runner's script reader (app/Script.cpp, compiled in without SDL) on arbitrary text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  // NaN differs from itself, so two NaN count as equal here. The line number is left out of the
  // comparison on purpose: it changes when the commands are joined again.
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return a.kind == b.kind && a.source == b.source && a.text == b.text && same(a.a, b.a) && same(a.b, b.b) &&
         same(a.c, b.c) && a.prefType == b.prefType && a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParsedScript script = ParseScript(text);

  int lastLine = 0;
  size_t output = script.errorSource.size() + script.error.size();
  std::string sources;
  for (const ScriptCommand& c : script.commands) {
    // Starting from 0, this asks for a first line of at least 1 and at most one command per line.
    FUZZ_CHECK(c.line > lastLine);
    lastLine = c.line;
    // A line break inside a source would split it in two in the joined text below and upset the
    // second parse.
    FUZZ_CHECK(!c.source.empty() && c.source.find('\n') == std::string::npos);
    FUZZ_CHECK(std::isfinite(c.a) && std::isfinite(c.b) && std::isfinite(c.c));
    using K = ScriptCommand::Kind;
    if (c.kind == K::Wait || c.kind == K::Until) FUZZ_CHECK(c.a >= 0);
    if (c.kind == K::Drag) FUZZ_CHECK(c.c >= 0);
    output += c.source.size() + c.text.size() + c.value.size();
    sources += c.source;
    sources += '\n';
  }
  FUZZ_CHECK(output <= Fuzz::OutputBound(size));
  if (!script.ok()) {
    FUZZ_CHECK(script.errorLine > lastLine);
  } else {
    FUZZ_CHECK(script.errorLine == 0);
  }

  // Each command's line as written reads back as the same command.
  ParsedScript again = ParseScript(sources);
  FUZZ_CHECK(again.ok() && again.commands.size() == script.commands.size());
  for (size_t i = 0; i < again.commands.size(); ++i) FUZZ_CHECK(SameCommand(again.commands[i], script.commands[i]));
  return 0;
}
