/*
 * Looks up component methods by a "Component.Method" key, checks an episode's arguments against
 * their parameters and calls them. Invoke ties the parts together: it finds the method, compares
 * the argument count, runs each argument through Accepts, then finds the component on the target
 * and calls the stored wrapper. A failed check leaves a message in the error string and ends the
 * attempt before the call. The lookups and checks are const and read the tables that registration
 * filled.
 */
#include "engine/flowchart/MethodRegistry.h"

namespace Engine {

// The pointer refers into the map, so later registrations leave it valid, but registering the same
// key again overwrites what it points to.
const MethodRegistry::Method* MethodRegistry::Find(std::string_view component, std::string_view method) const {
  auto it = methods_.find(std::string(component) + "." + std::string(method));
  return it == methods_.end() ? nullptr : &it->second;
}

bool MethodRegistry::HasComponent(std::string_view component) const {
  std::string prefix = std::string(component) + ".";
  // Keys are sorted, so the first key not below the prefix decides. The dot in the prefix keeps
  // "Rig" from matching "RigAnim.Play".
  auto it = methods_.lower_bound(prefix);
  return it != methods_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::optional<int> MethodRegistry::EnumValue(std::string_view enumName, std::string_view member) const {
  auto it = enums_.find(std::string(enumName));
  if (it == enums_.end()) return std::nullopt;
  size_t dot = member.find('.');
  // The part before the first dot must equal the enum's name: for "ItemType", "ItemType.Pants"
  // leaves "Pants" to look up, while a bare "Pants" gives nothing.
  if (dot == std::string_view::npos || member.substr(0, dot) != enumName) return std::nullopt;
  std::string_view name = member.substr(dot + 1);
  for (auto& [n, v] : it->second)
    if (n == name) return v;
  return std::nullopt;
}

std::string MethodRegistry::Describe(const Param& p) {
  switch (p.kind) {
    case ParamKind::Bool: return "bool";
    case ParamKind::Int: return "int";
    case ParamKind::Float: return "float";
    case ParamKind::String: return "string";
    case ParamKind::Enum: return p.enumName;
    case ParamKind::Object: return "@object";
  }
  return "?";
}

std::string MethodRegistry::Signature(const Method& m) {
  std::string out = m.component + "." + m.name + "(";
  for (size_t i = 0; i < m.params.size(); ++i) out += (i ? ", " : "") + Describe(m.params[i]);
  out += ")";
  if (m.result) out += std::string(" -> ") + TypeName(*m.result);
  return out;
}

bool MethodRegistry::Accepts(const Param& param, Arg::Kind kind, std::optional<ValueType> valueType,
                             std::string_view member, std::string& why) const {
  auto wrong = [&](const std::string& given) {
    why = "takes " + Describe(param) + ", not " + given;
    return false;
  };
  if (kind == Arg::Kind::Object) return param.kind == ParamKind::Object ? true : wrong("an @object");
  if (kind == Arg::Kind::EnumMember) {
    if (param.kind != ParamKind::Enum) return wrong("the enum member " + std::string(member));
    if (!EnumValue(param.enumName, member)) {
      why = "'" + std::string(member) + "' is not a member of " + param.enumName;
      return false;
    }
    return true;
  }
  // A plain value whose type the caller does not know passes here; Invoke supplies the type, so it
  // gets the full check.
  if (!valueType) return true;
  ValueType t = *valueType;
  switch (param.kind) {
    case ParamKind::Bool: return t == ValueType::Bool ? true : wrong(std::string("a ") + TypeName(t));
    case ParamKind::Int: return t == ValueType::Int ? true : wrong(std::string("a ") + TypeName(t));
    case ParamKind::Float:
      // An int fits a float parameter, and Convert casts it during the call; a float never fits an
      // int parameter.
      return t == ValueType::Int || t == ValueType::Float ? true : wrong(std::string("a ") + TypeName(t));
    case ParamKind::String: return t == ValueType::String ? true : wrong(std::string("a ") + TypeName(t));
    case ParamKind::Enum: return wrong(std::string("a ") + TypeName(t));
    case ParamKind::Object: return wrong(std::string("a ") + TypeName(t));
  }
  return false;
}

std::optional<Value> MethodRegistry::Invoke(Object& target, std::string_view component, std::string_view method,
                                            const std::vector<Arg>& args, std::string& error) const {
  const Method* m = Find(component, method);
  if (!m) {
    error = "no method " + std::string(component) + "." + std::string(method) + " is known to invoke";
    return std::nullopt;
  }
  if (args.size() != m->params.size()) {
    error = Signature(*m) + " takes " + std::to_string(m->params.size()) + " argument(s), not " +
            std::to_string(args.size());
    return std::nullopt;
  }
  // Works on a copy because enum members are resolved to their int, which is where Convert reads
  // them.
  std::vector<Arg> converted = args;
  for (size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args[i];
    std::string why;
    std::optional<ValueType> t;
    if (a.kind == Arg::Kind::Plain) t = TypeOf(a.value);
    if (!Accepts(m->params[i], a.kind, t, a.member, why)) {
      error = Signature(*m) + ": argument " + std::to_string(i + 1) + " " + why;
      return std::nullopt;
    }
    // Accepts has just found this member, so the optional holds a value.
    if (a.kind == Arg::Kind::EnumMember) converted[i].value = *EnumValue(m->params[i].enumName, a.member);
    if (a.kind == Arg::Kind::Object && !a.object) {
      error = Signature(*m) + ": argument " + std::to_string(i + 1) + " names no object of the scene";
      return std::nullopt;
    }
  }
  Component* c = m->find(target);
  if (!c) {
    error = "the object '" + target.name() + "' has no " + std::string(component);
    return std::nullopt;
  }
  // A void method also returns nullopt, and success leaves error untouched, so callers tell
  // failure apart by passing in an empty error.
  return m->call(*c, converted);
}

}  // namespace Engine
