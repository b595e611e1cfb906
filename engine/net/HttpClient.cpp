/*
 * Hands GET requests to a transport and delivers each outcome to its callback from FrameStart, not
 * from inside Get. Requests are kept under the client's own ids, and byTransportId_ leads from a
 * transport's id back to them. FrameStart drops requests whose owner is gone, polls the transport,
 * and then finishes answered, early-failed and expired requests in that order. Every delivery goes
 * through Finish, which removes the request first, so a callback runs at most once.
 */
#include "engine/net/HttpClient.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

HttpClient::HttpClient(Runtime& runtime, std::unique_ptr<HttpTransport> transport)
    : runtime_(runtime), transport_(transport ? std::move(transport) : std::make_unique<RefusingTransport>()) {}

HttpClient::~HttpClient() { CancelAll(); }

uint64_t HttpClient::Get(HttpRequest request, Callback onDone, const Component* owner) {
  uint64_t id = nextId_++;
  Pending p;
  // A NaN, infinite, zero or negative timeout becomes 0, so the request expires at the next
  // FrameStart unless its answer arrives in that same poll.
  double timeout = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0 ? request.timeoutSeconds : 0;
  p.deadlineMicros = runtime_.time().unscaledMicros() + static_cast<int64_t>(std::ceil(timeout * Time::MicrosPerSecond));
  p.onDone = std::move(onDone);
  // Kept apart from `owner`, which tests as null once the component is gone and would then look
  // like a request made without an owner.
  p.hasOwner = owner != nullptr;
  p.owner = owner;
  p.request = std::move(request);
  if (!IsHttpUrl(p.request.url)) {
    // Checked here too so that no transport ever sees another scheme.
    p.early.failure = HttpResponse::Failure::BadUrl;
    p.early.error = "not an http(s) URL";
  } else {
    p.transportId = transport_->Start(p.request);
    byTransportId_[p.transportId] = id;
  }
  requests_.emplace(id, std::move(p));
  return id;
}

// Drops the request without running its callback. A transportId of 0 marks one that was never
// given to the transport.
void HttpClient::Cancel(uint64_t id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  if (it->second.transportId) {
    transport_->Cancel(it->second.transportId);
    byTransportId_.erase(it->second.transportId);
  }
  requests_.erase(it);
}

void HttpClient::Finish(uint64_t id, HttpResponse response) {
  // Looked up again at delivery: an earlier callback of this frame may have cancelled it.
  auto it = requests_.find(id);
  if (it == requests_.end()) return;
  // Moved out and erased before the callback runs, so the callback may start or cancel requests,
  // this id included, without touching the entry in use.
  Pending p = std::move(it->second);
  requests_.erase(it);
  if (p.transportId) byTransportId_.erase(p.transportId);
  // FrameStart has already checked owners, but an earlier callback in the same frame may have
  // destroyed this one.
  if (p.hasOwner && !p.owner) return;

  size_t cap = p.request.maxBodyBytes;
  // Applies the cap whatever the transport did: an oversized success becomes a failure with no
  // body, while an error reply keeps its first `cap` bytes.
  if (response.body.size() > cap) {
    if (response.ok()) {
      response.failure = HttpResponse::Failure::TooLarge;
      response.error = "body larger than " + std::to_string(cap) + " bytes";
      response.body.clear();
    } else {
      response.body.resize(cap);
    }
  }
  if (!response.ok())
    Log::Warn("GET {} failed ({}): {}", p.request.url, FailureName(response.failure), response.error);
  if (p.onDone) p.onDone(response);
}

void HttpClient::FrameStart() {
  // Requests whose owner is gone are abandoned before anything is delivered.
  for (auto it = requests_.begin(); it != requests_.end();) {
    if (it->second.hasOwner && !it->second.owner) {
      if (it->second.transportId) {
        transport_->Cancel(it->second.transportId);
        byTransportId_.erase(it->second.transportId);
      }
      it = requests_.erase(it);
    } else {
      ++it;
    }
  }

  completed_.clear();
  transport_->Poll(completed_);
  std::vector<std::pair<uint64_t, HttpResponse>> batch;
  batch.reserve(completed_.size());
  for (auto& [transportId, response] : completed_) {
    // An answer whose transport id is no longer mapped belongs to a dropped request and is
    // discarded.
    auto it = byTransportId_.find(transportId);
    if (it != byTransportId_.end()) batch.emplace_back(it->second, std::move(response));
  }
  // Collected before any callback runs: requests started by callbacks wait for the next frame.
  int64_t now = runtime_.time().unscaledMicros();
  std::vector<uint64_t> early, expired;
  // Ids are collected rather than iterators, because callbacks may erase entries before their turn
  // comes.
  for (auto& [id, p] : requests_) {
    if (!p.transportId)
      early.push_back(id);
    else if (p.deadlineMicros <= now)
      expired.push_back(id);
  }

  // Answers go first, so one that arrives in the frame of its deadline wins: Finish erases the
  // request and the expiry loop no longer finds it.
  for (auto& [id, response] : batch) Finish(id, std::move(response));
  for (uint64_t id : early) {
    auto it = requests_.find(id);
    if (it != requests_.end()) Finish(id, std::move(it->second.early));
  }
  for (uint64_t id : expired) {
    auto it = requests_.find(id);
    if (it == requests_.end()) continue;
    // The transport would otherwise keep working on a request that Finish is about to forget.
    transport_->Cancel(it->second.transportId);
    HttpResponse r;
    r.failure = HttpResponse::Failure::Timeout;
    r.error = fmt::format("no answer within {} s", it->second.request.timeoutSeconds);
    Finish(id, std::move(r));
  }
}

// No callbacks run here, so nothing is called back during destruction or quitting.
void HttpClient::CancelAll() {
  for (auto& [id, p] : requests_)
    if (p.transportId) transport_->Cancel(p.transportId);
  requests_.clear();
  byTransportId_.clear();
}

void HttpClient::ApplicationQuit() { CancelAll(); }

}  // namespace Engine
