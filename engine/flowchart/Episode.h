#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/flowchart/Expression.h"
#include "engine/flowchart/Value.h"

namespace Engine {

/// What a step of an episode does. The words are those a writer types (see content/README.md).
enum class StepKind {
  Say,
  Wait,
  If,
  ElseIf,
  Else,
  End,
  Set,
  GetPref,
  SetPref,
  Call,
  Jump,
  Stop,
  MusicPlay,
  MusicStop,
  PortraitShow,
  PortraitHide,
  PortraitDim,
  PortraitUndim,
  PortraitMove,
  StageShow,
  StageHide,
  ViewMove,
  ViewFade,
  FadeScreen,
  Invoke,
  Enter,
  LoadScene,
  SayInput,
};
/// The command word of a step ("say" for lines of dialogue).
const char* StepWord(StepKind kind);

/// One argument of an `invoke`.
struct InvokeArg {
  enum class Kind { Literal, Variable, EnumMember, ObjectRef } kind = Kind::Literal;
  /// Literal: the value (a string may hold {$var}).
  Value value;
  /// Variable: its name; EnumMember: "Type.Member"; ObjectRef: the object's name (after '@').
  std::string name;
  std::string source;
};

/// One command of a block, as read from its line.
struct Step {
  StepKind kind = StepKind::Stop;
  int line = 0;
  /// Say: speaker; Set/GetPref: variable; Call/Jump: block (may hold {$var}); music: name;
  /// portrait: character; view: view name; FadeScreen: "out" or "in"; Invoke: object name;
  /// Enter: object name; LoadScene: scene; SayInput: "disabled" or "clickanywhere".
  std::string name;
  /// Say: portrait; portrait show/move: position; Invoke: component type; Set: operator
  /// ("=", "+=", "-=").
  std::string detail;
  /// Say: text (with {$var}); portrait show: portrait; GetPref/SetPref: key (with {$var});
  /// Invoke: method.
  std::string text;
  /// The "#line:" tag of a Say or Invoke, empty when untagged.
  std::string lineId;
  /// If/ElseIf: condition; Set/SetPref: value; GetPref: default (may be null).
  std::shared_ptr<const Expression> expr;
  /// Wait, view, fade and portrait move: seconds (negative: the default).
  float seconds = -1;
  /// Invoke: arguments and the variable receiving the result (empty: none).
  std::vector<InvokeArg> args;
  std::string resultVariable;
  /// If/ElseIf/Else: index of the next branch or of the End; Else/ElseIf also: the End.
  int next = -1;
  int end = -1;
};

struct VariableDecl {
  std::string name;
  ValueType type = ValueType::Int;
  Value initial;
  int line = 0;
  /// Declared `var kept ...`: its value lives in the store too, so a resumed scene has it back
  /// (what a player paid for survives a Menu or a kill).
  bool kept = false;
};

struct Block {
  std::string name;
  int line = 0;
  std::vector<Step> steps;
};

/// A parsed episode: variables and blocks in file order. Immutable once read; a running
/// flowchart keeps its own state apart from it.
struct Episode {
  std::string file;
  std::vector<VariableDecl> variables;
  std::vector<Block> blocks;
  /// Index in `blocks` by name; -1 when absent.
  int FindBlock(const std::string& name) const;
  const VariableDecl* FindVariable(const std::string& name) const;
  /// Line id -> text of the language the episode is written in.
  std::unordered_map<std::string, std::string> lines;
  std::unordered_map<std::string, int> blockIndex;
  size_t StepCount() const;
};

/// Line id -> text for one language.
using LineTable = std::unordered_map<std::string, std::string>;

/// Bounds on what a reader accepts; beyond them the rest is refused with a diagnostic.
struct EpisodeLimits {
  size_t maxBytes = Limits::MaxEpisodeBytes;
  size_t maxLineBytes = Limits::MaxEpisodeLineBytes;
  size_t maxBlocks = Limits::MaxEpisodeBlocks;
  size_t maxSteps = Limits::MaxEpisodeCommands;
  size_t maxVariables = Limits::MaxEpisodeVariables;
  size_t maxNesting = Limits::MaxEpisodeIfNesting;
  size_t maxArgs = Limits::MaxInvokeArguments;
  float maxWaitSeconds = Limits::MaxEpisodeWaitSeconds;
  float maxTweenSeconds = Limits::MaxEpisodeTweenSeconds;
};

}  // namespace Engine
