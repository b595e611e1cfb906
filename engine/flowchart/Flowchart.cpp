/*
 * Plays the blocks of an Episode as small interpreters: each Execution holds a stack of frames
 * (block index and step position), and Update and LateUpdate push the executions forward through
 * Run, RunExecution and Execute. A step either finishes at once and moves the position on, or
 * opens a wait with a fresh token and leaves the position on itself until that wait ends. Dialog,
 * stage, camera and commands end a wait by handing the token back, while timed waits are polled.
 * The executions share one table of typed variables and one step budget per frame. Variables
 * marked as kept are mirrored to Prefs, so they must be reset after the episode and keptScope are
 * set.
 */
#include "engine/flowchart/Flowchart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/flowchart/Command.h"
#include "engine/flowchart/MethodRegistry.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/prefs/Prefs.h"

namespace Engine {

namespace {

// Searches depth before breadth across roots: a child deep under the first root wins over a second
// root of the same name. Returns null when nothing matches.
Object* FindNamed(Scene& scene, const std::string& name) {
  for (size_t i = 0; i < scene.rootCount(); ++i) {
    Object* root = scene.root(i);
    if (root->name() == name) return root;
    if (Object* o = root->FindDescendant(name)) return o;
  }
  return nullptr;
}

}  // namespace

// Values already in the table when the object wakes are left alone.
void Flowchart::Awake() {
  if (variables_.empty()) ResetVariables();
}

// Rebuilds the table from the declarations, then lays stored values over it. A kept variable
// therefore returns to its stored value rather than to its declared start, unless keptScope is
// empty or the store has no such key. Without an episode the table stays empty, and SetVariable
// refuses every name.
void Flowchart::ResetVariables() {
  variables_.clear();
  if (!episode) return;
  for (const VariableDecl& v : episode->variables) variables_[v.name] = v.initial;
  RestoreKept();
}

// Scope "story" and name "gold" give "story_Kept_gold". Changing this form orphans values that
// were stored under the old keys.
std::string Flowchart::KeptKey(const std::string& scope, const std::string& name) { return scope + "_Kept_" + name; }

// Writes into variables_ directly instead of through SetVariable, so reading a value does not
// store it again. The std::get calls need v.initial to hold the type named by v.type, since a
// mismatch throws.
void Flowchart::RestoreKept() {
  if (keptScope.empty() || !episode) return;
  Prefs& prefs = runtime().prefs();
  for (const VariableDecl& v : episode->variables) {
    if (!v.kept) continue;
    std::string key = KeptKey(keptScope, v.name);
    if (!prefs.HasKey(key)) continue;
    // A value of another type (a save from an older episode) reads as the declared start.
    Value& slot = variables_[v.name];
    switch (v.type) {
      // Bools live in the store as ints: any number other than 0 reads as true.
      case ValueType::Bool: slot = prefs.GetInt(key, std::get<bool>(v.initial) ? 1 : 0) != 0; break;
      case ValueType::Int: slot = prefs.GetInt(key, std::get<int>(v.initial)); break;
      case ValueType::Float: {
        float f = prefs.GetFloat(key, std::get<float>(v.initial));
        // NaN or infinity from the store would spread through later arithmetic and comparisons, so
        // the declared start is used instead.
        slot = std::isfinite(f) ? f : std::get<float>(v.initial);
        break;
      }
      case ValueType::String: slot = prefs.GetString(key, std::get<std::string>(v.initial)); break;
    }
  }
}

// Picks the Prefs setter by the type the value holds. SetVariable calls this after conversion, so
// that type is the variable's own and RestoreKept can read it back with the matching getter.
void Flowchart::StoreKept(const VariableDecl& decl, const Value& value) {
  std::string key = KeptKey(keptScope, decl.name);
  Prefs& prefs = runtime().prefs();
  switch (TypeOf(value)) {
    case ValueType::Bool: prefs.SetInt(key, std::get<bool>(value) ? 1 : 0); break;
    case ValueType::Int: prefs.SetInt(key, std::get<int>(value)); break;
    case ValueType::Float: prefs.SetFloat(key, std::get<float>(value)); break;
    case ValueType::String: {
      const std::string& text = std::get<std::string>(value);
      // The store would drop it when read back: keep what it holds and say so.
      if (text.size() > Limits::MaxStoredStringBytes) {
        Log::Error("{}: the kept variable '{}' holds {} bytes, more than the store keeps ({}); not stored",
                   episode->file, decl.name, text.size(), Limits::MaxStoredStringBytes);
        return;
      }
      prefs.SetString(key, text);
      break;
    }
  }
}

// The pointer leads into the table, so it is good only until ResetVariables clears it. Null means
// the name was not declared.
const Value* Flowchart::GetVariable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? nullptr : &it->second;
}

