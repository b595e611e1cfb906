#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/flowchart/Value.h"

namespace Engine {

/// The methods of scene components that an episode's `invoke` may call, filled by the game:
///
///     registry.RegisterEnum<ItemType>("ItemType", {{"Outfit", 0}, {"Pants", 1}});
///     registry.Register("PlayRigAnim", "SetEyeName", &PlayRigAnim::SetEyeName);
///     registry.Register("GameController", "CoinUse", &GameController::CoinUse);  // int -> int
///
/// Parameters may be bool, int, float, std::string (by value or const reference), a registered
/// enum, `Engine::Object*` or a pointer to a component type (both written `@Name` in the
/// episode: the object of that name, and the component on it). Results may be void, bool,
/// int, float or std::string; an `invoke ... -> var` stores them in a variable.
class MethodRegistry {
 public:
  enum class ParamKind { Bool, Int, Float, String, Enum, Object };
  struct Param {
    ParamKind kind = ParamKind::Int;
    /// Enum: its registered name.
    std::string enumName;
  };
  /// One argument as the episode gives it.
  struct Arg {
    enum class Kind { Plain, EnumMember, Object } kind = Kind::Plain;
    Value value;
    /// EnumMember: "Type.Member".
    std::string member;
    Object* object = nullptr;
  };
  struct Method {
    std::string component, name;
    std::vector<Param> params;
    std::optional<ValueType> result;
    std::function<Component*(Object&)> find;
    std::function<std::optional<Value>(Component&, const std::vector<Arg>&)> call;
  };

  template <class C, class R, class... A> void Register(std::string component, std::string method, R (C::*fn)(A...)) {
    Add<C, R, A...>(std::move(component), std::move(method), [fn](C& c, auto&&... a) { return (c.*fn)(a...); });
  }
  template <class C, class R, class... A>
  void Register(std::string component, std::string method, R (C::*fn)(A...) const) {
    Add<C, R, A...>(std::move(component), std::move(method), [fn](C& c, auto&&... a) { return (c.*fn)(a...); });
  }
  /// A method a component type C inherits from its base B: `RegisterInherited<Derived>(...)`.
  template <class C, class B, class R, class... A>
  void RegisterInherited(std::string component, std::string method, R (B::*fn)(A...)) {
    static_assert(std::is_base_of_v<B, C>);
    Add<C, R, A...>(std::move(component), std::move(method), [fn](C& c, auto&&... a) { return (c.*fn)(a...); });
  }
  /// An enumeration by name with its members; register it before the methods that take it.
  template <class E> void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> members) {
    static_assert(std::is_enum_v<E>);
    enumNames_[std::type_index(typeid(E))] = name;
    enums_[std::move(name)] = std::move(members);
  }

  const Method* Find(std::string_view component, std::string_view method) const;
  bool HasComponent(std::string_view component) const;
  /// The member's value, when "Type.Member" names a member of the enum `enumName`.
  std::optional<int> EnumValue(std::string_view enumName, std::string_view member) const;
  bool HasEnum(std::string_view enumName) const { return enums_.count(std::string(enumName)) != 0; }

  /// Whether an argument of `kind` (a value of `valueType`) fits `param`; the reason when not.
  bool Accepts(const Param& param, Arg::Kind kind, std::optional<ValueType> valueType, std::string_view member,
               std::string& why) const;
  static std::string Describe(const Param& param);
  /// "Component.Method(int, string) -> int".
  static std::string Signature(const Method& method);

  /// Calls `component.method(args)` on `target`. Arity, argument types, a missing component or
  /// method are reported in `error` and nothing is called.
  std::optional<Value> Invoke(Object& target, std::string_view component, std::string_view method,
                              const std::vector<Arg>& args, std::string& error) const;

  const std::map<std::string, Method>& methods() const { return methods_; }

 private:
  template <class T> struct Traits;

  template <class C, class R, class... A, class F> void Add(std::string component, std::string method, F fn) {
    Method m;
    m.component = component;
    m.name = method;
    m.params = {ParamOf<A>()...};
    if constexpr (!std::is_void_v<R>) m.result = ResultType<std::decay_t<R>>();
    m.find = [](Object& o) -> Component* { return o.GetComponent<C>(); };
    m.call = [fn](Component& c, const std::vector<Arg>& args) -> std::optional<Value> {
      return CallWith<C, R, A...>(static_cast<C&>(c), fn, args, std::index_sequence_for<A...>{});
    };
    methods_[component + "." + method] = std::move(m);
  }

  template <class C, class R, class... A, class F, size_t... I>
  static std::optional<Value> CallWith(C& c, const F& fn, const std::vector<Arg>& args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      fn(c, Convert<std::decay_t<A>>(args[I])...);
      return std::nullopt;
    } else {
      return Value(fn(c, Convert<std::decay_t<A>>(args[I])...));
    }
  }

  template <class T> Param ParamOf() const {
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    if constexpr (std::is_same_v<D, bool>) return {ParamKind::Bool, {}};
    else if constexpr (std::is_same_v<D, int>) return {ParamKind::Int, {}};
    else if constexpr (std::is_same_v<D, float>) return {ParamKind::Float, {}};
    else if constexpr (std::is_same_v<D, std::string>) return {ParamKind::String, {}};
    else if constexpr (std::is_enum_v<D>) {
      auto it = enumNames_.find(std::type_index(typeid(D)));
      return {ParamKind::Enum, it == enumNames_.end() ? std::string("?") : it->second};
    } else if constexpr (std::is_pointer_v<D>) {
      static_assert(std::is_same_v<D, Object*> || std::is_base_of_v<Component, std::remove_pointer_t<D>>,
                    "an object parameter is Engine::Object* or a component pointer");
      return {ParamKind::Object, {}};
    } else {
      static_assert(sizeof(D) == 0, "unsupported parameter type");
    }
  }

  template <class R> static ValueType ResultType() {
    if constexpr (std::is_same_v<R, bool>) return ValueType::Bool;
    else if constexpr (std::is_same_v<R, int>) return ValueType::Int;
    else if constexpr (std::is_same_v<R, float>) return ValueType::Float;
    else if constexpr (std::is_same_v<R, std::string>) return ValueType::String;
    else static_assert(sizeof(R) == 0, "unsupported result type");
  }

  // Arguments were checked against the parameters before the call.
  template <class D> static D Convert(const Arg& a) {
    if constexpr (std::is_same_v<D, bool>) return std::get<bool>(a.value);
    else if constexpr (std::is_same_v<D, int>) return std::get<int>(a.value);
    else if constexpr (std::is_same_v<D, float>) {
      if (auto* i = std::get_if<int>(&a.value)) return static_cast<float>(*i);
      return std::get<float>(a.value);
    } else if constexpr (std::is_same_v<D, std::string>) return std::get<std::string>(a.value);
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(std::get<int>(a.value));
    else if constexpr (std::is_same_v<D, Object*>) return a.object;
    else return a.object ? a.object->GetComponent<std::remove_pointer_t<D>>() : nullptr;
  }

  std::map<std::string, Method> methods_;
  std::map<std::type_index, std::string> enumNames_;
  std::map<std::string, std::vector<std::pair<std::string, int>>> enums_;
};

}  // namespace Engine
