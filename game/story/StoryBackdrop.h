#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

// The story world's backgrounds by name ("backgrounds" of the layout): one shows at a time, and
// `Show` cross-fades to another, so an episode moves between its places without a scene change.
class StoryBackdrop : public Engine::Component {
 public:
  struct Entry {
    std::string name;
    Engine::Ref<Engine::Image> image;
  };
  std::vector<Entry> backgrounds;
  // The longest cross-fade a story may ask for.
  static constexpr float MaxSeconds = 10;

  // Fades `name` in over `seconds` (0: at once) above the one showing; an unknown name is logged
  // and nothing changes.
  void Show(const std::string& name, float seconds);
  const std::string& current() const { return current_; }

 private:
  std::string current_;
};
