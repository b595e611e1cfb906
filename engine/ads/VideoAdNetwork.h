#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class Runtime;

/// How a shown placement ended.
enum class VideoShowCompletion { Completed, Skipped };
enum class VideoBannerPosition { TopCenter, BottomCenter };

/// Listeners of the second network. A listener that is a component is no longer called once
/// it is destroyed.
class VideoInitializationListener {
 public:
  virtual ~VideoInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(int error, const std::string& message) = 0;
};

class VideoLoadListener {
 public:
  virtual ~VideoLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnFailedToLoad(const std::string& placementId, int error, const std::string& message) = 0;
};

class VideoShowListener {
 public:
  virtual ~VideoShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, int error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, VideoShowCompletion completion) = 0;
};

struct VideoBannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string&)> errorCallback;
};
struct VideoBannerOptions {
  std::function<void()> clickCallback, showCallback, hideCallback;
};

/// The second advertising network: placements by id, loaded then shown once per load, and a
/// banner. Every callback runs on the main thread in a later frame.
class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual void Initialize(const std::string& gameId, bool testMode, VideoInitializationListener* listener) = 0;
  virtual bool isInitialized() const = 0;
  virtual void Load(const std::string& placementId, VideoLoadListener* listener) = 0;
  virtual void Show(const std::string& placementId, VideoShowListener* listener) = 0;
  virtual void SetBannerPosition(VideoBannerPosition position) = 0;
  virtual void LoadBanner(const std::string& placementId, VideoBannerLoadOptions options) = 0;
  virtual void ShowBanner(const std::string& placementId, VideoBannerOptions options) = 0;
  virtual void HideBanner(bool destroy) = 0;
};

/// The runtime's stand-in for the second network (no traffic; outcomes from AdSimulator).
VideoAdNetwork& SecondAdNetwork(Runtime& runtime);

}  // namespace Engine