// Variables cannot be created here and never change type: the value is converted to the type the
// slot already holds, or refused with the slot untouched.
bool Flowchart::SetVariable(const std::string& name, const Value& value) {
  auto it = variables_.find(name);
  if (it == variables_.end()) {
    Log::Error("flowchart '{}': no variable '{}'", gameObject().name(), name);
    return false;
  }
  Value converted;
  if (!ConvertValue(value, TypeOf(it->second), converted)) {
    Log::Error("flowchart '{}': the variable '{}' is a {}, not a {}", gameObject().name(), name,
               TypeName(TypeOf(it->second)), TypeName(TypeOf(value)));
    return false;
  }
  // Compared after conversion, so assigning an equal value in another type does not count as a
  // change and causes no write to the store.
  bool changed = !(it->second == converted);
  it->second = std::move(converted);
  if (changed && !keptScope.empty() && episode)
    if (const VariableDecl* decl = episode->FindVariable(name); decl && decl->kept) StoreKept(*decl, it->second);
  return true;
}

// Gives text variables only; a number or bool yields an empty string, not its printed form.
std::string Flowchart::GetStringVariable(const std::string& name) const {
  const Value* v = GetVariable(name);
  return v && TypeOf(*v) == ValueType::String ? std::get<std::string>(*v) : std::string();
}
// A text variable gives 0 even if it holds digits, the same as a missing one. GetFloatVariable
// follows the same rule.
int Flowchart::GetIntegerVariable(const std::string& name) const {
  Value out;
  const Value* v = GetVariable(name);
  return v && TypeOf(*v) != ValueType::String && ConvertValue(*v, ValueType::Int, out) ? std::get<int>(out) : 0;
}
bool Flowchart::GetBooleanVariable(const std::string& name) const {
  const Value* v = GetVariable(name);
  return v && Truthy(*v);
}
float Flowchart::GetFloatVariable(const std::string& name) const {
  Value out;
  const Value* v = GetVariable(name);
  return v && TypeOf(*v) != ValueType::String && ConvertValue(*v, ValueType::Float, out) ? std::get<float>(out) : 0;
}

bool Flowchart::HasBlock(const std::string& name) const { return episode && episode->FindBlock(name) >= 0; }

// Looks at whole stacks, so a block that has called another and waits for it to return counts as
// running too.
bool Flowchart::IsBlockRunning(const std::string& name) const {
  if (!episode) return false;
  for (auto& e : running_)
    if (!e->stopped)
      for (const Frame& f : e->stack)
        if (episode->blocks[f.block].name == name) return true;
  return false;
}

// Only queues the block; its first step runs when Run reaches it. A call made from a step joins
// the pass in progress. False means nothing was started: the name is unknown, the block is already
// on some stack, or the limit is reached. Executions that ended during the current pass still
// count towards that limit until Run removes them.
bool Flowchart::ExecuteBlock(const std::string& name) {
  int index = episode ? episode->FindBlock(name) : -1;
  if (index < 0) {
    Log::Error("flowchart '{}': no block '{}' to execute", gameObject().name(), name);
    return false;
  }
  if (IsBlockRunning(name)) {
    Log::Warn("flowchart '{}': the block '{}' is running already", gameObject().name(), name);
    return false;
  }
  if (static_cast<int>(running_.size()) >= maxRunningBlocks) {
    Log::Error("flowchart '{}': {} blocks run already; '{}' is not started", gameObject().name(), running_.size(),
               name);
    return false;
  }
  auto e = std::make_shared<Execution>();
  StartBlockIn(*e, index, true);
  running_.push_back(std::move(e));
  return true;
}

