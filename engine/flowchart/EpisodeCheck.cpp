/*
 * Checks a parsed episode against its own declarations, a description of the scene it plays in, a
 * registry of invokable methods and its translations, and returns what is wrong as a list of
 * diagnostics. `CheckEpisode` makes a `Checker`, which first looks at the steps one by one and
 * then makes passes over the whole episode: blocks nothing reaches, blocks named through a
 * variable, scenes that reload themselves, and translated lines. The passes only append to one
 * shared list, which is sorted at the end. An empty set or map in the scene description means "not
 * known" and switches the matching check off, and a null registry does the same for method
 * signatures.
 */
#include "engine/flowchart/EpisodeCheck.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/flowchart/MethodRegistry.h"

namespace Engine {

namespace {

// Holds references to the caller's objects, so it must not outlive them. It is meant for a single
// `Run`: a second one would append the same diagnostics again.
class Checker {
 public:
  Checker(const Episode& ep, const StoryWorld& world, const MethodRegistry* methods,
          std::vector<EpisodeDiagnostic>& out)
      : ep_(ep), world_(world), methods_(methods), out_(out) {}

  void Run(const std::vector<LanguageLines>& languages) {
    for (const Block& b : ep_.blocks)
      for (const Step& s : b.steps) Step_(s);
    Reachability();
    BlocksByVariable();
    SelfReloads();
    Languages(languages);
  }

 private:
  void Error(int line, std::string message) { out_.push_back({ep_.file, line, 0, std::move(message)}); }

  // Empty means undeclared; the other checks use this as their test that a variable exists.
  std::optional<ValueType> TypeOfVar(const std::string& name) const {
    const VariableDecl* d = ep_.FindVariable(name);
    if (!d) return std::nullopt;
    return d->type;
  }

  // An empty result means the error has already been reported here, so callers must not report the
  // expression a second time.
  std::optional<ValueType> Expr(const Expression& e, int line) {
    std::string error;
    auto t = e.TypeCheck([this](const std::string& n) { return TypeOfVar(n); }, error);
    if (!t) Error(line, error);
    return t;
  }

  // Checks only that the names are declared. The type does not matter, since the value is put into
  // text.
  void Text(const std::string& text, int line) {
    for (const std::string& name : InterpolatedNames(text))
      if (!TypeOfVar(name)) Error(line, "no variable '" + name + "' for {$" + name + "}");
  }

  // Text goes only into text. Two differing types that are both not text are accepted for one
  // another, so an `Int` may take another non-text value, but not a `String`.
  bool Assignable(ValueType to, ValueType from) const {
    if (to == from) return true;
    if (to == ValueType::String || from == ValueType::String) return false;
    return true;
  }

  // An empty `assigned` means there is no value or its type is not known; then only the
  // declaration is checked.
  void Variable(const std::string& name, int line, std::optional<ValueType> assigned) {
    auto t = TypeOfVar(name);
    if (!t) {
      Error(line, "no variable '" + name + "' (declare it: var TYPE " + name + " = VALUE)");
      return;
    }
    if (assigned && !Assignable(*t, *assigned))
      Error(line, "the variable '" + name + "' is a " + TypeName(*t) + ", the value a " + TypeName(*assigned));
  }

  // `required` makes an empty name an error too. The portrait is looked up only once the character
  // is found, so an unknown character gives one diagnostic and not two.
  void Character(const std::string& name, const std::string& portrait, int line, bool required) {
    if (world_.characters.empty()) return;
    auto it = world_.characters.find(name);
    if (it == world_.characters.end()) {
      if (required || !name.empty()) Error(line, "no character '" + name + "' in the scene's layout");
      return;
    }
    if (!portrait.empty() && !it->second.count(portrait))
      Error(line, "the character '" + name + "' has no portrait '" + portrait + "'");
  }

  void Named(const std::set<std::string>& known, const std::string& name, const char* what, int line) {
    if (!known.empty() && !known.count(name)) Error(line, std::string("no ") + what + " '" + name + "' in the scene's layout");
  }

