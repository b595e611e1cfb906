#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/core/Math.h"

namespace Engine {
class Runtime;
}
class OffscreenRenderer;

/// Plays the game's scenes on the virtual clock, driven by a script: scripted pointer and key
/// input, checks on what is visible, screenshots. `screen:` lines and other output go to `out`;
/// failures and logs go to the log (stderr).
class HeadlessRunner {
 public:
  HeadlessRunner(const AppOptions& options, std::ostream& out);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  /// Runs every command; 0 when all pass (the game then quits as on closing), 1 at the first
  /// failing one.
  int Run(const ParsedScript& script);

  Engine::Runtime& runtime() { return *runtime_; }
  int64_t frameMicros() const { return frameMicros_; }

 private:
  /// False (with `error` set) when the command fails.
  bool Execute(const ScriptCommand& cmd, std::string& error);
  void Frame();
  /// Whole frames until at least `seconds` passed.
  void RunFor(double seconds);
  std::vector<std::string> VisibleTexts(bool readableOnly = false);
  bool AnyVisibleContains(const std::string& text);
  std::string DescribeVisible();
  /// The centre of the one tap target named `text`, or false with the candidates in `error`.
  bool TapTarget(const std::string& text, Engine::Vec2& centre, std::string& error);
  void Press(Engine::Vec2 at);
  void Release(Engine::Vec2 at);
  bool Screenshot(const std::string& file, std::string& error);

  AppOptions options_;
  std::ostream& out_;
  std::unique_ptr<Engine::Runtime> runtime_;
  std::unique_ptr<OffscreenRenderer> offscreen_;
  int64_t frameMicros_;
  bool stopped_ = false;
};

/// Reads the script (a file or "-" for standard input), runs it and returns the exit code.
int RunHeadless(const AppOptions& options);
