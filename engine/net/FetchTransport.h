#pragma once
#include <memory>

#include "engine/net/HttpTransport.h"

namespace Engine {

/// HTTP(S) in a web page, through the browser's fetch (emscripten's Fetch API). Completions
/// arrive from the browser's event loop between frames and wait for Poll. The request's timeout
/// is the transfer's own; a body past the request's cap fails a 2xx with TooLarge and is cut for
/// other statuses. The browser follows redirects itself and applies its own network policy
/// (mixed content, CORS), which shows up here as a Network failure.
class FetchTransport : public HttpTransport {
 public:
  FetchTransport();
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  uint64_t Start(const HttpRequest& request) override;
  void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) override;
  void Cancel(uint64_t id) override;

  /// The transfers in flight; the browser's callbacks hold it weakly (they may outlive us).
  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace Engine
