// Downloads over real TLS: a loopback HTTPS server whose certificate is signed by a certificate
// authority made for the test, trusted through CurlTransport's CA file, and a temporary cache.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "engine/bundles/BundleDownload.h"
#include "engine/core/Runtime.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"

using namespace Engine;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using State = BundleDownload::State;

namespace {

// A fresh folder of its own: tests run side by side, here and in other checkouts.
inline std::filesystem::path MakeTempFolder(const char* stem) {
  // mkdtemp replaces the X's in place, so the pattern must be a writable string of its own. The
  // pointer it returns points into that string, and the returned path copies it before the string
  // goes away.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}

// The payload decides the size of the bundle, and the version changes its bytes and its place in
// the cache. The result of WriteBundle is dereferenced unchecked, so name, scene and path here
// must be ones the writer accepts.
std::string MakeBundle(int version, const std::string& payload) {
  BundleManifest m;
  m.name = "aira";
  m.version = version;
  m.scenes = {"Story/Aira_Mission.episode"};
  return *WriteBundle(m, {{"Story/Aira_Mission/episode.txt", payload}});
}

// A certificate authority and a server certificate for 127.0.0.1 signed by it, made afresh.
struct TestCertificates {
  // Both keys come from member initialisers, so they exist before the constructor body signs
  // anything with them.
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  X509* ca = nullptr;
  X509* server = nullptr;

  TestCertificates() {
    // The authority comes first: it is its own issuer, hence the null, and the server certificate
    // then takes its issuer name from it and is signed with its key.
    ca = Make(caKey, "Swoonix test CA", nullptr, caKey, true);
    server = Make(serverKey, "127.0.0.1", ca, caKey, false);
  }
  ~TestCertificates() {
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
  }
  // Builds one certificate for `key` and signs it with `issuerKey`, which must be the private key
  // belonging to `issuer`. A null issuer makes the certificate self-issued. The caller owns the
  // result.
  static X509* Make(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    X509* x = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(x, 2);
    // Both certificates name the same issuer, so their serial numbers have to differ.
    ASN1_INTEGER_set(X509_get_serialNumber(x), isCa ? 1 : 2);
    // Valid from an hour ago until a day from now, so a small clock difference does not make the
    // fresh certificate invalid.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // The issuer name is copied here, so a self-issued certificate must already have its common
    // name in place.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Extension values are built in the context of the issuer and the subject; a self-issued
    // certificate plays both parts.
    X509V3_set_ctx(&ctx, issuer ? issuer : x, x, nullptr, nullptr, 0);
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    auto add = [&](int nid, const char* value) {
      X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(x, e, -1);
      X509_EXTENSION_free(e);
    };
    if (isCa) {
      add(NID_basic_constraints, "critical,CA:TRUE");
      add(NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      add(NID_basic_constraints, "critical,CA:FALSE");
      // URLs of this server hold a bare IP address, which a client compares with the IP entries of
      // the certificate and not with DNS names. Without this entry the host check would fail even
      // under the trusted authority.
      add(NID_subject_alt_name, "IP:127.0.0.1");
      add(NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers all the fields and extensions set above; a
    // later change would invalidate it.
    X509_sign(x, issuerKey, EVP_sha256());
    return x;
  }
};

/// One connection at a time on 127.0.0.1, in a thread of the test; logs every path asked for
/// and stops when destroyed. Routes are set before requests arrive.
class TlsServer {
 public:
  struct Route {
    std::string status = "200 OK";
    std::string body;
    // Pasted as it stands between the head's own lines, so each header in it must end in "\r\n".
    std::string extraHeaders;
    size_t sendBytes = std::string::npos;  // fewer: the connection closes early
    bool slow = false;                     // answers after 2 s
  };
  static Route Answer(std::string status, std::string body, std::string extraHeaders = "",
                      size_t sendBytes = std::string::npos, bool slow = false) {
    return {std::move(status), std::move(body), std::move(extraHeaders), sendBytes, slow};
  }

  explicit TlsServer(const TestCertificates& certs) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that gives up must not end the test
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, certs.server);
    SSL_CTX_use_PrivateKey(ctx_, certs.serverKey);
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, which lets the system pick a free one, so servers in tests running side by
    // side do not collide.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure no thread is started and the port remains 0; the destructor copes by checking
    // joinable().
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 8) != 0) {
      ADD_FAILURE() << "test server could not listen";
      return;
    }
    socklen_t len = sizeof addr;
    // Reads back the port the system chose, which Url needs.
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the context and the listening socket that Serve uses are ready.
    thread_ = std::thread([this] { Serve(); });
  }
  // The flag goes up before the join, and the socket and context are released only after it, since
  // the thread uses both until it returns.
  ~TlsServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listen_);
    SSL_CTX_free(ctx_);
  }
  // Setting a path again replaces its route. Handle works on a copy taken under the same lock, so
  // a reply already under way is not affected.
  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  std::string Url(const std::string& path, const char* scheme = "https") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy, so a test can count entries while the server thread goes on adding to the log.
  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // Waits at most 10 ms at a time, so the loop soon notices stop_; a bare accept could block
      // for ever and hang the destructor's join.
      if (poll(&p, 1, 10) <= 0) continue;
      int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      // A client that connects and then says nothing holds the only thread for about 2 s per read,
      // not indefinitely.
      timeval timeout{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, fd);
      // A client that rejects the certificate ends the handshake here, so Handle never runs and
      // nothing is logged. The test of the untrusted authority relies on this.
      if (SSL_accept(ssl) == 1) Handle(ssl);
      SSL_free(ssl);
      // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it.
      close(fd);
    }
  }
  void Handle(SSL* ssl) {
    std::string request;
    char buf[2048];
    // Reads up to the blank line that ends the request head; a request body is not waited for. The
    // size check keeps an endless head from growing the string without bound.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    // The path lies between the first two spaces: in "GET /v1 HTTP/1.1" start is 4 and the next
    // space is at 7, which gives the three characters "/v1".
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    Route route;
    {
      // The path is logged before the lookup and before any delay, so unknown and slow paths count
      // as requests too. The route is copied so that the lock is not held while sleeping or
      // writing.
      std::lock_guard lock(mutex_);
      log_.push_back(path);
      auto it = routes_.find(path);
      if (it == routes_.end()) route = Answer("404 Not Found", "");
      else route = it->second;
    }
    // The 2 s are slept in 200 steps of 10 ms, so destroying the server does not have to wait for
    // all of them.
    if (route.slow)
      for (int i = 0; i < 200 && !stop_; ++i) std::this_thread::sleep_for(10ms);
    // Content-Length states the full body even when fewer bytes will be sent; that mismatch is how
    // the client can tell that the reply was cut.
    std::string reply = "HTTP/1.1 " + route.status + "\r\nContent-Length: " + std::to_string(route.body.size()) +
                        "\r\n" + route.extraHeaders + "Connection: close\r\n\r\n";
    size_t head = reply.size();
    reply += route.body;
    // The head is kept whole and only the body is cut. sendBytes must not exceed the body's size,
    // as resize would then pad the reply with zero bytes.
    if (route.sendBytes != std::string::npos) reply.resize(head + route.sendBytes);
    for (size_t sent = 0; sent < reply.size() && !stop_;) {
      int n = SSL_write(ssl, reply.data() + sent, static_cast<int>(std::min<size_t>(reply.size() - sent, 1 << 16)));
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    // Only a complete reply ends with the TLS close notice; a cut one just loses its connection.
    if (route.sendBytes == std::string::npos) SSL_shutdown(ssl);
  }

  SSL_CTX* ctx_ = nullptr;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards routes_ and log_, which the test and the server thread share; mutable so that log() can
  // be const.
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> log_;
};