// May be called from inside a step. Run still holds its own pointer to the current execution, so
// the stopped flag is what makes RunExecution leave its loop, and the cleared stack invalidates
// references to its frames. Callbacks that arrive later find no matching token and do nothing.
void Flowchart::StopAll() {
  for (auto& e : running_) {
    e->stopped = true;
    e->stack.clear();
  }
  running_.clear();
}

// With replace the callers are dropped, so the block has nowhere to return to, as a jump needs.
// Without it the block goes on top and the caller resumes when it ends. Either way, references to
// a frame of this stack may dangle afterwards.
void Flowchart::StartBlockIn(Execution& e, int block, bool replace) {
  if (replace) e.stack.clear();
  e.stack.push_back({block, 0});
  if (onBlockStarted) onBlockStarted(episode->blocks[block].name);
}

// Only raises a flag; the steps run later from RunExecution, not inside the caller's callback. An
// unknown or already used token is ignored, so a callback that fires twice cannot skip a step.
void Flowchart::ContinueToken(uint64_t token) {
  for (auto& e : running_)
    if (e->waiting && !e->continued && e->token == token) {
      e->continued = true;
      return;
    }
}

// Must be called before the work that will end the wait is started. If that work finishes at once
// and calls back immediately, the token is already in place and the execution goes on in the same
// pass.
uint64_t Flowchart::Wait(Execution& e, WaitKind kind) {
  e.waiting = true;
  e.continued = false;
  e.kind = kind;
  e.token = ++nextToken_;
  return e.token;
}

// The callback may outlive the flowchart, so it holds a Ref and tests it rather than keeping a
// bare this.
std::function<void()> Flowchart::Continuation(uint64_t token) {
  Ref<Flowchart> self = this;
  return [self, token] {
    if (self) self->ContinueToken(token);
  };
}

void Flowchart::Start() { startFrame_ = time().frameCount(); }

void Flowchart::Update() {
  // The story begins in a later frame than Start: with Start in frame 10, the first block starts
  // in frame 11 at the earliest. started_ is set even when there is no episode, so one assigned
  // later must be started through ExecuteBlock.
  if (!started_ && runOnStart && startFrame_ >= 0 && time().frameCount() > startFrame_) {
    started_ = true;
    if (episode && !episode->blocks.empty()) {
      std::string first = episode->blocks.front().name;
      if (!startBlock.empty() && !HasBlock(startBlock))
        Log::Error("flowchart '{}': no start block '{}'; '{}' starts instead", gameObject().name(), startBlock, first);
      ExecuteBlock(!startBlock.empty() && HasBlock(startBlock) ? startBlock : first);
    }
  }
  Run();
}

// A second pass picks up waits that ended since Update in the same frame. It draws on the same
// step budget.
void Flowchart::LateUpdate() { Run(); }

void Flowchart::OnDestroy() {
  for (auto& e : running_) e->stopped = true;
  running_.clear();
}

void Flowchart::Run() {
  if (running_.empty()) return;
  // The budget is renewed once per frame number, not once per pass, and is shared by the
  // executions. With a limit of 3, if the first takes 2 steps the second gets 1.
  if (time().frameCount() != frameCounted_) {
    frameCounted_ = time().frameCount();
    stepsThisFrame_ = 0;
    capReported_ = false;
  }
  // Keeps the content alive while it runs, whatever a step does to the fields.
  std::shared_ptr<const Episode> content = episode;
  if (!content) return;
  // Indexed, with the size read anew each round, because a step may start blocks (the vector grows
  // and may move) or stop everything (it becomes empty). The copied pointer keeps the execution
  // alive in the second case.
  for (size_t i = 0; i < running_.size(); ++i) {
    std::shared_ptr<Execution> e = running_[i];
    RunExecution(*e);
  }
  std::erase_if(running_, [](const std::shared_ptr<Execution>& e) { return e->stopped || e->stack.empty(); });
  // The dialog is left open while it still waits on a line, even if no block is running.
  if (running_.empty() && sayDialog && !sayDialog->isWaiting()) sayDialog->Hide();
}

