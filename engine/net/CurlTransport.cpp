/*
 * Runs HTTP GETs on libcurl's multi interface without blocking. Start configures an easy handle
 * and adds it to the multi handle, and network progress is made in Poll, where libcurl calls
 * OnHeader and OnBody to fill the request's Transfer. When libcurl reports a handle done, Complete
 * turns its Transfer into an HttpResponse and the handle is released. A request that fails before
 * reaching the multi handle waits in `early`, so its failure also comes out through Poll.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace Engine {

namespace {

bool GlobalInit() {
  // Once per process and never undone: other transports may still be alive at exit.
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

// State of one request, shared with libcurl through raw pointers (callback data, error buffer,
// private pointer). It must stay at the same address until its easy handle is cleaned up.
struct Transfer {
  uint64_t id = 0;
  CURL* easy = nullptr;
  size_t cap = 0;
  std::string body;
  // 0 until the final header block has ended; OnBody asks libcurl itself if it is still 0.
  long status = 0;
  bool tooLarge = false;  // a 2xx body passed the cap: the transfer was aborted
  bool capped = false;    // a non-2xx body reached the cap: the rest was dropped
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// libcurl calls this once per header line. The work waits for the blank line that ends a block,
// because the status and Content-Length are then both known.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t total = size * count;
  bool endOfHeaders = (total == 2 && data[0] == '\r' && data[1] == '\n') || (total == 1 && data[0] == '\n');
  if (!endOfHeaders) return total;
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  if (code < 200) return total;  // an interim 1xx block; the final one follows
  t.status = code;
  curl_off_t length = -1;
  curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // A length of -1 means the server sent none, so OnBody has to enforce the cap. With a cap of
  // 65536, a 200 announcing 70000 bytes stops here, while a 404 goes on because its body is cut,
  // not refused.
  if (IsSuccess(code) && length >= 0 && static_cast<curl_off_t>(t.cap) < length) {
    t.tooLarge = true;
    return 0;  // abort before any of the body is read
  }
  return total;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t total = size * count;
  if (t.status == 0) curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
  // A body of exactly `cap` bytes still fits; the next byte is what aborts.
  if (t.body.size() + total <= t.cap) {
    t.body.append(data, total);
    return total;
  }
  if (IsSuccess(t.status)) {
    t.tooLarge = true;
  } else {
    // Fills the body up to the cap: with a cap of 10 and 8 bytes held, a chunk of 5 adds 2.
    t.body.append(data, t.cap - t.body.size());
    t.capped = true;
  }
  return 0;  // anything short of `total` aborts the transfer
}

HttpResponse Failed(HttpResponse::Failure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

// Must run before Release, since it still queries the easy handle. It moves the body out of `t`.
HttpResponse Complete(Transfer& t, CURLcode result) {
  HttpResponse r;
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  r.status = static_cast<int>(code);
  using F = HttpResponse::Failure;
  // Checked before `result`, because the abort from our own callback reaches us as a write error
  // and would otherwise be reported as Network.
  if (t.tooLarge) {
    r.failure = F::TooLarge;
    r.error = "body larger than " + std::to_string(t.cap) + " bytes";
    return r;
  }
  // A write error with `capped` set is our own cut of an error body, so it counts as a finished
  // answer: a 500 with a long page becomes Status with the first `cap` bytes.
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && t.capped)) {
    r.body = std::move(t.body);
    if (!IsSuccess(code)) {
      r.failure = F::Status;
      r.error = "HTTP " + std::to_string(code);
    }
    return r;
  }
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT: r.failure = F::Timeout; break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: r.failure = F::BadUrl; break;
    default: r.failure = F::Network; break;
  }
  // The buffer holds libcurl's detailed message, but may be empty; the generic text for the code
  // then stands in.
  r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
  return r;
}

}  // namespace

struct CurlTransport::Impl {
  Options options;
  CURLM* multi = nullptr;
  uint64_t nextId = 1;
  // Held by pointer so that a Transfer keeps the address libcurl was given when it moves into the
  // map.
  std::map<uint64_t, std::unique_ptr<Transfer>> transfers;
  std::vector<std::pair<uint64_t, HttpResponse>> early;  // failed before reaching curl

  // Removes the handle from the multi handle before cleaning it up, the order libcurl requires.
  // The Transfer itself is left for the caller to erase.
  void Release(Transfer& t) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
};

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (GlobalInit()) impl_->multi = curl_multi_init();
  if (!impl_->multi) Log::Error("libcurl could not start; every request will fail");
}

CurlTransport::~CurlTransport() {
  // Easy handles go first, then the multi handle they were attached to; the Transfers are freed
  // later, with `impl_`.
  for (auto& [id, t] : impl_->transfers) impl_->Release(*t);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

size_t CurlTransport::active() const { return impl_->transfers.size(); }

uint64_t CurlTransport::Start(const HttpRequest& request) {
  uint64_t id = impl_->nextId++;
  using F = HttpResponse::Failure;
  if (!IsHttpUrl(request.url)) {
    impl_->early.emplace_back(id, Failed(F::BadUrl, "not an http(s) URL: " + request.url));
    return id;
  }
  // Without a multi handle no easy handle is made, so both failures take the same path below.
  CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!easy) {
    impl_->early.emplace_back(id, Failed(F::Network, "libcurl is unavailable"));
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->easy = easy;
  t->cap = request.maxBodyBytes;

  double seconds = std::isfinite(request.timeoutSeconds) ? request.timeoutSeconds : 0;
  // At least 1 ms, because libcurl reads 0 as no timeout. A zero, negative or non-finite request
  // timeout therefore expires almost at once.
  long timeoutMs = std::max(1L, std::lround(seconds * 1000));
  // Connecting may not outlast the whole request: 5 s to connect with a 2 s timeout gives 2000 ms.
  long connectMs = std::clamp(std::lround(impl_->options.connectTimeoutSeconds * 1000), 1L, timeoutMs);

  // Once one option fails, `set` stays false and the remaining ones are skipped, so a
  // half-configured handle is never started.
  bool set = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK;
  // Any other scheme (file, ftp, ...) is refused by curl itself, redirects included.
  set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  if (!impl_->options.caFile.empty())
    set = set && curl_easy_setopt(easy, CURLOPT_CAINFO, impl_->options.caFile.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK;
  // No SIGALRM for timeouts: signals would reach the whole program.
  set = set && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get()) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get()) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get()) == CURLE_OK;
  if (!set || curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    // The handle never joined the multi handle, so plain cleanup is enough; `t` is freed on
    // return, after the handle that points to it.
    curl_easy_cleanup(easy);
    impl_->early.emplace_back(id, Failed(F::BadUrl, "request rejected by libcurl: " + request.url));
    return id;
  }
  impl_->transfers.emplace(id, std::move(t));
  return id;
}

void CurlTransport::Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) {
  // Early failures are delivered before the return below, so they arrive even when libcurl could
  // not start.
  for (auto& e : impl_->early) completed.push_back(std::move(e));
  impl_->early.clear();
  if (!impl_->multi || impl_->transfers.empty()) return;

  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    // The pointer stored with CURLOPT_PRIVATE leads from the finished handle back to its Transfer.
    auto* t = reinterpret_cast<Transfer*>(priv);
    if (!t) continue;
    CURLcode result = msg->data.result;  // read before the handle goes: msg dies with it
    uint64_t id = t->id;
    completed.emplace_back(id, Complete(*t, result));
    // Release comes before erase: the handle still points into the Transfer that erase destroys.
    impl_->Release(*t);
    impl_->transfers.erase(id);
  }
}

void CurlTransport::Cancel(uint64_t id) {
  // The request may have failed early and be waiting for Poll, or be in flight; both places are
  // searched so that it is never reported.
  std::erase_if(impl_->early, [id](const auto& e) { return e.first == id; });
  auto it = impl_->transfers.find(id);
  if (it == impl_->transfers.end()) return;
  impl_->Release(*it->second);
  impl_->transfers.erase(it);
}

std::unique_ptr<HttpTransport> MakeNetworkTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace Engine
