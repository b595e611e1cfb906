#include "engine/flowchart/EpisodeCheck.h"

#include <algorithm>
#include <optional>

#include "engine/flowchart/MethodRegistry.h"

namespace Engine {

namespace {

class Checker {
 public:
  Checker(const Episode& ep, const StoryWorld& world, const MethodRegistry* methods,
          std::vector<EpisodeDiagnostic>& out)
      : ep_(ep), world_(world), methods_(methods), out_(out) {}

  void Run(const std::vector<LanguageLines>& languages) {
    for (const Block& b : ep_.blocks)
      for (const Step& s : b.steps) Step_(s);
    Reachability();
    Languages(languages);
  }

 private:
  void Error(int line, std::string message) { out_.push_back({ep_.file, line, 0, std::move(message)}); }

  std::optional<ValueType> TypeOfVar(const std::string& name) const {
    const VariableDecl* d = ep_.FindVariable(name);
    if (!d) return std::nullopt;
    return d->type;
  }

  std::optional<ValueType> Expr(const Expression& e, int line) {
    std::string error;
    auto t = e.TypeCheck([this](const std::string& n) { return TypeOfVar(n); }, error);
    if (!t) Error(line, error);
    return t;
  }

  void Text(const std::string& text, int line) {
    for (const std::string& name : InterpolatedNames(text))
      if (!TypeOfVar(name)) Error(line, "no variable '" + name + "' for {$" + name + "}");
  }

  bool Assignable(ValueType to, ValueType from) const {
    if (to == from) return true;
    if (to == ValueType::String || from == ValueType::String) return false;
    return true;
  }

  void Variable(const std::string& name, int line, std::optional<ValueType> assigned) {
    auto t = TypeOfVar(name);
    if (!t) {
      Error(line, "no variable '" + name + "' (declare it: var TYPE " + name + " = VALUE)");
      return;
    }
    if (assigned && !Assignable(*t, *assigned))
      Error(line, "the variable '" + name + "' is a " + TypeName(*t) + ", the value a " + TypeName(*assigned));
  }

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
        if (t || !TypeOfVar(s.name)) Variable(s.name, s.line, t);
        break;
      }
      case StepKind::GetPref:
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
        if (s.name.find("{$") != std::string::npos) Text(s.name, s.line);
        else if (ep_.FindBlock(s.name) < 0) Error(s.line, "no block '" + s.name + "'");
        break;
      case StepKind::MusicPlay: Named(world_.music, s.name, "music", s.line); break;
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
        if (!world_.objects.empty() && !world_.commandObjects.count(s.name))
          Error(s.line, "no object '" + s.name + "' with a story command in the scene");
        break;
      case StepKind::Invoke: Invoke(s); break;
      default: break;
    }
  }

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
      if (!m->result) Error(s.line, MethodRegistry::Signature(*m) + " gives no value for '" + s.resultVariable + "'");
      else if (auto t = TypeOfVar(s.resultVariable); t && !Assignable(*t, *m->result))
        Error(s.line, "the variable '" + s.resultVariable + "' is a " + TypeName(*t) + ", " +
                          MethodRegistry::Signature(*m) + " gives a " + TypeName(*m->result));
    }
  }

  void Reachability() {
    if (ep_.blocks.empty()) return;
    std::vector<bool> reached(ep_.blocks.size(), false);
    std::vector<int> todo;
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
  std::stable_sort(out.begin(), out.end(), [](const EpisodeDiagnostic& a, const EpisodeDiagnostic& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

}  // namespace Engine
