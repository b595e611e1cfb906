/*
 * Answers requests from a table of scripted responses, with delays counted in polls. Start and
 * Respond may come in either order: whichever is second calls Schedule, which gives the request
 * its countdown and response, and Poll then delivers it.
 */
#include "engine/net/FakeHttpTransport.h"

#include <algorithm>

namespace Engine {

HttpResponse FakeHttpTransport::Ok(std::string body, int status) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

HttpResponse FakeHttpTransport::Status(int status, std::string body) {
  HttpResponse r;
  r.failure = HttpResponse::Failure::Status;
  r.status = status;
  r.body = std::move(body);
  r.error = "HTTP " + std::to_string(status);
  return r;
}

HttpResponse FakeHttpTransport::Fail(HttpResponse::Failure failure, std::string error) {
  HttpResponse r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

void FakeHttpTransport::Schedule(Pending& p, const Script& script) {
  p.scheduled = true;
  p.pollsLeft = std::max(0, script.framesDelay);
  // Copied, because the script also serves later requests; replacing or forgetting it does not
  // change a request already scheduled.
  p.response = script.response;
}

void FakeHttpTransport::Respond(const std::string& url, HttpResponse response, int framesDelay) {
  Script& s = scripts_[url];
  s.response = std::move(response);
  s.framesDelay = framesDelay;
  for (auto& [id, p] : pending_)
    if (p.url == url && !p.scheduled) Schedule(p, s);
}

void FakeHttpTransport::Forget(const std::string& url) { scripts_.erase(url); }

uint64_t FakeHttpTransport::Start(const HttpRequest& request) {
  uint64_t id = nextId_++;
  requestedUrls_.push_back(request.url);
  Pending& p = pending_[id];
  p.url = request.url;
  if (auto it = scripts_.find(request.url); it != scripts_.end()) Schedule(p, it->second);
  return id;
}

void FakeHttpTransport::Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    Pending& p = it->second;
    // The countdown is tested before it drops: a delay of 0 answers on the next poll, a delay of 2
    // on the third. Unscheduled requests do not count down.
    if (p.scheduled && p.pollsLeft-- <= 0) {
      completed.emplace_back(it->first, std::move(p.response));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

void FakeHttpTransport::Cancel(uint64_t id) {
  // Only an id still pending is recorded, so cancelling twice or after the answer leaves no trace.
  if (pending_.erase(id)) cancelled_.push_back(id);
}

}  // namespace Engine