// Null means the top block has run past its last step, or the stack is empty. While a step waits,
// this still returns that step.
const Step* Flowchart::Current(const Execution& e) const {
  if (e.stack.empty()) return nullptr;
  const Frame& f = e.stack.back();
  const Block& b = episode->blocks[f.block];
  return f.pc < static_cast<int>(b.steps.size()) ? &b.steps[f.pc] : nullptr;
}

std::string Flowchart::Where(const Execution& e) const {
  if (e.stack.empty()) return "?";
  const Frame& f = e.stack.back();
  const Block& b = episode->blocks[f.block];
  int line = f.pc < static_cast<int>(b.steps.size()) ? b.steps[f.pc].line : b.line;
  return episode->file + ":" + std::to_string(line) + " (block " + b.name + ")";
}

// Runs steps until the execution waits, ends, is stopped or uses up the budget. The position moves
// past a waiting step here, once its wait is over, so Execute must not advance it for a step that
// started a wait.
void Flowchart::RunExecution(Execution& e) {
  while (!e.stopped) {
    if (e.waiting) {
      if (!e.continued && e.kind == WaitKind::Time && time().timeMicros() >= e.waitUntil) e.continued = true;
      if (!e.continued) return;
      e.waiting = false;
      e.continued = false;
      e.kind = WaitKind::None;
      if (!e.stack.empty()) ++e.stack.back().pc;
    }
    while (!e.stack.empty() && !Current(e)) e.stack.pop_back();
    if (e.stack.empty()) return;
    // Checked before the step runs and without touching the position, so the same step is tried
    // again next frame. This keeps a block that jumps to itself without waiting from hanging the
    // game.
    if (stepsThisFrame_ >= maxStepsPerFrame) {
      if (!capReported_) {
        capReported_ = true;
        Log::Warn("flowchart '{}': more than {} commands in one frame at {}; the rest runs next frame",
                  gameObject().name(), maxStepsPerFrame, Where(e));
      }
      return;
    }
    ++stepsThisFrame_;
    ++stepsRun_;
    if (onStep) onStep(e.stack.back().block, e.stack.back().pc);
    Execute(e, *Current(e));
  }
}

// A problem is logged with the given line and the value is still used, so the story carries on.
Value Flowchart::Evaluate(const Expression& expr, int line) {
  std::string problem;
  Value v = expr.Evaluate([this](const std::string& n) { return GetVariable(n); }, &problem);
  if (!problem.empty()) Log::Error("{}:{}: {}", episode->file, line, problem);
  return v;
}

std::string Flowchart::InterpolateText(const std::string& text, int line) {
  if (text.find("{$") == std::string::npos) return text;
  std::string problem;
  std::string out = Interpolate(text, [this](const std::string& n) { return GetVariable(n); }, &problem);
  if (!problem.empty()) Log::Error("{}:{}: {}", episode->file, line, problem);
  return out;
}

// Returns raw text, and callers interpolate afterwards, so a translation may contain {$name}
// itself. A missing id falls back to the episode's own text. For an invoke that is the last string
// literal: ("a", 3, "b") gives "b". DoInvoke must pick the same argument.
std::string Flowchart::LineText(const Step& step) const {
  if (translation && !step.lineId.empty()) {
    auto it = translation->find(step.lineId);
    if (it != translation->end()) return it->second;
  }
  if (step.kind == StepKind::Invoke) {
    for (auto a = step.args.rbegin(); a != step.args.rend(); ++a)
      if (a->kind == InvokeArg::Kind::Literal && TypeOf(a->value) == ValueType::String)
        return std::get<std::string>(a->value);
    return {};
  }
  return step.text;
}

std::string Flowchart::ResolveBlockName(const std::string& raw, int line) { return InterpolateText(raw, line); }