class BundleHttpsTest : public ::testing::Test {
 protected:
  // The CA file must be on disk before a download uses the transport that names it. It holds only
  // the authority's certificate; the server's own one arrives in the handshake.
  BundleHttpsTest() : dir(MakeTempFolder("swoonix-bundle-https-test")) {
    FILE* f = std::fopen((dir / "ca.pem").c_str(), "w");
    PEM_write_X509(f, certs.ca);
    std::fclose(f);
    RuntimeConfig config;
    CurlTransport::Options options;
    options.caFile = (dir / "ca.pem").string();
    config.httpTransport = std::make_unique<CurlTransport>(options);
    runtime = std::make_unique<Runtime>(std::move(config));
    cache = std::make_unique<BundleCache>(dir / "cache");
  }
  ~BundleHttpsTest() override {
    // The runtime goes before the folder that holds its CA file.
    runtime.reset();
    fs::remove_all(dir);
  }

  // The hash is that of the bytes the test expects, not of what the path serves; the tampered case
  // rests on that difference. The limit of 65,536 bytes lets the 20,000-byte payloads through and
  // stops the 100,000-byte reply.
  BundleSettings Settings(const std::string& path, int version, const std::string& bytes) {
    BundleSettings s;
    s.name = "aira";
    s.url = server.Url(path);
    s.version = version;
    s.sha256 = ToHex(Sha256(bytes));
    s.timeoutSeconds = 5;
    s.maxBytes = 64 * 1024;
    return s;
  }

  // Runs frames on a clock that keeps pace with the real one until the download settles; returns
  // the frames run meanwhile.
  int Settle(BundleDownload& d) {
    // Returns 0 when the download had already settled. The cap of 10,000 frames means at least 10
    // s of sleep, beyond the 5 s timeout, so a stuck download ends as a failed state check and not
    // as a hang.
    int frames = 0;
    for (; d.state() == State::Downloading && frames < 10000; ++frames) {
      std::this_thread::sleep_for(1ms);
      runtime->Tick(1000);
    }
    return frames;
  }

  TestCertificates certs;
  fs::path dir;
  // Declared after certs because its constructor reads them.
  TlsServer server{certs};
  std::unique_ptr<Runtime> runtime;
  std::unique_ptr<BundleCache> cache;
};

