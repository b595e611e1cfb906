#include "engine/net/FetchTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Engine {

struct FetchTransport::Impl {
  struct Transfer {
    size_t cap = 0;
    double deadlineMs = 0;
  };
  uint64_t nextId = 1;
  std::map<uint64_t, Transfer> transfers;
  std::vector<std::pair<uint64_t, HttpResponse>> done;
};

namespace {

using F = HttpResponse::Failure;

// What a browser callback needs to find its transfer. The fetch outlives a cancelled request
// (and the transport): this build's Fetch API cannot abort a transfer in flight, and closing one
// early would let its late callback write into freed memory. So a fetch is closed only in its
// own callback, and the callback drops the result when no one waits for it any more.
struct Ticket {
  std::weak_ptr<FetchTransport::Impl> owner;
  uint64_t id = 0;
};

HttpResponse Failed(F failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

HttpResponse Read(const emscripten_fetch_t& fetch, size_t cap) {
  HttpResponse r;
  r.status = fetch.status;
  auto size = static_cast<size_t>(fetch.numBytes);
  bool success = fetch.status >= 200 && fetch.status < 300;
  if (fetch.status == 0) return Failed(F::Network, "the browser could not fetch the address");
  if (success && size > cap) return Failed(F::TooLarge, "body larger than " + std::to_string(cap) + " bytes");
  if (fetch.data) r.body.assign(fetch.data, std::min(size, cap));
  if (!success) {
    r.failure = F::Status;
    r.error = "HTTP " + std::to_string(fetch.status);
  }
  return r;
}

void Finish(emscripten_fetch_t* fetch) {
  auto* ticket = static_cast<Ticket*>(fetch->userData);
  if (auto owner = ticket->owner.lock()) {
    if (auto it = owner->transfers.find(ticket->id); it != owner->transfers.end()) {
      owner->done.emplace_back(ticket->id, Read(*fetch, it->second.cap));
      owner->transfers.erase(it);
    }
  }
  delete ticket;
  // A timed-out fetch never reaches the done state; without its handler, closing it cannot call
  // back into here.
  fetch->__attributes.onerror = nullptr;
  fetch->__attributes.onsuccess = nullptr;
  emscripten_fetch_close(fetch);
}

}  // namespace

FetchTransport::FetchTransport() : impl_(std::make_shared<Impl>()) {}

FetchTransport::~FetchTransport() = default;

uint64_t FetchTransport::Start(const HttpRequest& request) {
  uint64_t id = impl_->nextId++;
  if (!IsHttpUrl(request.url)) {
    impl_->done.emplace_back(id, Failed(F::BadUrl, "not an http(s) URL: " + request.url));
    return id;
  }
  double seconds = std::isfinite(request.timeoutSeconds) ? std::max(request.timeoutSeconds, 0.001) : 0.001;
  auto timeoutMs = static_cast<unsigned>(std::min(seconds * 1000, 3'600'000.0));

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = timeoutMs;
  attr.onsuccess = Finish;
  attr.onerror = Finish;
  attr.userData = new Ticket{impl_, id};
  impl_->transfers[id] = {request.maxBodyBytes, emscripten_get_now() + timeoutMs};
  if (!emscripten_fetch(&attr, request.url.c_str())) {
    delete static_cast<Ticket*>(attr.userData);
    impl_->transfers.erase(id);
    impl_->done.emplace_back(id, Failed(F::Network, "the browser refused the request"));
  }
  return id;
}

void FetchTransport::Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) {
  // The browser's own timer ends the transfer; a late event loop must not stretch the wait.
  double now = emscripten_get_now();
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    if (now >= it->second.deadlineMs) {
      impl_->done.emplace_back(it->first, Failed(F::Timeout, "no answer in time"));
      it = impl_->transfers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : impl_->done) completed.push_back(std::move(d));
  impl_->done.clear();
}

void FetchTransport::Cancel(uint64_t id) {
  impl_->transfers.erase(id);
  std::erase_if(impl_->done, [id](const auto& d) { return d.first == id; });
}

std::unique_ptr<HttpTransport> MakeNetworkTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace Engine
