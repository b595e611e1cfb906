#pragma once
#include <memory>
#include <string>

#include "engine/net/HttpTransport.h"

namespace Engine {

/// Real HTTP(S) over libcurl's multi interface: non-blocking and thread-free, stepped by
/// Poll once per frame. Only http and https are spoken, redirects are not followed, TLS
/// peer and host verification are always on, and a body past the request's cap aborts the
/// transfer (up front when Content-Length gives it away).
class CurlTransport : public HttpTransport {
 public:
  struct Options {
    /// Time allowed to connect (capped by the request's own timeout).
    double connectTimeoutSeconds = 5;
    /// A CA bundle to trust instead of the system's (empty: the system's).
    std::string caFile;
  };

  CurlTransport();
  explicit CurlTransport(Options options);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  uint64_t Start(const HttpRequest& request) override;
  void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) override;
  void Cancel(uint64_t id) override;

  /// Transfers in flight.
  size_t active() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
