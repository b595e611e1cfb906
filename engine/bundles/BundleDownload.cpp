/*
 * Takes one bundle from its settings to Ready or Failed. Start checks the settings, then tries the
 * cache, and only then sends an HTTP request, whose body must pass the cache's Store before it
 * becomes a bundle. These outcomes all go through Finish, which runs the callback; Cancel and the
 * destructor end a request without running it.
 */
#include "engine/bundles/BundleDownload.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace Engine {

BundleDownload::BundleDownload(HttpClient& http, const BundleCache& cache, BundleSettings settings)
    : http_(http), cache_(cache), settings_(std::move(settings)), alive_(std::make_shared<BundleDownload*>(this)) {}

// The shared cell is nulled before Cancel, so an answer delivered during the cancelling finds null
// and returns.
BundleDownload::~BundleDownload() {
  *alive_ = nullptr;
  Cancel();
}

void BundleDownload::Cancel() {
  if (request_) http_.Cancel(request_);
  request_ = 0;
  if (state_ == State::Downloading) state_ = State::Idle;
}

void BundleDownload::Finish(State state) {
  state_ = state;
  request_ = 0;
  if (state == State::Failed) Log::Error("bundle {}: {}; built-in content is used", settings_.name, error_);
  // The callback is moved out before it runs, so one that calls Start again can install a new
  // callback without this code erasing it.
  Callback done = std::move(onDone_);
  onDone_ = {};
  if (done) done(*this);
}

void BundleDownload::Start(Callback onDone) {
  // A second Start during a download is ignored together with its callback; the first callback
  // stays in place.
  if (state_ == State::Downloading) return;
  onDone_ = std::move(onDone);
  error_.clear();
  bundle_.reset();
  fromCache_ = false;
  bytesDownloaded_ = 0;

  std::string problem = SettingsProblem(settings_);
  if (!problem.empty()) {
    error_ = "refused: " + problem;
    Finish(State::Failed);
    return;
  }
  if (std::optional<Bundle> cached = cache_.Read(settings_)) {
    bundle_ = std::make_shared<const Bundle>(std::move(*cached));
    fromCache_ = true;
    Finish(State::Ready);
    return;
  }

  state_ = State::Downloading;
  Log::Info("Downloading {} bundle", settings_.name);
  HttpRequest request{settings_.url, settings_.timeoutSeconds, settings_.maxBytes};
  std::weak_ptr<BundleDownload*> alive = alive_;
  request_ = http_.Get(std::move(request), [alive](const HttpResponse& response) {
    auto self = alive.lock();
    if (!self || !*self) return;
    BundleDownload& d = **self;
    d.request_ = 0;
    if (!response.ok()) {
      // A redirect is a Status failure: only the configured address is trusted.
      d.error_ = "download failed (" + std::string(FailureName(response.failure)) + "): " + response.error;
      d.Finish(State::Failed);
      return;
    }
    d.bytesDownloaded_ = response.body.size();
    std::string why;
    std::optional<Bundle> stored = d.cache_.Store(d.settings_, response.body, &why);
    if (!stored) {
      d.error_ = "refused: " + why;
      d.Finish(State::Failed);
      return;
    }
    d.bundle_ = std::make_shared<const Bundle>(std::move(*stored));
    Log::Info("{} Success to be downloaded", d.settings_.name);
    d.Finish(State::Ready);
  });
}

}  // namespace Engine
