/*
 * Packs a folder into one bundle file, verifies bundles, and serves them over loopback HTTP for
 * inspection. RunBundleCommand takes off the first word and hands the rest to Pack, Check or
 * Serve, which parse their own options and share no state with one another. Pack and Check finish
 * parsing before they touch a file, while Serve loads the files as it meets them and opens its
 * socket afterwards. The exit status is 2 for a usage error, 1 for an operation that failed and 0
 * otherwise.
 */
#include "app/BundleTool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/bundles/Bundle.h"
#include "engine/core/Limits.h"
#include "engine/core/Parse.h"
#include "engine/resources/FileText.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

constexpr const char* Usage =
    "usage: swoonix bundle pack DIR --name NAME --version N [--object NAME] [--child PATH]... [--scene PATH]...\n"
    "           --out FILE\n"
    "           packs every file under DIR (resource paths relative to it); children are rig paths of the\n"
    "           skeletal object, hero first; prints the bundle's sha256 for its settings\n"
    "       swoonix bundle check FILE... [--sha256 HEX]\n"
    "           verifies bundles whole and prints what each carries; exits 1 if one is refused\n"
    "       swoonix bundle serve FILE... [--port N] [--seconds S]\n"
    "           serves the files as /NAME on 127.0.0.1 only (plain http, for inspecting them: the game\n"
    "           downloads over https only), and stops after S seconds (default 60, at most 3600)\n";

// The usage text and the --seconds error spell this limit out as 3600, so the three change
// together.
constexpr int MaxServeSeconds = 3600;

// Returns the exit status along with printing, so a caller can end with `return Fail(...)`; 1
// means the arguments were fine but the work failed.
int Fail(const std::string& message) {
  std::fprintf(stderr, "swoonix bundle: %s\n", message.c_str());
  return 1;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "swoonix bundle: %s\n\n%s", message.c_str(), Usage);
  return 2;
}

// The size limit applies while reading, so an oversized file ends as a refusal with `error` filled
// in instead of being loaded whole. `error` is left alone on success.
std::optional<std::string> ReadBundleFile(const std::string& file, std::string& error) {
  FileRead read = ReadFileBounded(file, Limits::MaxBundleBytes);
  if (!read.ok()) {
    error = file + " " + read.Problem(Limits::MaxBundleBytes);
    return std::nullopt;
  }
  return std::move(read.text);
}

