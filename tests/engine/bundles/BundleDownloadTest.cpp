/*
 * Drives BundleDownload with a scripted HTTP transport and a real cache folder on disk. Settings
 * name a bundle's address, version and hash; a download started from them either finds a good copy
 * in the cache or waits for frames to bring the answer. The tests then compare the final state,
 * the error text, the number of requests and the files left in the folder. A download makes
 * progress only while frames run, so each test has to run them after Start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/bundles/BundleCache.h"
#include "engine/bundles/BundleDownload.h"
#include "engine/net/FakeHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "tests/support/SceneFixture.h"

using namespace Engine;
namespace fs = std::filesystem;
using State = BundleDownload::State;

namespace {

// A fresh folder of its own: tests run side by side, here and in other checkouts.
inline std::filesystem::path MakeTempFolder(const char* stem) {
  // mkdtemp overwrites the six X's in place, so it needs a writable string rather than a literal.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}

// Returns the complete bundle file as bytes, used both as the server's answer and as the input for
// the expected hash.
std::string MakeBundle(const std::string& name, int version, const std::string& payload) {
  BundleManifest m;
  m.name = name;
  m.version = version;
  m.scenes = {"Story/Aira_Mission.episode"};
  return *WriteBundle(m, {{"Story/Aira_Mission/episode.txt", payload}});
}

// Paths are relative, such as "aira/1.bundle", and sorted because directory order is unspecified.
// The error code makes a missing folder count as empty instead of throwing.
std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Transport and cache stand-ins: the scripted transport, and a fresh cache folder per test.
class BundleDownloadTest : public SceneFixture {
 protected:
  BundleDownloadTest() : cacheRoot(MakeTempFolder("swoonix-bundle-download-test")) {
    auto config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Taken before ownership moves into the config; from then on the pointer is only borrowed.
    fake = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    cache = std::make_unique<BundleCache>(cacheRoot);
  }
  ~BundleDownloadTest() override { fs::remove_all(cacheRoot); }

  // The hash comes from the bytes passed in, not from what the server will send, so a test can
  // make the two disagree. The version is part of the address, which lets each version have its
  // own scripted answer.
  BundleSettings Settings(int version, const std::string& bytes) {
    BundleSettings s;
    s.name = "aira";
    s.url = "https://cdn.test/aira-" + std::to_string(version) + ".bundle";
    s.version = version;
    s.sha256 = ToHex(Sha256(bytes));
    s.timeoutSeconds = 1;
    s.maxBytes = 4096;
    return s;
  }

  // Starts a download and runs frames until it settles; counts the frames it stayed Downloading.
  State Fetch(BundleDownload& d, int* framesWaiting = nullptr) {
    // Six hundred frames bound the wait. A download that never settles comes back as Downloading
    // and fails the caller's check instead of hanging the test.
    int waited = 0;
    d.Start();
    while (d.state() == State::Downloading && waited < 600) {
      RunFrames(1);
      ++waited;
    }
    if (framesWaiting) *framesWaiting = waited;
    return d.state();
  }

  fs::path cacheRoot;
  FakeHttpTransport* fake = nullptr;
  std::unique_ptr<BundleCache> cache;
};

TEST_F(BundleDownloadTest, DownloadsOnceThenServesTheVerifiedCopyWithoutARequest) {
  const std::string v1 = MakeBundle("aira", 1, "episode one");
  BundleSettings s1 = Settings(1, v1);
  // The 3 holds the answer back, so the download is still waiting after the two frames run below.
  fake->Respond(s1.url, FakeHttpTransport::Ok(v1), 3);

  BundleDownload first(runtime().http(), *cache, s1);
  first.Start();
  EXPECT_EQ(first.state(), State::Downloading) << "Start returns before the answer";
  RunFrames(2);
  EXPECT_EQ(first.state(), State::Downloading) << "frames keep running while the body is on its way";
  RunUntil([&] { return first.state() != State::Downloading; }, 2, "download");
  ASSERT_EQ(first.state(), State::Ready) << first.error();
  EXPECT_FALSE(first.fromCache());
  EXPECT_EQ(first.bytesDownloaded(), v1.size());
  EXPECT_EQ(first.bundle()->File("Story/Aira_Mission/episode.txt"), "episode one");
  EXPECT_EQ(FilesUnder(cacheRoot), (std::vector<std::string>{"aira/1.bundle"}));

  BundleDownload again(runtime().http(), *cache, s1);
  bool called = false;
  // The callback runs inside Start here, as no frame passes before the check.
  again.Start([&](const BundleDownload& d) { called = d.state() == State::Ready; });
  EXPECT_TRUE(called) << "a cached copy is ready at once";
  EXPECT_TRUE(again.fromCache());
  EXPECT_EQ(fake->requestedUrls().size(), 1u) << "no second request";

  // A new version is fetched, and the old one leaves the cache once the new one is in place.
  const std::string v2 = MakeBundle("aira", 2, "episode one, mended");
  BundleSettings s2 = Settings(2, v2);
  fake->Respond(s2.url, FakeHttpTransport::Ok(v2));
  BundleDownload newer(runtime().http(), *cache, s2);
  ASSERT_EQ(Fetch(newer), State::Ready) << newer.error();
  EXPECT_EQ(fake->requestedUrls().back(), s2.url);
  // An exact listing proves both halves: version 2 was stored and version 1 was removed.
  EXPECT_EQ(FilesUnder(cacheRoot), (std::vector<std::string>{"aira/2.bundle"}));
}

TEST_F(BundleDownloadTest, RefusesBadAnswersAndKeepsNothingOfThem) {
  const std::string good = MakeBundle("aira", 1, std::string(1000, 'e'));
  std::string tampered = good;
  // One flipped bit near the end keeps the size unchanged, so only the hash can reveal it.
  tampered[tampered.size() - 10] ^= 1;
  const std::string other = MakeBundle("mira", 1, "someone else");
  struct Case {
    const char* what;
    std::optional<HttpResponse> answer;  // none: the server never answers
    std::string expected;                // the settings' bytes (their sha256 and size)
    const char* reason;
  };
  // The oversized answer adds 5000 bytes to a valid bundle and so passes the 4096 limit. It is
  // reported as TooLarge, not as a hash mismatch.
  const Case cases[] = {
      {"tampered", FakeHttpTransport::Ok(tampered), good, "does not match the expected sha256"},
      {"truncated", FakeHttpTransport::Ok(good.substr(0, good.size() / 2)), good, "does not match the expected sha256"},
      {"oversized", FakeHttpTransport::Ok(good + std::string(5000, 'x')), good, "(TooLarge)"},
      {"redirected", FakeHttpTransport::Status(302), good, "(Status)"},
      {"server error", FakeHttpTransport::Status(503), good, "(Status)"},
      {"server down", FakeHttpTransport::Fail(HttpResponse::Failure::Network, "connection refused"), good, "(Network)"},
      {"past the timeout", std::nullopt, good, "(Timeout)"},
      // The right hash of the wrong bundle: the manifest must be the one configured.
      {"another bundle", FakeHttpTransport::Ok(other), other, "is mira version 1, not aira version 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BundleSettings s = Settings(1, c.expected);
    // The row's index makes the address unique: the first row gets case-0.bundle. No row can then
    // pick up another's scripted answer. The loop must take rows by reference for this pointer
    // arithmetic to work.
    s.url = "https://cdn.test/case-" + std::to_string(&c - cases) + ".bundle";
    // Without a scripted answer the request stays open until the one-second time-out.
    if (c.answer) fake->Respond(s.url, *c.answer);
    LogCapture log;
    BundleDownload d(runtime().http(), *cache, s);
    int frames = 0;
    EXPECT_EQ(Fetch(d, &frames), State::Failed);
    EXPECT_GE(frames, 1) << "the outcome arrives in a frame, never inside Start";
    EXPECT_NE(d.error().find(c.reason), std::string::npos) << d.error();
    EXPECT_TRUE(log.Contains("bundle aira: ")) << log.text();
    EXPECT_FALSE(d.bundle());
    EXPECT_TRUE(FilesUnder(cacheRoot).empty()) << "nothing unverified is kept";
  }
}

TEST_F(BundleDownloadTest, RefusesSettingsThatAreNotHttpsWithoutARequest) {
  const std::string good = MakeBundle("aira", 1, "x");
  // The last address has the right scheme but no host, and is refused for the same reason.
  const std::pair<const char*, const char*> cases[] = {
      {"http://cdn.test/aira.bundle", "url is not https"},
      {"ftp://cdn.test/aira.bundle", "url is not https"},
      {"https://", "url is not https"},
  };
  for (const auto& [url, reason] : cases) {
    BundleSettings s = Settings(1, good);
    s.url = url;
    BundleDownload d(runtime().http(), *cache, s);
    d.Start();
    EXPECT_EQ(d.state(), State::Failed) << url;
    EXPECT_NE(d.error().find(reason), std::string::npos) << d.error();
  }
  // Now the address is good and the hash is missing, so the refusal can only be about the hash.
  BundleSettings noHash = Settings(1, good);
  noHash.sha256 = "";
  BundleDownload d(runtime().http(), *cache, noHash);
  d.Start();
  EXPECT_NE(d.error().find("sha256 is not 64 hex digits"), std::string::npos) << d.error();
  // Holds for the three bad addresses and the missing hash together: settings are checked before
  // anything is sent.
  EXPECT_TRUE(fake->requestedUrls().empty());
}

TEST_F(BundleDownloadTest, AFailingCachedCopyIsDeletedAndDownloadedAnew) {
  const std::string good = MakeBundle("aira", 1, std::string(500, 'e'));
  BundleSettings s = Settings(1, good);
  fake->Respond(s.url, FakeHttpTransport::Ok(good));
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x40;
  // The grown copy starts with a complete valid bundle, so reading just the front of the file
  // would not notice the damage.
  const std::pair<const char*, std::string> damage[] = {
      {"corrupted", flipped}, {"truncated", good.substr(0, 100)}, {"emptied", ""}, {"grown", good + good}};
  size_t requests = 0;
  for (const auto& [what, bytes] : damage) {
    SCOPED_TRACE(what);
    // Each round first puts a good copy in the cache. The single scripted answer above serves
    // every request of the loop.
    BundleDownload seed(runtime().http(), *cache, s);
    ASSERT_EQ(Fetch(seed), State::Ready) << seed.error();
    // Counted after the seeding, so the one extra request expected below is the repair alone.
    requests = fake->requestedUrls().size();
    // The temporary stream closes at the end of this statement, so the damage is on disk before
    // the next Start reads it.
    std::ofstream(cache->PathFor(s), std::ios::binary | std::ios::trunc) << bytes;

    LogCapture log;
    BundleDownload d(runtime().http(), *cache, s);
    d.Start();
    EXPECT_EQ(d.state(), State::Downloading) << "the damaged copy is not used";
    EXPECT_TRUE(log.Contains("the copy is deleted and fetched again")) << log.text();
    // Fetch calls Start a second time on a download already under way; the request count below
    // shows that this sends nothing more.
    ASSERT_EQ(Fetch(d), State::Ready) << d.error();
    EXPECT_EQ(fake->requestedUrls().size(), requests + 1);
    EXPECT_EQ(d.bundle()->File("Story/Aira_Mission/episode.txt"), std::string(500, 'e'));
    // And what the cache now holds is the verified file again.
    BundleDownload check(runtime().http(), *cache, s);
    check.Start();
    EXPECT_TRUE(check.fromCache());
    // Empties the cache so that the next round's seed is downloaded rather than served from it.
    fs::remove(cache->PathFor(s));
  }
}

TEST_F(BundleDownloadTest, AFailedDownloadCanBeRetried) {
  const std::string good = MakeBundle("aira", 1, "x");
  BundleSettings s = Settings(1, good);
  fake->Respond(s.url, FakeHttpTransport::Fail(HttpResponse::Failure::Network, "offline"));
  BundleDownload d(runtime().http(), *cache, s);
  ASSERT_EQ(Fetch(d), State::Failed);
  // The new script replaces the failure for the same address, and the same object is started
  // again. Its old error must be gone once it succeeds.
  fake->Respond(s.url, FakeHttpTransport::Ok(good));
  EXPECT_EQ(Fetch(d), State::Ready) << d.error();
  EXPECT_TRUE(d.error().empty());
}

TEST_F(BundleDownloadTest, AnAnswerAfterTheDownloadIsGoneTouchesNothing) {
  const std::string good = MakeBundle("aira", 1, "x");
  BundleSettings s = Settings(1, good);
  // The delay makes sure the download is destroyed while its request is still open.
  fake->Respond(s.url, FakeHttpTransport::Ok(good), 2);
  {
    BundleDownload d(runtime().http(), *cache, s);
    d.Start();
  }
  // Five frames go well past the scripted delay, so a late answer would have had its chance to
  // reach the destroyed object or write to the cache.
  RunFrames(5);
  EXPECT_EQ(runtime().http().pending(), 0u);
  EXPECT_TRUE(FilesUnder(cacheRoot).empty());
}

}  // namespace
