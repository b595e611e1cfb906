#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// One HTTP GET.
struct HttpRequest {
  std::string url;
  /// Whole request, connect included.
  double timeoutSeconds = 10;
  /// Bodies past this size fail a successful request with TooLarge.
  size_t maxBodyBytes = 64 * 1024;
};

/// The outcome of a request. A non-2xx status is `Failure::Status`; its body is kept, capped.
struct HttpResponse {
  enum class Failure { None, Network, Timeout, TooLarge, Status, Refused, BadUrl };
  Failure failure = Failure::None;
  int status = 0;
  std::string body;
  std::string error;
  bool ok() const { return failure == Failure::None; }
};

/// Short name of a failure ("Timeout"), for logs and test messages.
std::string_view FailureName(HttpResponse::Failure failure);

/// True when `url` starts with "http://" or "https://" (any case) and has a host part.
bool IsHttpUrl(std::string_view url);

/// Moves bytes for the HttpClient. Never blocks and never calls back: the client polls it
/// once per frame on the main thread, so a transport may be backed by anything that can be
/// stepped (sockets, a browser's fetch, a script).
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  /// Begins a request and returns its id (never 0). Even an immediate failure is reported
  /// through Poll, never from here.
  virtual uint64_t Start(const HttpRequest& request) = 0;
  /// Makes progress and appends every request finished since the last call.
  virtual void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) = 0;
  /// Abandons a request; it is never reported. Unknown ids are ignored.
  virtual void Cancel(uint64_t id) = 0;
};

/// The platform's real transport: libcurl on the desktop, the browser's fetch in a web page.
std::unique_ptr<HttpTransport> MakeNetworkTransport();

/// The default transport when none is configured: every request fails with Refused.
class RefusingTransport : public HttpTransport {
 public:
  uint64_t Start(const HttpRequest& request) override;
  void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) override;
  void Cancel(uint64_t id) override;

 private:
  uint64_t nextId_ = 1;
  std::vector<uint64_t> started_;
};

}  // namespace Engine