// Each path must either advance the position or open a wait; otherwise the same step would run
// again until the budget is spent. pc refers into the top frame, so it is advanced before anything
// that may push to or clear the stack, and is not used after that.
void Flowchart::Execute(Execution& e, const Step& step) {
  int& pc = e.stack.back().pc;
  const Block& block = episode->blocks[e.stack.back().block];
  const std::string& file = episode->file;
  switch (step.kind) {
    case StepKind::Say: {
      std::string text = InterpolateText(LineText(step), step.line);
      SayDialog::Line line;
      line.text = std::move(text);
      line.speaker = step.name;
      // A speaker unknown to the stage is shown under the name written in the step, without colour
      // or portrait.
      if (const StoryCharacter* c = stage ? stage->FindCharacter(step.name) : nullptr) {
        line.speaker = c->displayName.empty() ? c->name : c->displayName;
        line.nameColor = c->nameColor;
        auto p = c->portraits.find(step.detail.empty() ? c->defaultPortrait : step.detail);
        if (p != c->portraits.end()) line.portrait = p->second;
        // A line with an expression re-dresses the speaker on stage.
        if (!step.detail.empty() && stage->IsShown(step.name)) stage->Show(step.name, step.detail, "");
      }
      if (stage) stage->SetSpeaker(step.name);
      if (!sayDialog) {
        Log::Error("{}:{}: no say dialog for the line \"{}\"", file, step.line, line.text);
        ++pc;
        return;
      }
      uint64_t token = Wait(e, WaitKind::Say);
      sayDialog->Say(std::move(line), Continuation(token));
      return;
    }
    case StepKind::Wait: {
      // No wait is opened for zero or less, so the next step runs in the same pass.
      if (step.seconds <= 0) {
        ++pc;
        return;
      }
      Wait(e, WaitKind::Time);
      e.waitUntil = time().timeMicros() + static_cast<int64_t>(std::llround(step.seconds * Time::MicrosPerSecond));
      return;
    }
    case StepKind::If: {
      if (Truthy(Evaluate(*step.expr, step.line))) {
        if (onBranch) onBranch(e.stack.back().block, pc);
        ++pc;
        return;
      }
      // Follows the chain of failed branches and stops at the first true ElseIf, or at another
      // kind of step such as Else or End. With If at 0, a false ElseIf at 2 and Else at 4, the
      // position becomes 5, the first step inside the Else. A link below 0 ends the block. The
      // whole chain costs one step of the budget.
      int at = step.next;
      while (at >= 0 && at < static_cast<int>(block.steps.size())) {
        const Step& branch = block.steps[at];
        if (branch.kind == StepKind::ElseIf && !Truthy(Evaluate(*branch.expr, branch.line))) {
          at = branch.next;
          continue;
        }
        break;
      }
      if (onBranch) onBranch(e.stack.back().block, at);
      pc = at < 0 ? static_cast<int>(block.steps.size()) : at + 1;
      return;
    }
    case StepKind::ElseIf:
    case StepKind::Else:
      // Reached from the branch before it: that branch ran, so the chain is done.
      pc = step.end < 0 ? pc + 1 : step.end + 1;
      return;
    case StepKind::End: ++pc; return;
    case StepKind::Set:
      SetVariable(step.name, Evaluate(*step.expr, step.line));
      ++pc;
      return;
    case StepKind::GetPref: {
      ++pc;
      const Value* current = GetVariable(step.name);
      if (!current) {
        Log::Error("{}:{}: no variable '{}'", file, step.line, step.name);
        return;
      }
      std::string key = InterpolateText(step.text, step.line);
      // The variable's type decides how the store is read, and the fallback is converted to that
      // type before it is used.
      ValueType type = TypeOf(*current);
      Value fallback = DefaultValue(type);
      if (step.expr) ConvertValue(Evaluate(*step.expr, step.line), type, fallback);
      Prefs& prefs = runtime().prefs();
      switch (type) {
        case ValueType::Bool: SetVariable(step.name, prefs.GetInt(key, std::get<bool>(fallback) ? 1 : 0) != 0); break;
        case ValueType::Int: SetVariable(step.name, prefs.GetInt(key, std::get<int>(fallback))); break;
        case ValueType::Float: SetVariable(step.name, prefs.GetFloat(key, std::get<float>(fallback))); break;
        case ValueType::String: SetVariable(step.name, prefs.GetString(key, std::get<std::string>(fallback))); break;
      }
      return;
    }
    case StepKind::SetPref: {
      ++pc;
      std::string key = InterpolateText(step.text, step.line);
      Value v = Evaluate(*step.expr, step.line);
      Prefs& prefs = runtime().prefs();
      PrefsValue stored;
      switch (TypeOf(v)) {
        case ValueType::Bool: stored = std::get<bool>(v) ? 1 : 0; break;
        case ValueType::Int: stored = std::get<int>(v); break;
        case ValueType::Float: stored = std::get<float>(v); break;
        case ValueType::String: stored = std::get<std::string>(v); break;
      }
      // An episode that writes in a loop (keys built from a counter, ever longer strings) is
      // stopped at its cap rather than growing the save without end.
      const bool isNew = !prefs.HasKey(key);
      const size_t before = prefs.CostOf(key), after = Prefs::Cost(key, stored);
      // The test keeps the unsigned subtraction from wrapping when the new value is smaller. Going
      // from 20 to 30 bytes grows by 10; going from 30 to 20 grows by 0.
      const size_t growth = after > before ? after - before : 0;
      // Overwriting an existing key with a value of equal or smaller cost passes even when the
      // store is full, since it takes no room.
      const bool storeNearlyFull = (isNew && prefs.roomKeys() <= Limits::StoreReserveKeys) ||
                                   (growth > 0 && prefs.roomBytes() < growth + Limits::StoreReserveBytes);
      if (storeNearlyFull) {
        if (!prefCapReported_) {
          Log::Error("{}:{}: setpref {} skipped: the store is nearly full ({} keys, {} bytes) and keeps the rest for "
                     "the game; later writes are skipped too",
                     file, step.line, Log::Quote(key), prefs.keyCount(), prefs.storedBytes());
          prefCapReported_ = true;
        }
        return;
      }
      // Judged before the write, so a refused value leaves both the store and the counters
      // unchanged.
      if ((isNew && newPrefKeys_ >= Limits::MaxEpisodeNewPrefKeys) || prefBytes_ + growth > Limits::MaxEpisodePrefBytes) {
        if (!prefCapReported_) {
          Log::Error("{}:{}: setpref {} skipped: this episode has added {} keys and {} bytes to the store, and may add "
                     "at most {} keys and {} bytes; later writes past the cap are skipped too",
                     file, step.line, Log::Quote(key), newPrefKeys_, prefBytes_, Limits::MaxEpisodeNewPrefKeys,
                     Limits::MaxEpisodePrefBytes);
          prefCapReported_ = true;
        }
        return;
      }
      newPrefKeys_ += isNew ? 1 : 0;
      // Adds up growth and never gives any back: a value that goes from 30 bytes to 10 and then to
      // 30 again is charged 20 for the second rise.
      prefBytes_ += growth;
      if (const int* i = std::get_if<int>(&stored)) prefs.SetInt(key, *i);
      else if (const float* f = std::get_if<float>(&stored)) prefs.SetFloat(key, *f);
      else prefs.SetString(key, std::get<std::string>(stored));
      return;
    }
    case StepKind::Call:
    case StepKind::Jump: {
      ++pc;
      std::string name = ResolveBlockName(step.name, step.line);
      int target = episode->FindBlock(name);
      if (target < 0) {
        Log::Error("{}:{}: no block '{}' to {}", file, step.line, name, StepWord(step.kind));
        return;
      }
      // The jump replaces the whole stack, so blocks that called this one are not resumed.
      if (step.kind == StepKind::Jump) {
        StartBlockIn(e, target, true);
        return;
      }
      // Calls may reach a block already on the stack, so this depth is what ends endless
      // recursion. With a limit of 3 and three frames present, the next call is skipped and the
      // caller continues after it.
      if (static_cast<int>(e.stack.size()) >= maxCallDepth) {
        Log::Error("{}:{}: calls nest deeper than {}; '{}' is skipped", file, step.line, maxCallDepth, name);
        return;
      }
      StartBlockIn(e, target, false);
      return;
    }
    case StepKind::Stop:
      ++pc;
      StopAll();
      return;
    case StepKind::MusicPlay:
    case StepKind::MusicStop:
      ++pc;
      if (!music) Log::Error("{}:{}: no music manager", file, step.line);
      else if (step.kind == StepKind::MusicPlay) music->Play(step.name);
      else music->Stop();
      return;
    case StepKind::PortraitShow:
    case StepKind::PortraitHide:
    case StepKind::PortraitDim:
    case StepKind::PortraitUndim:
    case StepKind::StageShow:
    case StepKind::StageHide:
      ++pc;
      if (!stage) {
        Log::Error("{}:{}: no stage", file, step.line);
        return;
      }
      if (step.kind == StepKind::PortraitShow) stage->Show(step.name, step.text, step.detail);
      else if (step.kind == StepKind::PortraitHide) stage->Hide(step.name);
      else if (step.kind == StepKind::PortraitDim || step.kind == StepKind::PortraitUndim)
        stage->Dim(step.name, step.kind == StepKind::PortraitDim);
      else stage->SetVisible(step.kind == StepKind::StageShow);
      return;
    case StepKind::PortraitMove: {
      if (!stage) {
        Log::Error("{}:{}: no stage", file, step.line);
        ++pc;
        return;
      }
      // The wait is opened before Move gets the callback, so a move that completes immediately is
      // still matched.
      uint64_t token = Wait(e, WaitKind::Tween);
      stage->Move(step.name, step.detail, step.seconds, Continuation(token));
      return;
    }
    case StepKind::ViewMove:
    case StepKind::ViewFade:
    case StepKind::FadeScreen: {
      if (!camera) {
        Log::Error("{}:{}: no story camera", file, step.line);
        ++pc;
        return;
      }
      uint64_t token = Wait(e, WaitKind::Tween);
      if (step.kind == StepKind::ViewMove) camera->MoveToView(step.name, step.seconds, Continuation(token));
      else if (step.kind == StepKind::ViewFade) camera->FadeToView(step.name, step.seconds, Continuation(token));
      else camera->FadeScreen(step.name == "out", step.seconds, Continuation(token));
      return;
    }
    case StepKind::Invoke:
      // The invoked method may call StopAll on this flowchart, which would clear the frame pc
      // refers to.
      ++pc;
      DoInvoke(step);
      return;
    case StepKind::Enter: {
      Object* target = FindNamed(runtime().activeScene(), step.name);
      Command* command = target ? target->GetComponent<Command>() : nullptr;
      if (!command) {
        Log::Error("{}:{}: no command on an object '{}' to enter", file, step.line, step.name);
        ++pc;
        return;
      }
      // The command receives the bare token, and this execution stays on the step until
      // ContinueToken is called with it.
      uint64_t token = Wait(e, WaitKind::Command);
      command->Enter(*this, token);
      return;
    }
    case StepKind::LoadScene: {
      ++pc;
      std::string scene = step.name;
      // Stopping first means no further step of the running blocks follows the scene change.
      // onLoadScene, when set, replaces the runtime's own loading.
      StopAll();
      if (onLoadScene) onLoadScene(scene);
      else runtime().LoadScene(scene);
      return;
    }
    case StepKind::SayInput:
      ++pc;
      if (sayDialog)
        sayDialog->SetClickMode(step.name == "disabled" ? ClickMode::Disabled : ClickMode::ClickAnywhere);
      return;
  }
  // Reached only by a step kind that has no case above; the step is passed over.
  ++pc;
}