// Works in three stages: parse the options, collect the files under DIR in memory, then write the
// bundle beside its final name and rename it into place. A failure in the first two stages leaves
// the output path untouched.
int Pack(const std::vector<std::string>& args) {
  std::string dir, out, objectName;
  BundleManifest m;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option given as the last word has no value, so it matches none of the branches that need
    // one and ends in the "unexpected" error below.
    bool hasValue = i + 1 < args.size();
    if (a == "--name" && hasValue) {
      m.name = args[++i];
    } else if (a == "--version" && hasValue) {
      if (!ParseWhole(args[++i], m.version)) return UsageError("--version takes a whole number");
    } else if (a == "--object" && hasValue) {
      objectName = args[++i];
    } else if (a == "--child" && hasValue) {
      m.children.push_back(args[++i]);
    } else if (a == "--scene" && hasValue) {
      m.scenes.push_back(args[++i]);
    } else if (a == "--out" && hasValue) {
      out = args[++i];
    } else if (a.starts_with("--") || !dir.empty()) {
      // Catches unknown options, options without a value, and a second folder, since `dir` is
      // already set by then.
      return UsageError("unexpected " + a);
    } else {
      dir = a;
    }
  }
  if (dir.empty() || out.empty() || m.name.empty()) return UsageError("pack needs DIR, --name and --out");
  // The object name is recorded only when there are children to go with it; without --child,
  // --object has no effect on the manifest.
  if (!m.children.empty()) m.objectName = objectName.empty() ? "BundledObject" : objectName;

  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return Fail(dir + ": not a folder");
  std::vector<BundleInput> files;
  size_t total = 0;
  // The error_code forms keep a directory that cannot be read from throwing: the loop stops once
  // `ec` is set, and the check after it turns that into a failure, so a partly walked folder is
  // not packed.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(".")) {
      // Skipping the entry alone would still descend into it, so a hidden folder also has its
      // recursion cancelled. Hidden entries are passed over before the link test, which means a
      // hidden link is skipped, not refused.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) return Fail(it->path().string() + ": a link; bundles carry plain files only");
    if (!it->is_regular_file()) continue;
    std::string path = fs::relative(it->path(), dir).generic_string();
    // The limit covers the sum of the files, so each read gets what is left of it. With a limit of
    // 100 bytes and 70 already read, the next file may hold at most 30. This also keeps `total`
    // from passing the limit, so the subtraction cannot wrap.
    FileRead read = ReadFileBounded(it->path(), Limits::MaxBundleBytes - total);
    if (!read.ok()) return Fail(it->path().string() + " " + read.Problem(Limits::MaxBundleBytes - total));
    total += read.text.size();
    files.push_back({path, std::move(read.text)});
  }
  if (ec) return Fail(dir + ": " + ec.message());
  // Directory iteration has no specified order. Sorting by path makes the order given to
  // WriteBundle depend on the paths alone, not on the file system.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });

  std::string error;
  std::optional<std::string> bytes = WriteBundle(m, files, &error);
  if (!bytes) return Fail(error);
  // The suffix is appended to the full output path, so the temporary file lies in the same folder
  // and the rename stays within one file system. An existing bundle is replaced only after the new
  // one is completely written.
  fs::path aside = out + ".part";
  {
    std::ofstream file(aside, std::ios::binary | std::ios::trunc);
    file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Closing by hand flushes the buffer before the stream is tested; a disk that fills up at the
    // last flush would go unnoticed if the destructor did the closing.
    file.close();
    if (!file) return Fail(out + ": could not be written");
  }
  fs::rename(aside, out, ec);
  if (ec) return Fail(out + ": " + ec.message());
  std::printf("%s: %s version %d, %zu files, %zu bytes, sha256 %s\n", out.c_str(), m.name.c_str(), m.version,
              files.size(), bytes->size(), ToHex(Sha256(*bytes)).c_str());
  return 0;
}

// Goes through all the files even after one is refused, reporting each, and folds the result into
// one exit status.
int Check(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string expected;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--sha256" && i + 1 < args.size())
      expected = args[++i];
    else if (args[i].starts_with("--"))
      return UsageError("unexpected " + args[i]);
    else
      files.push_back(args[i]);
  }
  if (files.empty()) return UsageError("check needs a FILE");
  Sha256Digest want{};
  // The digest is parsed once, before a file is read. It applies to each file named, so with
  // several files they would all need that same content.
  if (!expected.empty() && !ParseSha256Hex(expected, want)) return UsageError("--sha256 takes 64 hex digits");
  int failed = 0;
  for (const std::string& file : files) {
    std::string error;
    std::optional<std::string> bytes = ReadBundleFile(file, error);
    std::optional<Bundle> bundle;
    if (bytes) {
      // The digest text is made before the bytes are moved into ReadBundle, because the success
      // line below still prints it.
      std::string sha = ToHex(Sha256(*bytes));
      if (!expected.empty() && Sha256(*bytes) != want)
        error = file + ": sha256 is " + sha + ", not the expected " + ToHex(want);
      else
        bundle = ReadBundle(std::move(*bytes), file, &error);
      if (bundle) {
        const BundleManifest& m = bundle->manifest();
        std::printf("%s: %s version %d, %zu files, %zu bytes, sha256 %s\n", file.c_str(), m.name.c_str(), m.version,
                    m.files.size(), bundle->bytes(), sha.c_str());
        if (!m.objectName.empty()) {
          std::printf("  object %s:", m.objectName.c_str());
          for (const std::string& c : m.children) std::printf(" %s", c.c_str());
          std::printf("%s\n", m.children.size() < 2 ? " (fewer than two children: the built-in rigs are used)" : "");
        }
        for (const std::string& s : bundle->SceneNames()) std::printf("  scene %s\n", s.c_str());
        continue;
      }
    }
    // Reached by the three ways to fail: the file could not be read, its digest differs, or
    // ReadBundle refused it. Each has put its reason in `error`; an accepted bundle has left
    // through the `continue` above.
    std::fprintf(stderr, "%s\n", error.c_str());
    ++failed;
  }
  return failed ? 1 : 0;
}

