/*
 * Runs HTTP GETs through the browser's fetch(). Start records a deadline and the owning transport
 * under a page-wide id, then launches the JavaScript side, which streams the body and calls
 * swoonix_fetch_done with the result. That function looks up the owner and hands the response to
 * Finished, which queues it in `done_` for the next Poll. Poll also aborts transfers past their
 * deadline. An id missing from the owner map belongs to an abandoned transfer, and its answer is
 * dropped.
 */
#include "engine/net/FetchTransport.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

using F = HttpResponse::Failure;

// Page-wide ids, so that an answer finds its transport among several.
uint64_t nextPageId = 1;
// Maps a page-wide id to the transport waiting for it. Entries go when a transfer ends, times out
// or is cancelled, and when the transport is destroyed, so no late answer reaches a dead object.
std::map<uint64_t, FetchTransport*>& Owners() {
  static std::map<uint64_t, FetchTransport*> owners;
  return owners;
}

// The failure codes are HttpResponse::Failure's values: 0 none, 1 network, 2 timeout, 3 too large,
// 4 status. The body is read as a stream and never held past `cap` bytes.
EM_JS(void, StartPageFetch, (double id, const char* url, double cap), {
  var address = UTF8ToString(url);
  var controller = new AbortController();
  var state = { controller: controller, done: false };
  var fetches = Module.swoonixFetches = Module.swoonixFetches || {};
  fetches[id] = state;
  function finish(status, failure, chunks, size, error) {
    // The first outcome wins. Aborting makes a pending read reject and land in the catch below,
    // whose call to finish then does nothing.
    if (state.done) return;
    state.done = true;
    delete fetches[id];
    var body = 0;
    if (size > 0) {
      // The body and error text are allocated on the module's heap, and swoonix_fetch_done frees
      // them.
      body = _malloc(size);
      var at = body;
      chunks.forEach(function(c) { HEAPU8.set(c, at); at += c.length; });
    }
    var text = stringToNewUTF8(error || "");
    _swoonix_fetch_done(id, status, failure, body, size, text);
  }
  function stop() { try { controller.abort(); } catch (e) {} }
  var tooLarge = "body larger than " + cap + " bytes";
  fetch(address, { signal: controller.signal, redirect: "manual", cache: "no-store", credentials: "omit" })
    .then(function(response) {
      // With redirect set to "manual" the browser hides the real status of a redirect, so 0 is
      // reported with failure 1 (network).
      if (response.type === "opaqueredirect") {
        finish(0, 1, [], 0, "a redirect, not followed");
        return;
      }
      var status = response.status;
      var success = status >= 200 && status < 300;
      // A missing header gives Number(null), which is 0, so the check below passes and the
      // streamed count enforces the cap.
      var length = Number(response.headers.get("content-length"));
      if (success && length > cap) {
        // finish comes before stop, so that the abort's own error cannot replace this result.
        finish(status, 3, [], 0, tooLarge);
        stop();
        return;
      }
      if (!response.body) {
        finish(status, success ? 0 : 4, [], 0, success ? "" : "HTTP " + status);
        return;
      }
      var reader = response.body.getReader();
      var chunks = [], size = 0;
      function pump() {
        return reader.read().then(function(part) {
          if (state.done) return;
          if (part.done) {
            finish(status, success ? 0 : 4, chunks, size, success ? "" : "HTTP " + status);
            return;
          }
          var chunk = part.value;
          // With a cap of 10 and 8 bytes read, a chunk of 5 fails a 200 as too large, while a 404
          // keeps the first 2 bytes of the chunk and ends with exactly 10.
          if (size + chunk.length > cap) {
            if (success) {
              finish(status, 3, [], 0, tooLarge);
            } else {
              chunks.push(chunk.subarray(0, cap - size));
              finish(status, 4, chunks, cap, "HTTP " + status);
            }
            stop();
            return;
          }
          chunks.push(chunk);
          size += chunk.length;
          return pump();
        });
      }
      return pump();
    })
    .catch(function(e) {
      finish(0, 1, [], 0, "the browser could not fetch the address (" + ((e && e.message) || e) + ")");
    });
});