  // Checks what can be judged from one step alone. Which field holds a portrait, position or key
  // depends on the kind, so a new kind needs its own case here; without one it falls to `default`
  // and passes unchecked.
  void Step_(const Step& s) {
    switch (s.kind) {
      case StepKind::Say:
        if (!s.name.empty()) Character(s.name, s.detail, s.line, false);
        Text(s.text, s.line);
        break;
      case StepKind::If:
      case StepKind::ElseIf: Expr(*s.expr, s.line); break;
      case StepKind::Set: {
        auto t = Expr(*s.expr, s.line);
        // When the expression failed, its own error is already out, but an undeclared target is
        // still worth a second one. The operator plays no part: `+=` and `-=` follow the same type
        // rule as `=`.
        if (t || !TypeOfVar(s.name)) Variable(s.name, s.line, t);
        break;
      }
      case StepKind::GetPref:
        // The default is optional; without one only the variable's declaration is checked.
        Variable(s.name, s.line, s.expr ? Expr(*s.expr, s.line) : std::nullopt);
        Text(s.text, s.line);
        break;
      case StepKind::SetPref:
        Expr(*s.expr, s.line);
        Text(s.text, s.line);
        // Every value of the variable names a new key: a loop grows the save without end.
        if (s.text.find("{$") != std::string::npos)
          Error(s.line, "setpref \"" + s.text +
                            "\" builds its key from a variable, so each value writes another key to the save; "
                            "name the key in full");
        break;
      case StepKind::Call:
      case StepKind::Jump:
        // Only the variables in the name can be checked here. The blocks it may lead to are
        // compared later, in `BlocksByVariable`.
        if (s.name.find("{$") != std::string::npos) Text(s.name, s.line);
        else if (ep_.FindBlock(s.name) < 0) Error(s.line, "no block '" + s.name + "'");
        break;
      case StepKind::MusicPlay: Named(world_.music, s.name, "music", s.line); break;
      // The portrait is in `text` here, while a say has it in `detail`. The position may be left
      // out, unlike in a portrait move, where an empty one is reported once the positions are
      // known.
      case StepKind::PortraitShow:
        Character(s.name, s.text, s.line, true);
        if (!s.detail.empty()) Named(world_.positions, s.detail, "position", s.line);
        break;
      case StepKind::PortraitMove:
        Character(s.name, "", s.line, true);
        Named(world_.positions, s.detail, "position", s.line);
        break;
      case StepKind::PortraitHide:
      case StepKind::PortraitDim:
      case StepKind::PortraitUndim: Character(s.name, "", s.line, true); break;
      case StepKind::ViewMove:
      case StepKind::ViewFade: Named(world_.views, s.name, "view", s.line); break;
      case StepKind::LoadScene:
        if (!world_.scenes.empty() && !world_.scenes.count(s.name)) Error(s.line, "no scene '" + s.name + "'");
        break;
      case StepKind::Enter:
        // The guard asks `objects`, not `commandObjects`: when the objects are known and none of
        // them has a command, that set is rightly empty and the step must still be reported.
        if (!world_.objects.empty() && !world_.commandObjects.count(s.name))
          Error(s.line, "no object '" + s.name + "' with a story command in the scene");
        break;
      case StepKind::Invoke: Invoke(s); break;
      default: break;
    }
  }

  // Works in two halves. The first compares names with the scene and the declared variables and
  // goes on after an error; the second compares the call with the registered signature and stops
  // as soon as there is no signature to compare with.
  void Invoke(const Step& s) {
    if (!world_.objects.empty()) {
      auto obj = world_.objects.find(s.name);
      if (obj == world_.objects.end()) {
        Error(s.line, "no object '" + s.name + "' in the scene");
      } else if (!obj->second.count(s.detail)) {
        Error(s.line, "the object '" + s.name + "' has no " + s.detail);
      }
    }
    for (const InvokeArg& a : s.args) {
      if (a.kind == InvokeArg::Kind::Variable && !TypeOfVar(a.name)) Error(s.line, "no variable '" + a.name + "'");
      if (a.kind == InvokeArg::Kind::Literal && TypeOf(a.value) == ValueType::String)
        Text(std::get<std::string>(a.value), s.line);
      if (a.kind == InvokeArg::Kind::ObjectRef && !world_.objects.empty() && !world_.objects.count(a.name))
        Error(s.line, "no object '" + a.name + "' in the scene for @" + a.name);
    }
    if (!s.resultVariable.empty() && !TypeOfVar(s.resultVariable))
      Error(s.line, "no variable '" + s.resultVariable + "' for the result");
    if (!methods_) return;
    const MethodRegistry::Method* m = methods_->Find(s.detail, s.text);
    if (!m) {
      Error(s.line, methods_->HasComponent(s.detail) ? "the " + s.detail + " has no method '" + s.text + "' to invoke"
                                                     : "no component '" + s.detail + "' is known to invoke");
      return;
    }
    // The return below also keeps the loop after it in range, as that loop uses the index of an
    // argument to read `params`.
    if (m->params.size() != s.args.size()) {
      Error(s.line, MethodRegistry::Signature(*m) + " takes " + std::to_string(m->params.size()) +
                        " argument(s), not " + std::to_string(s.args.size()));
      return;
    }
    for (size_t i = 0; i < s.args.size(); ++i) {
      const InvokeArg& a = s.args[i];
      MethodRegistry::Arg::Kind kind = a.kind == InvokeArg::Kind::EnumMember ? MethodRegistry::Arg::Kind::EnumMember
                                       : a.kind == InvokeArg::Kind::ObjectRef ? MethodRegistry::Arg::Kind::Object
                                                                              : MethodRegistry::Arg::Kind::Plain;
      // Stays empty for an enum member or an object, which `Accepts` gets by kind and name
      // instead. An undeclared variable is skipped, having been reported above.
      std::optional<ValueType> t;
      if (a.kind == InvokeArg::Kind::Literal) t = TypeOf(a.value);
      if (a.kind == InvokeArg::Kind::Variable) {
        t = TypeOfVar(a.name);
        if (!t) continue;
      }
      std::string why;
      if (!methods_->Accepts(m->params[i], kind, t, a.name, why))
        Error(s.line, MethodRegistry::Signature(*m) + ": argument " + std::to_string(i + 1) + " (" + a.source +
                          ") " + why);
    }
    if (!s.resultVariable.empty()) {
      // An undeclared result variable was reported earlier, so here it is passed over without a
      // word.
      if (!m->result) Error(s.line, MethodRegistry::Signature(*m) + " gives no value for '" + s.resultVariable + "'");
      else if (auto t = TypeOfVar(s.resultVariable); t && !Assignable(*t, *m->result))
        Error(s.line, "the variable '" + s.resultVariable + "' is a " + TypeName(*t) + ", " +
                          MethodRegistry::Signature(*m) + " gives a " + TypeName(*m->result));
    }
  }

