#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Limits.h"
#include "engine/flowchart/Episode.h"
#include "engine/flowchart/Value.h"

namespace Engine {

class MethodRegistry;
class SayDialog;
class Stage;
class StoryCamera;
class StoryMusic;

/// Runs an episode's blocks. The episode is content and never changes; the flowchart's own
/// state (variables, the blocks running and where each is) lives here.
///
/// - The start block runs on the first frame after the flowchart's `Start` (so every other
///   component of the scene has started).
/// - Steps run in a loop, never by recursion: a step that continues while it is entered
///   (`set`, `if`, an `invoke`, a command that continues in its `OnEnter`) lets the next one
///   run in the same frame, up to `maxStepsPerFrame` steps a frame (an endless loop is logged
///   and spread over frames, never freezes the game).
/// - Every step entered gets a token; `ContinueToken` counts once per token, and one that
///   does not belong to a waiting step (a second continue, a continue after `StopAll`, or
///   with no block running) is ignored.
class Flowchart : public Component {
 public:
  std::shared_ptr<const Episode> episode;
  /// The lines of the language shown; null: the episode's own text.
  std::shared_ptr<const LineTable> translation;
  /// Empty: the episode's first block.
  std::string startBlock;
  /// Where `var kept` variables live in the store: under `KeptKey(keptScope, name)`. The game
  /// sets the scene's name; empty keeps nothing (they are plain variables).
  std::string keptScope;
  bool runOnStart = true;
  const MethodRegistry* methods = nullptr;
  SayDialog* sayDialog = nullptr;
  Stage* stage = nullptr;
  StoryCamera* camera = nullptr;
  StoryMusic* music = nullptr;
  /// A scene change (`loadscene`); the game routes it through its fader. Default: load now.
  std::function<void(const std::string& scene)> onLoadScene;
  /// Every block that starts running (ExecuteBlock, call, jump).
  std::function<void(const std::string& block)> onBlockStarted;
  /// Every step about to run, by block and step index (what a coverage tool counts).
  std::function<void(int block, int step)> onStep;
  /// The arm an `if` chain takes: the index of its if, elseif or else, or of its `end` when no
  /// arm runs.
  std::function<void(int block, int arm)> onBranch;
  int maxStepsPerFrame = Limits::MaxStepsPerFrame;
  int maxCallDepth = Limits::MaxCallDepth;
  int maxRunningBlocks = Limits::MaxRunningBlocks;

  /// Starts a block beside those running. False (logged) for an unknown block, one already
  /// running, or too many running.
  bool ExecuteBlock(const std::string& name);
  void StopAll();
  bool HasBlock(const std::string& name) const;
  bool IsRunning() const { return !running_.empty(); }
  bool IsBlockRunning(const std::string& name) const;

  /// Variables. Set converts to the declared type (a string only to a string); false when
  /// there is no such variable or the value does not convert (logged).
  const Value* GetVariable(const std::string& name) const;
  bool SetVariable(const std::string& name, const Value& value);
  std::string GetStringVariable(const std::string& name) const;
  void SetStringVariable(const std::string& name, const std::string& value) { SetVariable(name, value); }
  int GetIntegerVariable(const std::string& name) const;
  void SetIntegerVariable(const std::string& name, int value) { SetVariable(name, value); }
  bool GetBooleanVariable(const std::string& name) const;
  void SetBooleanVariable(const std::string& name, bool value) { SetVariable(name, value); }
  float GetFloatVariable(const std::string& name) const;
  void SetFloatVariable(const std::string& name, float value) { SetVariable(name, value); }
  /// Back to the declared initial values; kept variables come back as stored.
  void ResetVariables();
  /// The store key of a kept variable: scope + "_Kept_" + name.
  static std::string KeptKey(const std::string& scope, const std::string& name);

  /// Lets the step entered with `token` go on. Counts once; anything else is ignored.
  void ContinueToken(uint64_t token);

  /// What a running block waits for.
  enum class WaitKind { None, Say, Time, Tween, Command };
  struct WaitInfo {
    std::string block;
    int line = 0;
    WaitKind kind = WaitKind::None;
  };
  std::vector<WaitInfo> Waits() const;
  /// The text of a line in the language shown (the written text when untranslated).
  std::string LineText(const Step& step) const;
  /// Steps run since the flowchart was created.
  uint64_t stepsRun() const { return stepsRun_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Frame {
    int block = 0;
    int pc = 0;
  };
  struct Execution {
    std::vector<Frame> stack;
    uint64_t token = 0;
    bool waiting = false;
    bool continued = false;
    bool stopped = false;
    WaitKind kind = WaitKind::None;
    int64_t waitUntil = 0;
  };

  void Run();
  void RunExecution(Execution& e);
  void Execute(Execution& e, const Step& step);
  // Makes `e` wait for the step it is on; returns the token to continue it with.
  uint64_t Wait(Execution& e, WaitKind kind);
  std::function<void()> Continuation(uint64_t token);
  void StartBlockIn(Execution& e, int block, bool replace);
  const Step* Current(const Execution& e) const;
  std::string Where(const Execution& e) const;
  Value Evaluate(const Expression& expr, int line);
  std::string InterpolateText(const std::string& text, int line);
  void DoInvoke(const Step& step);
  std::string ResolveBlockName(const std::string& raw, int line);
  // Kept variables: read back from the store, and written there on every change (the frame's
  // commit takes them with whatever else the step changed, a debit included).
  void RestoreKept();
  void StoreKept(const VariableDecl& decl, const Value& value);

  std::unordered_map<std::string, Value> variables_;
  std::vector<std::shared_ptr<Execution>> running_;
  uint64_t nextToken_ = 0;
  uint64_t stepsRun_ = 0;
  int stepsThisFrame_ = 0;
  int64_t frameCounted_ = -1;
  int64_t startFrame_ = -1;
  bool capReported_ = false;
  // What this episode's `setpref`s added to the store (Limits::MaxEpisodeNewPrefKeys, MaxEpisodePrefBytes).
  int newPrefKeys_ = 0;
  size_t prefBytes_ = 0;
  bool prefCapReported_ = false;
  bool started_ = false;
};

}  // namespace Engine