// Abandons a transfer: it is aborted and never answers.
EM_JS(void, CancelPageFetch, (double id), {
  var fetches = Module.swoonixFetches || {};
  var state = fetches[id];
  if (!state) return;
  state.done = true;
  delete fetches[id];
  try { state.controller.abort(); } catch (e) {}
});

HttpResponse Failed(F failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

}  // namespace

FetchTransport::~FetchTransport() {
  // Aborts what is still in flight and removes the owner entries, which hold raw pointers to this
  // object.
  for (const auto& [pageId, t] : transfers_) {
    CancelPageFetch(static_cast<double>(pageId));
    Owners().erase(pageId);
  }
}

uint64_t FetchTransport::Start(const HttpRequest& request) {
  uint64_t id = nextId_++;
  if (!IsHttpUrl(request.url)) {
    done_.emplace_back(id, Failed(F::BadUrl, "not an http(s) URL: " + request.url));
    return id;
  }
  // A negative or non-finite timeout becomes 0, so the request times out at the next Poll unless
  // it has answered by then.
  double seconds = std::isfinite(request.timeoutSeconds) ? std::max(request.timeoutSeconds, 0.0) : 0.0;
  uint64_t pageId = nextPageId++;
  // The deadline is in milliseconds on the emscripten_get_now clock: a 10 s timeout started at
  // 5000 gives 15000.
  transfers_[pageId] = {id, emscripten_get_now() + seconds * 1000};
  Owners()[pageId] = this;
  // The id crosses into JavaScript as a double, which holds whole numbers exactly up to 2^53.
  StartPageFetch(static_cast<double>(pageId), request.url.c_str(), static_cast<double>(request.maxBodyBytes));
  return id;
}

// Swaps the page-wide id for the one Start returned and queues the response. The caller has
// already removed the owner entry.
void FetchTransport::Finished(uint64_t pageId, HttpResponse response) {
  auto it = transfers_.find(pageId);
  if (it == transfers_.end()) return;
  done_.emplace_back(it->second.id, std::move(response));
  transfers_.erase(it);
}

void FetchTransport::Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) {
  double now = emscripten_get_now();
  // Transfers that have answered have left `transfers_`, so an answer already waiting in `done_`
  // is not turned into a timeout, however late Poll runs.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (now >= it->second.deadlineMs) {
      CancelPageFetch(static_cast<double>(it->first));
      Owners().erase(it->first);
      done_.emplace_back(it->second.id, Failed(F::Timeout, "no answer in time"));
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : done_) completed.push_back(std::move(d));
  done_.clear();
}

void FetchTransport::Cancel(uint64_t id) {
  // The map is keyed by page-wide id, so our own id has to be searched for.
  for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
    if (it->second.id != id) continue;
    CancelPageFetch(static_cast<double>(it->first));
    Owners().erase(it->first);
    transfers_.erase(it);
    break;
  }
  // The answer may have arrived already and be waiting for Poll; it is dropped too.
  std::erase_if(done_, [id](const auto& d) { return d.first == id; });
}

std::unique_ptr<HttpTransport> MakeNetworkTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace Engine

extern "C" {

/// The page's answer to a fetch (StartPageFetch): takes the body and error texts it allocated.
EMSCRIPTEN_KEEPALIVE void swoonix_fetch_done(double pageId, int status, int failure, char* body, int size,
                                             char* error) {
  Engine::HttpResponse r;
  r.status = status;
  // A code outside 0 to 4 is read as Network, so the cast yields a named failure.
  r.failure = failure >= 0 && failure <= 4 ? static_cast<Engine::HttpResponse::Failure>(failure)
                                           : Engine::HttpResponse::Failure::Network;
  if (body && size > 0) r.body.assign(body, static_cast<size_t>(size));
  if (error) r.error = error;
  std::free(body);
  std::free(error);
  auto id = static_cast<uint64_t>(pageId);
  auto& owners = Engine::Owners();
  if (auto it = owners.find(id); it != owners.end()) {
    Engine::FetchTransport* owner = it->second;
    // The entry is removed before the owner is told, so each id is answered at most once.
    owners.erase(it);
    owner->Finished(id, std::move(r));
  }
}

}  // extern "C"