  // Floods outwards from the first block and the entry blocks along calls and jumps. A call counts
  // wherever it stands in its block, even after a `stop`, as the order of steps is not looked at.
  // With blocks A (jumps to B), B and C, and no entry blocks, only C is reported.
  void Reachability() {
    if (ep_.blocks.empty()) return;
    std::vector<bool> reached(ep_.blocks.size(), false);
    std::vector<int> todo;
    // Marks a block when it is queued, not when it is read, so blocks that call each other in a
    // ring are queued once and the loop ends. The -1 of an unknown name is ignored.
    auto reach = [&](int b) {
      if (b >= 0 && !reached[b]) {
        reached[b] = true;
        todo.push_back(b);
      }
    };
    reach(0);
    for (const std::string& entry : world_.entryBlocks) reach(ep_.FindBlock(entry));
    bool dynamic = false;
    while (!todo.empty()) {
      int b = todo.back();
      todo.pop_back();
      for (const Step& s : ep_.blocks[b].steps) {
        if (s.kind != StepKind::Call && s.kind != StepKind::Jump) continue;
        if (s.name.find("{$") != std::string::npos) dynamic = true;
        else reach(ep_.FindBlock(s.name));
      }
    }
    // A block named by a variable may be any of them.
    if (dynamic) return;
    for (size_t i = 0; i < ep_.blocks.size(); ++i)
      if (!reached[i])
        Error(ep_.blocks[i].line, "nothing reaches the block '" + ep_.blocks[i].name +
                                      "' (no call or jump from the first block, and it is no entry block)");
  }