TEST_F(BundleHttpsTest, CacheAndTransportAgainstARealServer) {
  const std::string v1 = MakeBundle(1, std::string(20'000, 'a'));
  const std::string v2 = MakeBundle(2, std::string(20'000, 'b'));
  std::string tampered = v1;
  // Flips one bit and keeps the length, so only the hash can give the change away.
  tampered[tampered.size() - 5] ^= 1;
  server.Set("/v1", TlsServer::Answer("200 OK", v1));
  server.Set("/v2", TlsServer::Answer("200 OK", v2));
  server.Set("/tampered", TlsServer::Answer("200 OK", tampered));
  server.Set("/truncated", TlsServer::Answer("200 OK", v1, "", v1.size() / 2));
  server.Set("/oversized", TlsServer::Answer("200 OK", std::string(100'000, 'x')));
  server.Set("/slow", TlsServer::Answer("200 OK", v1, "", std::string::npos, true));
  // Points at a path that would serve exactly the expected bytes, so following the redirect would
  // succeed and show up as a second request.
  server.Set("/redirect", TlsServer::Answer("302 Found", "", "Location: /v1\r\n"));

  struct Case {
    const char* what;
    std::string path;
    int version;
    const std::string& expected;
    State state;
    bool fromCache;
    size_t newRequests;  // what the server's log gains
    const char* reason;  // in the error, for a refusal
  };
  // The order matters: the second row finds what the first one cached, and the third replaces it.
  // The refused rows ask for version 3, which no row has cached, so the cache cannot answer for
  // the server.
  const Case cases[] = {
      {"first download", "/v1", 1, v1, State::Ready, false, 1, ""},
      {"cached and valid", "/v1", 1, v1, State::Ready, true, 0, ""},
      {"new version", "/v2", 2, v2, State::Ready, false, 1, ""},
      {"tampered", "/tampered", 3, v1, State::Failed, false, 1, "does not match the expected sha256"},
      {"truncated", "/truncated", 3, v1, State::Failed, false, 1, "(Network)"},
      {"oversized", "/oversized", 3, v1, State::Failed, false, 1, "(TooLarge)"},
      {"redirected", "/redirect", 3, v1, State::Failed, false, 1, "HTTP 302"},
      // Last: the one-connection server is busy with it past the end of the table.
      {"past the timeout", "/slow", 3, v1, State::Failed, false, 1, "(Timeout)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = server.log().size();
    BundleSettings settings = Settings(c.path, c.version, c.expected);
    // Well under the 2 s the server waits before it answers this path.
    if (c.path == "/slow") settings.timeoutSeconds = 0.5;
    BundleDownload d(runtime->http(), *cache, settings);
    d.Start();
    int frames = Settle(d);
    EXPECT_EQ(d.state(), c.state) << d.error();
    EXPECT_EQ(d.fromCache(), c.fromCache);
    // A cached copy may be ready without a single frame, so the count is checked only for real
    // downloads.
    if (!c.fromCache) {
      EXPECT_GE(frames, 1) << "the answer comes in a later frame, never inside Start";
    }
    // Successful rows have an empty reason, which find locates at position 0, so this check bites
    // only for refusals.
    EXPECT_NE(d.error().find(c.reason), std::string::npos) << d.error();
    EXPECT_EQ(server.log().size(), before + c.newRequests);
  }
  // Only the verified copy of the newest version is left.
  std::vector<std::string> kept;
  // Lists every file under the cache, so anything a refused download left behind would also show.
  for (const auto& e : fs::recursive_directory_iterator(dir / "cache"))
    if (e.is_regular_file()) kept.push_back(fs::relative(e.path(), dir / "cache").string());
  EXPECT_EQ(kept, (std::vector<std::string>{"aira/2.bundle"}));

  // Plain http is refused before any request.
  size_t before = server.log().size();
  BundleSettings plain = Settings("/v1", 1, v1);
  plain.url = server.Url("/v1", "http");
  BundleDownload d(runtime->http(), *cache, plain);
  d.Start();
  // Checked without Settle: the refusal has to come inside Start.
  EXPECT_EQ(d.state(), State::Failed);
  EXPECT_NE(d.error().find("url is not https"), std::string::npos) << d.error();
  EXPECT_EQ(server.log().size(), before);
}

TEST_F(BundleHttpsTest, AServerWithoutTheTrustedAuthorityIsRefused) {
  // The runtime trusts the system's authorities only: the test's certificate does not verify.
  runtime.reset();
  RuntimeConfig config;
  config.httpTransport = std::make_unique<CurlTransport>();
  runtime = std::make_unique<Runtime>(std::move(config));
  const std::string v1 = MakeBundle(1, "x");
  server.Set("/v1", TlsServer::Answer("200 OK", v1));
  BundleDownload d(runtime->http(), *cache, Settings("/v1", 1, v1));
  d.Start();
  Settle(d);
  EXPECT_EQ(d.state(), State::Failed);
  EXPECT_NE(d.error().find("(Network)"), std::string::npos) << d.error();
  // The server logs only after a completed handshake, so an empty log shows that the client gave
  // up before sending its request.
  EXPECT_TRUE(server.log().empty()) << "no request reaches a server that cannot prove who it is";
}

}  // namespace
