/*
 * Answers text, existence and scene queries from a stack of mounted bundles backed by the built-in
 * resources. Mount appends to the stack, while LoadText and BundleWithScene walk it from the back,
 * so the newest bundle wins. Paths that fail IsBundlePath go straight to the built-in resources.
 */
#include "engine/bundles/BundleOverlay.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace Engine {

void BundleOverlay::Mount(std::shared_ptr<const Bundle> bundle) {
  if (!bundle) return;
  // Remounting also moves a name to the top: with a, b mounted, a new a gives b, a.
  std::erase_if(mounted_, [&](const auto& b) { return b->name() == bundle->name(); });
  Log::Info("bundle {} version {} mounted ({} files)", bundle->name(), bundle->version(),
            bundle->manifest().files.size());
  mounted_.push_back(std::move(bundle));
}

std::optional<std::string> BundleOverlay::LoadText(std::string_view path, size_t maxBytes) const {
  if (IsBundlePath(path)) {
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) {
      std::optional<std::string_view> bytes = (*it)->File(path);
      if (!bytes) continue;
      // An oversized file ends the lookup; neither an older bundle nor the built-in copy stands in
      // for it.
      if (bytes->size() > maxBytes) {
        Log::Error("{}:{}: is {} bytes, more than the {} allowed; not used", (*it)->name(), path, bytes->size(),
                   maxBytes);
        return std::nullopt;
      }
      return std::string(*bytes);
    }
  }
  return builtIn_.LoadText(path, maxBytes);
}

bool BundleOverlay::Exists(std::string_view path) const {
  if (IsBundlePath(path))
    for (const auto& b : mounted_)
      if (b->File(path)) return true;
  return builtIn_.Exists(path);
}

std::shared_ptr<const Bundle> BundleOverlay::BundleWithScene(std::string_view name) const {
  for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
    for (const std::string& scene : (*it)->SceneNames())
      if (scene == name) return *it;
  return nullptr;
}

std::vector<std::string> BundleOverlay::SceneNames() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const auto& b : mounted_)
    for (std::string& scene : b->SceneNames())
      if (seen.insert(scene).second) names.push_back(std::move(scene));
  return names;
}

std::optional<BundleRigs> RigsOf(const Bundle& bundle) {
  // Position decides the role: the first child is the hero, the second the girls, and further ones
  // are ignored.
  const auto& children = bundle.manifest().children;
  if (children.size() < 2) return std::nullopt;
  return BundleRigs{children[0], children[1]};
}

}  // namespace Engine