  // `call {$next}`: every plain value the episode gives `next` (its declared value, a `set` to a
  // constant, a getpref default) must name a block. Values from a method or the store are not
  // known here; an empty text or 0 is a placeholder until one of those is set.
  void BlocksByVariable() {
    struct Literal {
      Value value;
      int line;
    };
    std::unordered_map<std::string, std::vector<Literal>> literals;
    auto add = [&](const std::string& name, const Value& v, int line) {
      if (TypeOf(v) != ValueType::String && TypeOf(v) != ValueType::Int) return;
      // Drops the placeholder values, so a variable declared empty and set later gives no false
      // error.
      if (v == DefaultValue(TypeOf(v))) return;
      literals[name].push_back({v, line});
    };
    for (const VariableDecl& d : ep_.variables) add(d.name, d.initial, d.line);
    for (const Block& b : ep_.blocks)
      for (const Step& s : b.steps) {
        const Value* c = s.expr ? s.expr->AsConstant() : nullptr;
        if (!c) continue;
        // `+=` and `-=` are left out because their result depends on the value before, which a
        // constant alone does not tell.
        if ((s.kind == StepKind::Set && s.detail == "=") || s.kind == StepKind::GetPref) add(s.name, *c, s.line);
      }
    for (const Block& b : ep_.blocks)
      for (const Step& s : b.steps) {
        if ((s.kind != StepKind::Call && s.kind != StepKind::Jump) || s.name.find("{$") == std::string::npos) continue;
        std::vector<std::string> names = InterpolatedNames(s.name);
        // Two different variables in one name are skipped, since which of their values occur
        // together is not known. The same variable used twice is fine.
        if (names.empty() || std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n != names[0]; }))
          continue;
        auto it = literals.find(names[0]);
        if (it == literals.end()) continue;
        const std::string pattern = "{$" + names[0] + "}";
        for (const Literal& l : it->second) {
          std::string block = s.name;
          // With `call day{$n}` and n set to "two", the pattern is found at 3 and the name becomes
          // "daytwo"; the search resumes at 6, behind the inserted text. Without that step a value
          // containing the pattern itself would be replaced for ever.
          for (size_t at = block.find(pattern); at != std::string::npos; at = block.find(pattern, at))
            block.replace(at, pattern.size(), ToText(l.value)), at += ToText(l.value).size();
          if (ep_.FindBlock(block) < 0)
            Error(s.line, std::string(StepWord(s.kind)) + " " + s.name + ": '" + names[0] + "' is set to " +
                              ToText(l.value) + " on line " + std::to_string(l.line) + ", and there is no block '" +
                              block + "'");
        }
      }
  }

  // What a block can do before the player is shown a line: come back to its caller, or load
  // the episode's own scene (the line of that loadscene).
  struct Silent {
    // True when some path gets to the end of the block, or of a block it jumps to, with no say on
    // the way.
    bool returns = false;
    // Zero means that no such reload was found.
    int reloadLine = 0;
  };

  // Follows the paths through one block up to the first say, without judging conditions, so both
  // sides of an `if` are taken. Called blocks are not entered: their summaries are read from
  // `known`, and their indexes go into `uses` so that the caller can repeat the walk when a
  // summary changes.
  Silent WalkSilently(int block, const std::vector<Silent>& known, std::set<int>& uses) const {
    Silent out;
    const std::vector<Step>& steps = ep_.blocks[block].steps;
    // A step is reached either in sequence or as the next arm of an if chain (whose condition
    // is then tested); an arm's body ending in sequence goes on after the chain's end.
    std::set<std::pair<int, bool>> seen;
    // Take 0 If (next 2), 1 Set, 2 Else (end 4), 3 Say, 4 End. From 0 the walk goes to 1 in
    // sequence and to 2 as an arm. Step 1 then meets 2 in sequence and skips to 4, while 2 as an
    // arm enters 3 and stops at the say. Step 4 leads to 5, past the last step, so the block
    // returns. Without the flag, the two ways of meeting step 2 could not be told apart.
    std::vector<std::pair<int, bool>> todo{{0, false}};
    auto go = [&](int i, bool arm) {
      if (seen.insert({i, arm}).second) todo.push_back({i, arm});
    };
    auto target = [&](const Step& s) { return s.name.find("{$") == std::string::npos ? ep_.FindBlock(s.name) : -1; };
    while (!todo.empty()) {
      auto [i, arm] = todo.back();
      todo.pop_back();
      if (i < 0 || i >= static_cast<int>(steps.size())) {
        out.returns = true;
        continue;
      }
      const Step& s = steps[i];
      switch (s.kind) {
        case StepKind::Say:
        case StepKind::Stop: break;
        case StepKind::If:
          go(i + 1, false);
          go(s.next, true);
          break;
        case StepKind::ElseIf:
        case StepKind::Else:
          if (!arm) {
            go(s.end, false);
          } else {
            go(i + 1, false);
            if (s.kind == StepKind::ElseIf) go(s.next, true);
          }
          break;
        case StepKind::LoadScene:
          // The path ends at a load of whichever scene, so the steps behind it are not walked;
          // only a load of the episode's own scene is noted.
          if (s.name == world_.sceneName && !out.reloadLine) out.reloadLine = s.line;
          break;
        case StepKind::Jump:
        case StepKind::Call: {
          // A block named by a variable is not followed: what it does is not known here.
          int t = target(s);
          if (t < 0) break;
          // Noted even when the summary is still blank, because that is just the case in which
          // this block must be walked again later.
          uses.insert(t);
          const Silent& called = known[t];
          if (called.reloadLine && !out.reloadLine) out.reloadLine = called.reloadLine;
          // A call goes on with the next step only if the called block can come back silently. A
          // jump does not come back here, so the target's return counts as this block's own.
          if (called.returns) {
            if (s.kind == StepKind::Call) go(i + 1, false);
            else out.returns = true;
          }
          break;
        }
        default: go(i + 1, false); break;
      }
    }
    return out;
  }

