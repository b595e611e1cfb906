// The bundle reader on arbitrary bytes; a bundle it accepts is then walked as the game walks
// one: every file, its scenes and its rigs, and written again, which must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bundles/Bundle.h"
#include "engine/bundles/BundleOverlay.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::ResetLog();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<Engine::Bundle> bundle = Engine::ReadBundle(bytes, "fuzz.bundle", &error);
  if (!bundle) {
    FUZZ_CHECK(error.starts_with("fuzz.bundle: "));  // a refusal always says why
    return 0;
  }
  const Engine::BundleManifest& m = bundle->manifest();
  std::vector<Engine::BundleInput> files;
  size_t total = 0;
  for (const Engine::BundleFile& f : m.files) {
    FUZZ_CHECK(Engine::IsBundlePath(f.path));
    std::optional<std::string_view> file = bundle->File(f.path);
    FUZZ_CHECK(file && file->size() == f.size);
    total += f.size;
    files.push_back({f.path, std::string(*file)});
  }
  FUZZ_CHECK(total <= bundle->bytes());
  for (const std::string& scene : bundle->SceneNames()) FUZZ_CHECK(Engine::IsBundleName(scene));
  if (auto rigs = Engine::RigsOf(*bundle)) FUZZ_CHECK(bundle->File(rigs->hero) && bundle->File(rigs->girls));

  std::optional<std::string> again = Engine::WriteBundle(m, files, &error);
  FUZZ_CHECK(again);
  std::optional<Engine::Bundle> reread = Engine::ReadBundle(*again, "again", &error);
  FUZZ_CHECK(reread && reread->manifest().files.size() == m.files.size() && reread->SceneNames() == bundle->SceneNames());
  return 0;
}
