/*
 * Checks URLs, names failures and supplies a transport that sends nothing: Start queues an id, and
 * the next Poll answers it with Refused unless Cancel removed it first.
 */
#include "engine/net/HttpTransport.h"

#include <algorithm>
#include <cctype>

namespace Engine {

std::string_view FailureName(HttpResponse::Failure failure) {
  using F = HttpResponse::Failure;
  switch (failure) {
    case F::None: return "None";
    case F::Network: return "Network";
    case F::Timeout: return "Timeout";
    case F::TooLarge: return "TooLarge";
    case F::Status: return "Status";
    case F::Refused: return "Refused";
    case F::BadUrl: return "BadUrl";
  }
  // Reached only by a value cast from outside the enum.
  return "Unknown";
}

namespace {
// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsHttpUrl(std::string_view url) {
  size_t hostStart = 0;
  if (StartsWithNoCase(url, "http://"))
    hostStart = 7;
  else if (StartsWithNoCase(url, "https://"))
    hostStart = 8;
  else
    return false;
  // Control characters and spaces never belong in a URL we send.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
    return false;
  return hostStart < url.size() && url[hostStart] != '/' && url[hostStart] != '?' && url[hostStart] != '#';
}

uint64_t RefusingTransport::Start(const HttpRequest&) {
  uint64_t id = nextId_++;
  started_.push_back(id);
  return id;
}

void RefusingTransport::Poll(std::vector<std::pair<uint64_t, HttpResponse>>& completed) {
  for (uint64_t id : started_) {
    HttpResponse r;
    r.failure = HttpResponse::Failure::Refused;
    r.error = "no network transport";
    completed.emplace_back(id, std::move(r));
  }
  // Without this, the next Poll would report the same ids again.
  started_.clear();
}

void RefusingTransport::Cancel(uint64_t id) { std::erase(started_, id); }

}  // namespace Engine