  // Works out the summaries of all blocks together, since they depend on each other and may call
  // in a ring. They start blank, and a block is walked again when one it uses has changed. Say A
  // calls B and then reloads the scene, and B only sets a variable: the first walk of A stops at
  // the call, B turns out to return, A is queued again, and its second walk finds the reload.
  void SelfReloads() {
    if (world_.sceneName.empty() || ep_.blocks.empty()) return;
    const int n = static_cast<int>(ep_.blocks.size());
    std::vector<Silent> known(n);
    std::vector<std::set<int>> usedBy(n);
    std::vector<int> todo(n);
    // Filled backwards because blocks are taken from the back, so the first block of the file is
    // walked first.
    for (int b = 0; b < n; ++b) todo[b] = n - 1 - b;
    std::vector<bool> queued(n, true);
    // Each summary only grows (returns, then a reload line), so this settles.
    while (!todo.empty()) {
      int b = todo.back();
      todo.pop_back();
      queued[b] = false;
      std::set<int> uses;
      Silent now = WalkSilently(b, known, uses);
      // Must come before the test below: a block whose summary did not change still has to be
      // woken when a block it uses does.
      for (int t : uses) usedBy[t].insert(b);
      // Compares whether there is a reload line, not which one. A summary can thus change at most
      // twice, which is what makes the loop end.
      if (now.returns == known[b].returns && (now.reloadLine != 0) == (known[b].reloadLine != 0)) continue;
      known[b] = now;
      for (int caller : usedBy[b])
        if (!queued[caller]) {
          queued[caller] = true;
          todo.push_back(caller);
        }
    }
    std::set<int> reported;
    std::vector<int> starts{0};
    for (const std::string& entry : world_.entryBlocks)
      if (int b = ep_.FindBlock(entry); b >= 0) starts.push_back(b);
    for (int b : starts) {
      int line = known[b].reloadLine;
      // Several starting blocks may lead to the same loadscene; it is reported once, for the first
      // of them.
      if (!line || !reported.insert(line).second) continue;
      Error(line, "from the block '" + ep_.blocks[b].name + "' this loads the scene '" + world_.sceneName +
                      "' again with no line for the player between, so it would start again for ever");
    }
  }

  // Without translations no tags are needed, so nothing is checked. Otherwise the comparison goes
  // both ways: tagged steps that a language lacks, and ids in a language that the episode does not
  // have. Only a say must have a tag, but a tag on an invoke is looked up too.
  void Languages(const std::vector<LanguageLines>& languages) {
    if (languages.empty()) return;
    for (const Block& b : ep_.blocks)
      for (const Step& s : b.steps)
        if (s.kind == StepKind::Say && s.lineId.empty())
          Error(s.line, "the line has no '#line:' tag, so it cannot be translated");
    for (const LanguageLines& lang : languages) {
      if (!lang.table) continue;
      for (const Block& b : ep_.blocks)
        for (const Step& s : b.steps)
          if (!s.lineId.empty() && !lang.table->count(s.lineId))
            Error(s.line, "the line '" + s.lineId + "' has no text in \"" + lang.language + "\" (" + lang.file + ")");
      for (auto& [id, text] : *lang.table) {
        if (ep_.lines.count(id)) continue;
        int line = 0;
        if (lang.lines) {
          auto it = lang.lines->find(id);
          if (it != lang.lines->end()) line = it->second;
        }
        // Added directly rather than through `Error`, which would file it under the episode
        // instead of the language's file. The line is 0 when its place in that file is not known.
        out_.push_back({lang.file, line, 0, "the line '" + id + "' belongs to no line of " + ep_.file});
      }
    }
  }

  const Episode& ep_;
  const StoryWorld& world_;
  const MethodRegistry* methods_;
  std::vector<EpisodeDiagnostic>& out_;
};

}  // namespace

std::vector<EpisodeDiagnostic> CheckEpisode(const Episode& episode, const StoryWorld& world,
                                            const MethodRegistry* methods, const std::vector<LanguageLines>& languages) {
  std::vector<EpisodeDiagnostic> out;
  Checker(episode, world, methods, out).Run(languages);
  // The passes go over the blocks several times, so the list is not in line order until now. The
  // sort is stable: diagnostics for the same line stay in the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const EpisodeDiagnostic& a, const EpisodeDiagnostic& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

}  // namespace Engine
