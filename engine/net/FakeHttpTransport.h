#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/net/HttpTransport.h"

namespace Engine {

/// A scripted transport for tests: no traffic. Each URL answers with the response scripted
/// for it; a request to an unscripted URL stays pending until a script arrives, it is
/// cancelled, or the client times it out.
class FakeHttpTransport : public HttpTransport {
 public:
  /// Scripts `url`: this and every later request to it is answered with `response` on the
  /// poll `framesDelay` frames after the later of its start and this call (0: the next poll).
  void Respond(const std::string& url, HttpResponse response, int framesDelay = 0);
  /// Removes the script for `url`; requests already scheduled still complete.
  void Forget(const std::string& url);

  /// A 2xx response with `body`.
  static HttpResponse Ok(std::string body, int status = 200);
  /// A non-2xx response (`Failure::Status`).
  static HttpResponse Status(int status, std::string body = "");
  /// A response that failed before any status (network, refused, ...).
  static HttpResponse Fail(HttpResponse::Failure failure, std::string error);

  /// Every URL started, in order, including cancelled ones.
  const std::vector<std::string>& requestedUrls() const { return requestedUrls_; }
  /// Requests started and neither answered nor cancelled.
  size_t pendingCount() const { return pending_.size(); }
  /// Ids cancelled by the client, in order.
  const std::vector<uint64_t>& cancelled() const { return cancelled_; }

  uint64_t Start(const HttpRequest& request) override;
  void Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) override;
  void Cancel(uint64_t id) override;

 private:
  struct Script {
    HttpResponse response;
    int framesDelay = 0;
  };
  struct Pending {
    std::string url;
    bool scheduled = false;
    int pollsLeft = 0;  // polls to skip before answering
    HttpResponse response;
  };
  void Schedule(Pending& p, const Script& script);

  std::map<std::string, Script> scripts_;
  std::map<uint64_t, Pending> pending_;  // by id: answers come out in start order
  std::vector<std::string> requestedUrls_;
  std::vector<uint64_t> cancelled_;
  uint64_t nextId_ = 1;
};

}  // namespace Engine
