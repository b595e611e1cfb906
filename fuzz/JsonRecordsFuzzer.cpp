// Every JSON record the game loads, read from arbitrary bytes: ParseJson + ReadRecord into each
// record type, and each loader on a content root whose record files all hold the input.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/net/HttpTransport.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "game/album/PhotoBehavior.h"
#include "game/shared/ConfigController.h"
#include "game/shared/GameConfig.h"
#include "game/economy/ShopExchange.h"
#include "game/infra/LocalizationManager.h"
#include "game/infra/TimeService.h"
#include "game/matching/MatchSwoonixScriptable.h"
#include "game/shared/DateTimeText.h"

namespace {
namespace fs = std::filesystem;

// The shape of the shop exchange files.
template <class Item> struct ExchangeTable {
  std::vector<Item> items;
  template <class V> void Fields(V& v) { v("items", items); }
};

// Every file the loaders read, each a hard link to one file: one write per input updates all.
constexpr const char* RecordFiles[] = {
    ConfigController::ConfigPath,
    ShopExchange::CoinTablePath,
    ShopExchange::KeyTablePath,
    "Localization/localizedText_en.json",
    "Localization/localizedText_id.json",
    "Room/Album/1.json",
    "Room/Swoonix/Fuzz.json",
    "Sprites/Button.png.json",
};

// Built once and reused for each input. The path input is the first record file, to which the
// other record files are hard links. The localization pointer refers to a component inside runtime
// and is valid only while that runtime lives.
struct World {
  fs::path root;
  fs::path input;
  std::unique_ptr<Engine::Runtime> runtime;
  LocalizationManager* localization = nullptr;
};

// The world is allocated once and never deleted, so no Runtime destructor runs during static
// destruction at exit.
World& TheWorld() {
  static World* world = [] {
    auto* w = new World;
    w->root = Fuzz::ScratchFolder() / "content";
    w->input = w->root / RecordFiles[0];
    Fuzz::WriteFile(w->input, "{}");
    // Starts at 1 because entry 0 is the file just written, and a hard link needs an existing
    // target. The links follow later inputs only while that file is rewritten in place; replacing
    // it by a rename would leave the others with the old content.
    for (size_t i = 1; i < std::size(RecordFiles); ++i) {
      fs::path link = w->root / RecordFiles[i];
      fs::create_directories(link.parent_path());
      fs::create_hard_link(w->input, link);
    }
    // The image is a real file with fixed content; only its .json sidecar carries the input.
    // copy_file creates no folders, so this must follow the loop, which made Sprites for the
    // sidecar.
    fs::copy_file(fs::path(SWOONIX_FUZZ_TEST_DATA) / "resources/Sprites/Button.png", w->root / "Sprites/Button.png");
    Engine::RuntimeConfig config;
    config.contentRoot = w->root;
    w->runtime = std::make_unique<Engine::Runtime>(std::move(config));
    Engine::Object& host = w->runtime->CreateObject("Localization");
    w->localization = &host.AddComponent<LocalizationManager>();
    return w;
  }();
  return *world;
}

// A record reads without crashing; whatever it read writes out and reads back unchanged.
template <class T> T CheckRecord(const nlohmann::json& json) {
  T record{};
  bool ok = Engine::ReadRecord(json, record, "fuzz.json");
  // Only the non-object case has a fixed answer. An object may be accepted or refused, and the
  // round trip below must hold for whatever the record then contains.
  if (!json.is_object()) FUZZ_CHECK(!ok);
  nlohmann::json written = Engine::WriteRecord(record);
  T again{};
  FUZZ_CHECK(Engine::ReadRecord(written, again, "written.json"));
  FUZZ_CHECK(Engine::WriteRecord(again) == written);
  return record;
}

// Compares written JSON, so the record types need no equality operator. Order counts, and the size
// test keeps b[i] in range.
template <class T> bool SameRecords(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Engine::WriteRecord(a[i]) != Engine::WriteRecord(b[i])) return false;
  }
  return true;
}

void CheckTimeAnswer(std::string_view body) {
  std::optional<int64_t> seconds = TimeService::ParseAnswer(body);
  if (seconds) {
    // Only the exact form is read, so writing the time gives the answer back without its blanks.
    std::string_view trimmed = body;
    while (!trimmed.empty() && std::string_view(" \t\r\n").find(trimmed.front()) != std::string_view::npos)
      trimmed.remove_prefix(1);
    while (!trimmed.empty() && std::string_view(" \t\r\n").find(trimmed.back()) != std::string_view::npos)
      trimmed.remove_suffix(1);
    FUZZ_CHECK(DateTimeText::Format(*seconds) == trimmed);
  }
  Engine::HttpResponse response;
  response.status = 200;
  response.body = std::string(body);
  // A well-formed answer is the time however far the device clock is from it; anything else is
  // an unknown time, never the device's clock.
  for (int64_t deviceNow : {int64_t{1700000000}, seconds.value_or(0)}) {
    // Runs with the device clock at 1700000000, then at the parsed time itself, or 0 if nothing
    // parsed. An answer of 1700000600 is thus tried 600 seconds away and with no difference, and
    // must be known both times.
    ServerTimeResult result = TimeService::Interpret(response, deviceNow);
    FUZZ_CHECK(result.known == seconds.has_value());
    if (result.known) FUZZ_CHECK(result.source == ServerTimeSource::Server && result.unixSeconds == *seconds);
  }
}

}  // namespace

