#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/bundles/BundleCache.h"

namespace Engine {

class HttpClient;

/// Fetches one bundle: from the cache when it holds a verified copy of the version (no request),
/// otherwise over HTTPS through the HttpClient, which delivers the answer in a later frame, so
/// nothing here waits. Redirects, bodies past the size limit, answers past the timeout and
/// anything that fails verification end in Failed with a message; nothing unverified is kept.
class BundleDownload {
 public:
  enum class State { Idle, Downloading, Ready, Failed };
  using Callback = std::function<void(const BundleDownload&)>;

  BundleDownload(HttpClient& http, const BundleCache& cache, BundleSettings settings);
  ~BundleDownload();
  BundleDownload(const BundleDownload&) = delete;
  BundleDownload& operator=(const BundleDownload&) = delete;

  /// Starts (or, after a failure, retries). `onDone` runs once when the state becomes Ready or
  /// Failed: at once for a cached copy or refused settings, in a later frame for a download.
  void Start(Callback onDone = {});
  /// Stops a download in flight; its answer is dropped.
  void Cancel();

  State state() const { return state_; }
  bool fromCache() const { return fromCache_; }
  const std::string& error() const { return error_; }
  /// The verified bundle once Ready.
  std::shared_ptr<const Bundle> bundle() const { return bundle_; }
  /// Bytes received by the finished download (0 from the cache).
  size_t bytesDownloaded() const { return bytesDownloaded_; }
  const BundleSettings& settings() const { return settings_; }

 private:
  void Finish(State state);

  HttpClient& http_;
  const BundleCache& cache_;
  BundleSettings settings_;
  State state_ = State::Idle;
  bool fromCache_ = false;
  std::string error_;
  std::shared_ptr<const Bundle> bundle_;
  size_t bytesDownloaded_ = 0;
  uint64_t request_ = 0;
  Callback onDone_;
  // Lets an answer arriving after this object is gone find nothing to touch.
  std::shared_ptr<BundleDownload*> alive_;
};

}  // namespace Engine
