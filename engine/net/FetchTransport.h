#pragma once
#include <map>

#include "engine/net/HttpTransport.h"

namespace Engine {

/// HTTP(S) in a web page, through the browser's fetch(). Completions arrive from the browser's
/// event loop between frames and wait for Poll. As on the desktop: redirects are not followed
/// (a redirect fails as Network), a 2xx body past the request's cap fails with TooLarge as soon
/// as its length or its bytes pass the cap (the transfer is aborted), other statuses keep their
/// body cut at the cap, and a transfer past its timeout is aborted. The browser applies its own
/// network policy (CORS, mixed content), which reads here as Network.
class FetchTransport : public HttpTransport {
 public:
  FetchTransport() = default;
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  uint64_t Start(const HttpRequest& request) override;
  void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) override;
  void Cancel(uint64_t id) override;

  /// A transfer's end, from the page (the id is the page-wide one Start gave it).
  void Finished(uint64_t pageId, HttpResponse response);

 private:
  struct Transfer {
    uint64_t id = 0;  // ours, as Start returned it
    double deadlineMs = 0;
  };
  uint64_t nextId_ = 1;
  std::map<uint64_t, Transfer> transfers_;  // by page-wide id
  std::vector<std::pair<uint64_t, HttpResponse>> done_;
};

}  // namespace Engine