// libFuzzer calls this once before the first input, which keeps the folder and runtime setup out
// of the inputs. The log is silenced first so that the setup is quiet too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  TheWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  World& world = TheWorld();
  // The counter is shared by the whole process; without the reset, the size check at the end would
  // add up the output of earlier inputs.
  Fuzz::ResetLog();

  std::optional<nlohmann::json> json = Engine::ParseJson(text, "fuzz.json");
  // Valid JSON need not be an object: for [1], json is set but this is false, so every loader
  // below is expected to give empty or default results.
  bool object = json && json->is_object();
  PhotoBehavior photo;
  GameConfig config;
  ExchangeTable<ChangeDiamondItem> coins;
  ExchangeTable<ChangeDiamondKeyItem> keys;
  MatchSwoonixScriptable profile;
  if (json) {
    photo = CheckRecord<PhotoBehavior>(*json);
    CheckRecord<PhotoComponent>(*json);
    config = CheckRecord<GameConfig>(*json);
    CheckRecord<AdUnitIds>(*json);
    coins = CheckRecord<ExchangeTable<ChangeDiamondItem>>(*json);
    keys = CheckRecord<ExchangeTable<ChangeDiamondKeyItem>>(*json);
    profile = CheckRecord<MatchSwoonixScriptable>(*json);
  }

  // The loaders on disk read what the in-memory reader read.
  Fuzz::WriteFile(world.input, text);
  Engine::Resources& resources = world.runtime->resources();
  std::optional<nlohmann::json> loaded = resources.LoadJson(ConfigController::ConfigPath);
  // The has_value comparison comes first, so *loaded is read only when both hold a value.
  FUZZ_CHECK(loaded.has_value() == json.has_value() && (!json || *loaded == *json));

  ShopExchange exchange = ShopExchange::Load(resources);
  FUZZ_CHECK(SameRecords(exchange.coinItems, object ? coins.items : std::vector<ChangeDiamondItem>{}));
  FUZZ_CHECK(SameRecords(exchange.keyItems, object ? keys.items : std::vector<ChangeDiamondKeyItem>{}));

  std::vector<PhotoBehavior> photos = PhotoBehavior::LoadPhotos(resources, PhotoBehavior::AlbumPath);
  FUZZ_CHECK(photos.size() == (object ? 1u : 0u));
  if (object) {
    // Whatever the input gave for this field, the loaded photo is expected to carry 1, matching
    // its file 1.json.
    photo.photoComponent.nameSort = 1;
    FUZZ_CHECK(photos[0].name == "1" && Engine::WriteRecord(photos[0]) == Engine::WriteRecord(photo));
  }

  std::vector<MatchSwoonixScriptable> profiles = MatchSwoonixScriptable::LoadProfiles(resources);
  FUZZ_CHECK(profiles.size() == (object ? 1u : 0u));
  if (object) {
    FUZZ_CHECK(profiles[0].name == "Fuzz" && Engine::WriteRecord(profiles[0]) == Engine::WriteRecord(profile));
  }
  MatchSwoonixScriptable::SortedByListOrder(std::move(profiles));

  ConfigController::Reload();
  // The configuration outlives an input, so a non-object must bring back the defaults and not keep
  // the previous input's values.
  FUZZ_CHECK(Engine::WriteRecord(ConfigController::Config()) == Engine::WriteRecord(object ? config : GameConfig{}));
  TimeService::UrlFor(ConfigController::Config().timeServiceHost);

  world.localization->LoadLocalizedText(LocalizationManager::EnglishFile);
  // The contains test must come first: on a non-const object, operator[] would insert a null
  // "items" and change json.
  bool table = object && json->contains("items") && (*json)["items"].is_array();
  FUZZ_CHECK(world.localization->GetIsReady() == table);
  // An upper bound only: three items may give three entries or fewer. Without a table the count
  // must be 0, so text from an earlier input may not remain.
  FUZZ_CHECK(world.localization->localizedText.size() <= (table ? (*json)["items"].size() : 0u));

  // The sprite's border sidecar: a border that does not fit is ignored, never kept.
  resources.ClearCache();
  std::shared_ptr<const Engine::Sprite> sprite = resources.LoadSprite("Sprites/Button");
  FUZZ_CHECK(sprite != nullptr);
  const auto& border = sprite->border;
  FUZZ_CHECK(std::isfinite(border.left) && std::isfinite(border.right) && std::isfinite(border.top) &&
             std::isfinite(border.bottom));
  FUZZ_CHECK(border.left >= 0 && border.right >= 0 && border.top >= 0 && border.bottom >= 0);
  // Opposite borders are checked as a sum: on a sprite 100 wide, 60 left and 60 right each fit
  // alone, but their total of 120 does not.
  FUZZ_CHECK(border.left + border.right <= static_cast<float>(sprite->width) &&
             border.bottom + border.top <= static_cast<float>(sprite->height));

  CheckTimeAnswer(text);
  // A quoted answer is tried again without its quotes and with its escapes decoded, which the raw
  // text above does not cover.
  if (json && json->is_string()) CheckTimeAnswer(json->get_ref<const std::string&>());

  // The input passes through many readers, hence the factor: 100 bytes allow 8 * (25600 + 65536) =
  // 729088 bytes of log.
  FUZZ_CHECK(Fuzz::Logged().bytes <= 8 * Fuzz::OutputBound(size));
  return 0;
}