// Builds the argument list, calls the method through the registry and stores its result. The
// position has already moved on, so each early return simply skips the rest of this invoke and the
// story continues.
void Flowchart::DoInvoke(const Step& step) {
  const std::string& file = episode->file;
  if (!methods) {
    Log::Error("{}:{}: nothing can be invoked here", file, step.line);
    return;
  }
  Object* target = FindNamed(runtime().activeScene(), step.name);
  if (!target) target = FindNamed(runtime().persistentScene(), step.name);
  if (!target) {
    Log::Error("{}:{}: invoke: no object '{}' in the scene", file, step.line, step.name);
    return;
  }
  // The translated text takes the place of the last text argument.
  int translated = -1;
  // Searched from the end to agree with LineText. Steps without a line id have no translated
  // argument, and their string literals are interpolated as written.
  if (!step.lineId.empty())
    for (int i = static_cast<int>(step.args.size()) - 1; i >= 0; --i)
      if (step.args[i].kind == InvokeArg::Kind::Literal && TypeOf(step.args[i].value) == ValueType::String) {
        translated = i;
        break;
      }
  std::vector<MethodRegistry::Arg> args;
  for (size_t i = 0; i < step.args.size(); ++i) {
    const InvokeArg& a = step.args[i];
    MethodRegistry::Arg arg;
    switch (a.kind) {
      case InvokeArg::Kind::Literal:
        arg.value = a.value;
        if (static_cast<int>(i) == translated) arg.value = InterpolateText(LineText(step), step.line);
        else if (TypeOf(a.value) == ValueType::String)
          arg.value = InterpolateText(std::get<std::string>(a.value), step.line);
        break;
      // Passed as it is: "{$" inside a variable's text is not expanded, unlike in a literal. An
      // undeclared name cancels the whole call.
      case InvokeArg::Kind::Variable: {
        const Value* v = GetVariable(a.name);
        if (!v) {
          Log::Error("{}:{}: invoke: no variable '{}'", file, step.line, a.name);
          return;
        }
        arg.value = *v;
        break;
      }
      case InvokeArg::Kind::EnumMember:
        arg.kind = MethodRegistry::Arg::Kind::EnumMember;
        arg.member = a.name;
        break;
      case InvokeArg::Kind::ObjectRef:
        arg.kind = MethodRegistry::Arg::Kind::Object;
        // Only the active scene is searched, while the target may also come from the persistent
        // one. A name not found is passed on as null.
        arg.object = FindNamed(runtime().activeScene(), a.name);
        break;
    }
    args.push_back(std::move(arg));
  }
  std::string error;
  std::optional<Value> result = methods->Invoke(*target, step.detail, step.text, args, error);
  if (!error.empty()) {
    Log::Error("{}:{}: invoke: {}", file, step.line, error);
    return;
  }
  // A step that names no result variable discards whatever the method returned.
  if (step.resultVariable.empty()) return;
  if (!result) {
    const MethodRegistry::Method* m = methods->Find(step.detail, step.text);
    Log::Error("{}:{}: invoke: {} gives no value for '{}'", file, step.line,
               m ? MethodRegistry::Signature(*m) : step.detail + "." + step.text, step.resultVariable);
    return;
  }
  // Looked up after the call, because the method may have changed or reset the variables.
  const Value* current = GetVariable(step.resultVariable);
  Value converted;
  if (!current) {
    Log::Error("{}:{}: invoke: no variable '{}' for the result", file, step.line, step.resultVariable);
  } else if (!ConvertValue(*result, TypeOf(*current), converted)) {
    Log::Error("{}:{}: invoke: the variable '{}' is a {}, not a {}", file, step.line, step.resultVariable,
               TypeName(TypeOf(*current)), TypeName(TypeOf(*result)));
  } else {
    SetVariable(step.resultVariable, converted);
  }
}

// A snapshot with one entry per live execution, naming its innermost block rather than the one it
// started with. An execution that is not waiting appears with None, and the line is 0 when its
// block has no step left.
std::vector<Flowchart::WaitInfo> Flowchart::Waits() const {
  std::vector<WaitInfo> out;
  for (auto& e : running_) {
    if (e->stopped || e->stack.empty()) continue;
    const Step* s = Current(*e);
    out.push_back({episode->blocks[e->stack.back().block].name, s ? s->line : 0, e->waiting ? e->kind : WaitKind::None});
  }
  return out;
}

}  // namespace Engine
