#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpTransport.h"

namespace Engine {

class Runtime;

/// HTTP GET for scene code. Requests go out at once through the transport; completions are
/// delivered on the main thread in FrameStart, never from inside Get. The client also times
/// requests out on the runtime's unscaled clock, so a transport that never answers cannot
/// leave a caller waiting, and caps every body at the request's size limit.
class HttpClient : public FrameSystem {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  /// Null `transport`: a RefusingTransport.
  HttpClient(Runtime& runtime, std::unique_ptr<HttpTransport> transport);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET and returns its id. `onDone` runs exactly once in a later FrameStart,
  /// unless the request is cancelled or `owner` was destroyed by then (then never).
  uint64_t Get(HttpRequest request, Callback onDone, const Component* owner = nullptr);
  /// The callback of `id` never runs; unknown or finished ids are ignored.
  void Cancel(uint64_t id);
  /// Requests whose callback is still due.
  size_t pending() const { return requests_.size(); }

  HttpTransport& transport() { return *transport_; }

  void FrameStart() override;
  int64_t IdleFrames(int64_t, int64_t, int64_t limit) const override {
    return requests_.empty() && completed_.empty() ? limit : 0;
  }
  void ApplicationQuit() override;

 private:
  struct Pending {
    HttpRequest request;
    Callback onDone;
    Ref<const Component> owner;
    bool hasOwner = false;
    int64_t deadlineMicros = 0;
    uint64_t transportId = 0;  // 0: never reached the transport
    HttpResponse early;        // the answer of a request refused before the transport
  };
  void Finish(uint64_t id, HttpResponse response);
  void CancelAll();

  Runtime& runtime_;
  std::unique_ptr<HttpTransport> transport_;
  std::map<uint64_t, Pending> requests_;
  std::map<uint64_t, uint64_t> byTransportId_;
  std::vector<std::pair<uint64_t, HttpResponse>> completed_;
  uint64_t nextId_ = 1;
};

}  // namespace Engine