// send may take fewer bytes than offered, so it is repeated from where it stopped. MSG_NOSIGNAL
// turns a client that hung up into an error return; without it SIGPIPE would end the whole
// process. An error ends the sending quietly, as nobody is left to tell.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Answers one client at a time from copies loaded at the start, so edits to the files on disk do
// not show until it is run again.
int Serve(const std::vector<std::string>& args) {
  std::map<std::string, std::string> bodies;
  int port = 0, seconds = 60;
  for (size_t i = 0; i < args.size(); ++i) {
    // `a` stays bound to the option word after `++i` moves on to the value, which is why it can
    // still choose between port and seconds further down.
    const std::string& a = args[i];
    if ((a == "--port" || a == "--seconds") && i + 1 < args.size()) {
      int v = 0;
      bool number = ParseWhole(args[++i], v);
      if (a == "--port" && (!number || v < 0 || v > 65535)) return UsageError("--port takes 0 to 65535");
      if (a == "--seconds" && (!number || v < 1 || v > MaxServeSeconds)) return UsageError("--seconds takes 1 to 3600");
      (a == "--port" ? port : seconds) = v;
    } else if (a.starts_with("--")) {
      return UsageError("unexpected " + a);
    } else {
      std::string error;
      std::optional<std::string> bytes = ReadBundleFile(a, error);
      if (!bytes) return Fail(error);
      // The key is the bare file name with a leading slash, so of two files with the same name in
      // different folders the later one is served.
      bodies["/" + fs::path(a).filename().string()] = std::move(*bytes);
    }
  }
  if (bodies.empty()) return UsageError("serve needs a FILE");

  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  // Lets a restart bind a port whose earlier connections are still in TIME_WAIT.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside this machine
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 8) != 0) {
    if (listener >= 0) close(listener);
    return Fail("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  socklen_t len = sizeof addr;
  // With port 0 the system picks a free port, so the real number has to be read back before it is
  // printed.
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  int bound = ntohs(addr.sin_port);
  for (const auto& [path, body] : bodies)
    std::printf("serving http://127.0.0.1:%d%s (%zu bytes)\n", bound, path.c_str(), body.size());
  std::printf("stopping after %d s\n", seconds);
  // Output to a pipe is held in a buffer, and a program waiting there for the port would otherwise
  // see nothing until much later.
  std::fflush(stdout);

  auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < stop) {
    pollfd p{listener, POLLIN, 0};
    // Waiting 100 ms at most brings the loop back to the deadline about ten times a second, even
    // when nobody connects.
    if (poll(&p, 1, 100) <= 0) continue;
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    timeval timeout{2, 0};  // a silent client cannot hold the server
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request;
    char buf[2048];
    // Reads until the blank line that ends the headers or until 8192 bytes are in. The size is
    // tested before a read of up to 2048, so `request` can reach 10239 bytes but no more.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // For "GET /a.bin HTTP/1.1" the second space is at 10, so 10 - 4 = 6 characters are taken:
    // "/a.bin". Other methods leave the path empty, which matches no key because the keys start
    // with a slash, and so get the 404.
    if (request.starts_with("GET ")) path = request.substr(4, request.find(' ', 4) - 4);
    auto it = bodies.find(path);
    std::string status = it == bodies.end() ? "404 Not Found" : "200 OK";
    // The two arms differ in kind, so the conditional makes a temporary string, a copy when the
    // file was found; binding it to a const reference keeps it alive to the end of the loop body.
    const std::string& body = it == bodies.end() ? std::string() : it->second;
    std::printf("GET %s %s\n", std::string(Limits::CutToBytes(path, 200)).c_str(), status.c_str());
    std::fflush(stdout);
    SendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    SendAll(fd, body);
    close(fd);
  }
  close(listener);
  return 0;
}

}  // namespace

// Returns the process's exit status.
int RunBundleCommand(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("which command?");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "pack") return Pack(rest);
  if (args[0] == "check") return Check(rest);
  if (args[0] == "serve") return Serve(rest);
  return UsageError("unknown command " + args[0]);
}
