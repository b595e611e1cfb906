#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundles/Bundle.h"

namespace Engine {

class Resources;

/// Mounted bundles laid over the built-in content root: a resource path is looked up in the
/// bundles, the latest mounted first, then in the root. Paths are confined as Resources confines
/// them; a bundle never carries a path outside (its reader refuses those).
class BundleOverlay {
 public:
  explicit BundleOverlay(Resources& builtIn) : builtIn_(builtIn) {}

  /// A bundle of the same name replaces the one mounted before.
  void Mount(std::shared_ptr<const Bundle> bundle);
  const std::vector<std::shared_ptr<const Bundle>>& mounted() const { return mounted_; }

  /// The text at `path` from the top bundle that carries it, else from the built-in root, each
  /// held to `maxBytes` (a bundle's file past it is logged and not used).
  std::optional<std::string> LoadText(std::string_view path, size_t maxBytes) const;
  bool Exists(std::string_view path) const;
  /// The mounted bundle holding the scene `name`, or null.
  std::shared_ptr<const Bundle> BundleWithScene(std::string_view name) const;
  /// Every mounted scene name, mount order, each once.
  std::vector<std::string> SceneNames() const;

  Resources& builtIn() { return builtIn_; }

 private:
  Resources& builtIn_;
  std::vector<std::shared_ptr<const Bundle>> mounted_;
};

/// The two rigs of a bundle's skeletal object: the hero's and the girls'. Nullopt when it lists
/// fewer than two children (then the built-in rigs are used).
struct BundleRigs {
  std::string hero;
  std::string girls;
};
std::optional<BundleRigs> RigsOf(const Bundle& bundle);

}  // namespace Engine
