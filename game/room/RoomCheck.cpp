/*
 * Checks the room's authored content and collects findings with a file and a line, instead of
 * stopping at the first problem. The order of the steps matters: the text tables are loaded before
 * the costume items that look up their keys, and the character templates supply the list of girls
 * and the rigs that later steps need. The list is sorted before the card check, which depends on
 * who comes first. Rigs are cached by template, so characters sharing one load it once.
 */
#include "game/room/RoomCheck.h"

#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "game/room/RigTemplates.h"
#include "game/room/RosterTemplates.h"
#include "game/room/SkinManager.h"
#include "game/room/TovanCostumeSelectionData.h"
#include "game/room/Talking.h"
#include "engine/json/Json.h"

namespace {

// CheckConversations also names "id" and "en" directly when it pairs the copies, so a language
// added here needs a change there too.
constexpr const char* Languages[] = {"id", "en"};
constexpr const char* CostumeFolders[] = {"Outfit",         "Hair",           "Jacket",
                                          "Shoes",          "Accessories",    "AccessoriesHat",
                                          "AccessoriesEarrings", "AccessoriesGlasses"};

// The line of the first `"needle"` in `text` (1 when it is not there).
int LineOf(const std::string& text, const std::string& needle) {
  size_t at = text.find("\"" + needle + "\"");
  if (at == std::string::npos) return 1;
  int line = 1;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// Every non-empty string under `json`, with the member it sits in.
void Strings(const nlohmann::json& json, const std::string& member, std::vector<std::pair<std::string, std::string>>& out) {
  // A string takes the name of the member that led to it; a string at the very top keeps the name
  // the caller passed.
  if (json.is_string()) {
    if (!json.get<std::string>().empty()) out.emplace_back(member, json.get<std::string>());
  } else if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) Strings(it.value(), it.key(), out);
  }
}

// Holds the state of one run: findings, text keys and rigs all build up over the steps, so Run is
// meant to be called once per object.
class Checker {
 public:
  explicit Checker(Engine::Resources& content) : content_(content) {}

  std::vector<RoomFinding> Run() {
    LoadTables();
    std::vector<RosterTemplate> girls;
    for (const std::string& file : content_.List(CharacterTemplates::Folder, ".json")) {
      // Removes the five characters of ".json": "3.X.json" becomes "3.X", whose leading number is
      // parsed later as the place in the room.
      const std::string name = file.substr(0, file.size() - 5);
      CheckTemplate(name, girls);
    }
    // Stable, so girls with the same number keep the order in which their files were listed.
    std::stable_sort(girls.begin(), girls.end(),
                     [](const RosterTemplate& a, const RosterTemplate& b) { return a.SortNum < b.SortNum; });
    CheckChats(girls);
    CheckCards(girls);
    CheckSelections();
    CheckConversations(girls);
    // A member is not moved by a plain return, so the move avoids a copy; it leaves this object's
    // list unspecified.
    return std::move(findings_);
  }

 private:
  void Add(const std::string& file, int line, std::string message) {
    findings_.push_back({file, line, std::move(message)});
  }

  std::optional<std::string> Text(const std::string& path) {
    return content_.LoadText(path, Engine::Limits::MaxRecordFileBytes);
  }

  void LoadTables() {
    for (const char* lang : Languages) {
      const std::string path = std::string("Localization/localizedText_") + lang + ".json";
      // The entry is made even when the table turns out unreadable. Its set is then empty, and
      // each key the items use is reported as missing for that language.
      std::set<std::string>& keys = tables_[lang];
      auto json = content_.LoadJson(path);
      // The object test has to come before the index, which throws on other kinds of value. A
      // missing "items" reads as null and fails the array test.
      if (!json || !json->is_object() || !(*json)["items"].is_array()) {
        Add(path, 1, "the text table cannot be read");
        continue;
      }
      // A key with an empty value is not recorded, so it counts as missing just like a key that is
      // absent.
      for (const auto& item : (*json)["items"])
        if (item.is_object() && item.contains("key") && item["key"].is_string() && item.contains("value") &&
            item["value"].is_string() && !item["value"].get<std::string>().empty())
          keys.insert(item["key"].get<std::string>());
    }
  }

  // The rig a template names, loaded once; null when it cannot be.
  std::shared_ptr<const Engine::SkeletonData> Rig(const std::string& rigTemplate) {
    auto found = rigs_.find(rigTemplate);
    if (found != rigs_.end()) return found->second;
    std::shared_ptr<const Engine::SkeletonData> data;
    if (auto record = content_.LoadJson(rigTemplate + ".json"); record && record->is_object() && (*record)["rig"].is_string()) {
      // The loader logs a refused rig's own errors; `rig check` reports them in full.
      data = Engine::SkeletonLoader::Load(content_, (*record)["rig"].get<std::string>());
    }
    // A failed load is stored as null too, so the next character with this template does not try
    // it again.
    rigs_[rigTemplate] = data;
    return data;
  }

  void CheckSkins(const Engine::SkeletonData& rig, const nlohmann::json& json, const std::string& file,
                  const std::string& text, const char* what) {
    std::vector<std::pair<std::string, std::string>> names;
    Strings(json, "", names);
    for (const auto& [member, skin] : names) {
      // Line numbers come from searching the raw text for the quoted skin, so a skin used twice in
      // a file is reported at its first place.
      if (rig.findSkin(skin)) continue;
      Add(file, LineOf(text, skin), std::string(what) + " names the skin \"" + skin + "\" (" + member +
                                        "), which its rig does not have");
    }
  }

  // Adds a girl to `girls` and her rig to `rigOf_` on the way, which the later checks read. A
  // template without a readable object or a nameID ends here and takes part in none of them.
  void CheckTemplate(const std::string& name, std::vector<RosterTemplate>& girls) {
    const std::string file = std::string(CharacterTemplates::Folder) + "/" + name + ".json";
    std::optional<std::string> text = Text(file);
    // With exceptions switched off, broken JSON gives a discarded value, which fails the object
    // test just as a missing file does. Past that test `text` holds a value and can be
    // dereferenced.
    nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!json.is_object()) {
      Add(file, 1, "the character template cannot be read");
      return;
    }
    const std::string nameID = json.value("nameID", std::string());
    if (nameID.empty()) {
      Add(file, 1, "the template names no character (\"nameID\")");
      return;
    }
    int sortNum = 0;
    if (!RosterTemplates::ParseSortNum(name, sortNum))
      Add(file, 1, "the file name starts with her place in the room (\"3." + nameID + "\")");
    // The hero's templates are left out because the chat, card and conversation checks concern
    // girls only. A girl whose file name has no number is still added.
    if (!RigTemplates::IsHero(nameID)) girls.push_back({name, nameID, sortNum});

    const std::string rigTemplate = json.value("rigTemplate", std::string());
    std::shared_ptr<const Engine::SkeletonData> rig = rigTemplate.empty() ? nullptr : Rig(rigTemplate);
    // Stored even when null, so the conversation check knows there is no rig to compare with.
    rigOf_[nameID] = rig;
    if (!rig) {
      Add(file, LineOf(*text, "rigTemplate"),
          rigTemplate.empty() ? "the template names no rig (\"rigTemplate\")"
                              : "the rig template \"" + rigTemplate + "\" does not load");
    } else {
      for (const char* look : {"baseModel", "skinDefault", "flirtBaseModel"})
        if (json.contains(look)) CheckSkins(*rig, json[look], file, *text, "the template");
      if (json.contains("bikiniTarget")) CheckSkins(*rig, json["bikiniTarget"], file, *text, "the template");
    }
    // Runs without a rig as well: prices and texts can be checked, and CheckItems leaves out the
    // skins.
    for (const char* kind : CostumeFolders) CheckItems(nameID, kind, rig.get());
  }

  void CheckItems(const std::string& nameID, const std::string& kind, const Engine::SkeletonData* rig) {
    const std::string folder = "Room/Characters/" + nameID + "/Costume/" + kind;
    for (const std::string& name : content_.List(folder, ".json")) {
      const std::string file = folder + "/" + name;
      std::optional<std::string> text = Text(file);
      nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
      if (!json.is_object()) {
        Add(file, 1, "the costume item cannot be read");
        continue;
      }
      const nlohmann::json& price = json["price"];
      if (!price.is_number_integer() || price.get<long long>() < 0)
        Add(file, LineOf(*text, "price"), "the price is not a number of 0 or more: the item is not sold");
      for (const char* field : {"costumeTittle", "description"}) {
        const std::string key = json.value(field, std::string());
        if (key.empty()) {
          Add(file, LineOf(*text, field), std::string("the item has no \"") + field + "\"");
          continue;
        }
        // Each language is looked up on its own, so a key absent from both tables gives two
        // findings.
        for (const char* lang : Languages)
          if (tables_[lang].count(key) == 0)
            Add(file, LineOf(*text, key), "the text \"" + key + "\" is missing from the " + lang + " table");
      }
      if (!rig) continue;
      // The parts are gathered under their own names so that a bare string such as "defaultSkin"
      // is reported with its member name, which it would lack if passed alone.
      nlohmann::json skins = nlohmann::json::object();
      for (const char* part : {"defaultSkin", "outfit", "accessories", "hair"})
        if (json.contains(part)) skins[part] = json[part];
      CheckSkins(*rig, skins, file, *text, "the item");
    }
  }

  void CheckChats(const std::vector<RosterTemplate>& girls) {
    for (const RosterTemplate& g : girls) {
      bool any = false;
      // Chats in one language are enough here, unlike the conversations, which need a copy in
      // both.
      for (const char* lang : Languages)
        any = any || !content_.List("Room/SwoonixChat/" + g.nameID + "/" + lang, ".txt").empty();
      if (!any)
        Add(std::string(CharacterTemplates::Folder) + "/" + g.name + ".json", 1,
            g.nameID + " is a girl of the room without chats (Room/SwoonixChat/" + g.nameID + "/)");
    }
  }

  void CheckCards(const std::vector<RosterTemplate>& girls) {
    for (const std::string& name : content_.List("Room/Swoonix", ".json")) {
      const std::string file = "Room/Swoonix/" + name;
      const std::string nameID = name.substr(0, name.size() - 5);
      std::optional<std::string> text = Text(file);
      nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
      if (!json.is_object()) continue;
      // A card without "unlocked" counts as open, so only a written 0 goes on to the check.
      if (json.value("unlocked", 1) != 0) continue;
      // The room opens a girl's card when the girl before her opens her.
      const int at = RosterTemplates::Find(girls, nameID);
      // Index 0 is the first girl, who has nobody before her to open the card. Index 1 or higher
      // has a predecessor, so a locked card there is fine.
      if (at >= 1) continue;
      Add(file, LineOf(*text, "unlocked"),
          "her card is locked (\"unlocked\": 0) and no girl of the room opens it: no player can match her");
    }
  }

  // The hero's costume selection records: every skin they put on must be in the hero's rig.
  void CheckSelections() {
    const std::vector<std::string> files = content_.List(TovanCostumeSelections::Folder, ".json");
    // Without selection records there is nothing to compare, so the hero's template is not looked
    // for and its absence is not reported.
    if (files.empty()) return;
    std::string heroRig;
    for (const std::string& file : content_.List(CharacterTemplates::Folder, ".json")) {
      auto json = content_.LoadJson(std::string(CharacterTemplates::Folder) + "/" + file);
      // Only the exact name "You" counts, so the template of "YouBig" does not supply the rig.
      if (json && json->is_object() && json->value("nameID", std::string()) == "You")
        heroRig = json->value("rigTemplate", std::string());
    }
    std::shared_ptr<const Engine::SkeletonData> rig = heroRig.empty() ? nullptr : Rig(heroRig);
    for (const std::string& name : files) {
      const std::string file = std::string(TovanCostumeSelections::Folder) + "/" + name;
      std::optional<std::string> text = Text(file);
      TovanCostumeSelectionData data;
      if (!text || !TovanCostumeSelections::Parse(*text, file, data)) {
        Add(file, 1, "the selection record cannot be read");
        continue;
      }
      // Tested after parsing, so an unreadable record is reported as such even when the hero has
      // no rig.
      if (!rig) {
        Add(file, 1, "no hero template (\"nameID\": \"You\") with a rig to check the skins against");
        continue;
      }
      for (const auto& [member, skin] : TovanCostumeSelections::Skins(data)) {
        if (rig->findSkin(skin)) continue;
        Add(file, LineOf(*text, skin),
            "the selection names the skin \"" + skin + "\" (" + member + "), which the hero's rig does not have");
      }
    }
  }

  // Her talking-scene conversations: the same files in both languages, each readable, with an
  // answer to give, every expression keyword in the tables' vocabulary and every animation in her rig.
  void CheckConversations(const std::vector<RosterTemplate>& girls) {
    // Read and parsed in two steps, not through Load, because the raw text is needed again to find
    // the line of a missing animation.
    std::optional<std::string> tablesText = content_.LoadText(ExpressionTables::Path, Engine::Limits::MaxRecordFileBytes);
    std::optional<ExpressionTables> tables =
        tablesText ? ExpressionTables::Parse(*tablesText, ExpressionTables::Path) : std::nullopt;
    if (!tables) Add(ExpressionTables::Path, 1, "the expression tables cannot be read: every face stays neutral");
    // Girls can share a rig. Each rig is compared with the tables once, and its missing animations
    // are reported under the first girl who uses it.
    std::set<const Engine::SkeletonData*> rigsChecked;
    for (const RosterTemplate& g : girls) {
      // A bare pointer is enough because `rigOf_` keeps the rig alive for the whole run.
      const Engine::SkeletonData* rig = rigOf_[g.nameID].get();
      if (tables && rig && rigsChecked.insert(rig).second) {
        // The record stores prefix and animation apart, so the search uses the part after the last
        // slash: "Eye/You/Neutral" looks for "Neutral". Without a slash, npos + 1 wraps to 0 and
        // the whole name is used.
        for (const std::string& animation : tables->AnimationNames())
          if (!rig->findAnimation(animation))
            Add(ExpressionTables::Path, LineOf(*tablesText, animation.substr(animation.rfind('/') + 1)),
                "the animation \"" + animation + "\" is not in the rig of " + g.nameID);
      }
      std::map<std::string, std::set<std::string>> files;
      for (const char* lang : Languages)
        for (const std::string& f : content_.List(TalkingFiles::Folder(g.nameID, lang), ".json")) files[lang].insert(f);
      // With no files in either language one finding on her template says it all. If just one
      // language has files, the loop below reports each missing copy.
      if (files["id"].empty() && files["en"].empty()) {
        Add(std::string(CharacterTemplates::Folder) + "/" + g.name + ".json", 1,
            g.nameID + " has nothing to say in the talking scene (" + TalkingFiles::Folder(g.nameID, "id") + "/)");
        continue;
      }
      for (const char* lang : Languages) {
        // Both choices are literals, so the pointer outlives the temporary string used in the
        // comparison.
        const char* other = std::string(lang) == "id" ? "en" : "id";
        for (const std::string& f : files[lang]) {
          const std::string file = TalkingFiles::Folder(g.nameID, lang) + "/" + f;
          if (!files[other].count(f))
            Add(file, 1, std::string("there is no ") + other + " copy of this conversation (" +
                             TalkingFiles::Folder(g.nameID, other) + "/" + f + ")");
          CheckConversation(file, tables ? &*tables : nullptr, rig);
        }
      }
    }
  }

  // `tables` and `rig` may each be null, and the checks that need them are then skipped. The
  // reading, the structure and the presence of answers are checked regardless.
  void CheckConversation(const std::string& file, const ExpressionTables* tables, const Engine::SkeletonData* rig) {
    std::optional<std::string> text = content_.LoadText(file, Engine::Limits::MaxTalkFileBytes);
    if (!text) {
      Add(file, 1, "the conversation cannot be read");
      return;
    }
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    // The first parse only tells that the text is broken. The second one is allowed to throw,
    // because the exception carries the position and the reason.
    if (json.is_discarded()) {
      // The parser's own message has the position.
      try {
        nlohmann::json reparsed = nlohmann::json::parse(*text);
        (void)reparsed;
      } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 while the position is wanted as an offset from 0, so byte
        // 10 becomes offset 9. A count of 0 stays 0, as subtracting would wrap.
        Engine::TextPosition at = Engine::PositionOfOffset(*text, e.byte > 0 ? e.byte - 1 : 0);
        Add(file, at.line, "column " + std::to_string(at.column) + ": not JSON: " + e.what());
        return;
      }
    }
    std::optional<Conversation> conversation = Conversation::Parse(*text, file);
    if (!conversation) {
      Add(file, 1, "not a conversation (a member of the wrong kind, or too many lines or answers)");
      return;
    }
    // This does not end the check: the opening lines are still examined below.
    if (conversation->choices.empty())
      Add(file, LineOf(*text, "choices"), "the conversation offers no answer: it ends after its opening lines");
    auto checkAnimation = [&](const std::string& name, const char* what) {
      // An empty name, a single space and "test" are accepted without being in the rig.
      if (rig && !name.empty() && name != " " && name != "test" && !rig->findAnimation(name))
        Add(file, LineOf(*text, name), std::string(what) + " \"" + name + "\" is not an animation of her rig");
    };
    checkAnimation(conversation->idleAction, "the idle action");
    auto checkLine = [&](const Dialogues& d) {
      checkAnimation(d.action, "the action");
      // Copied into a string because the message below joins it with other text. A code without a
      // keyword gives an empty one, which has its own message unless the vocabulary lists it.
      const std::string keyword(ExpressionTables::Keyword(d.expression));
      if (tables && !tables->Knows(keyword))
        Add(file, LineOf(*text, d.expression),
            keyword.empty() ? "the expression \"" + d.expression + "\" has no keyword (\"face-smile\"): a neutral face"
                            : "the expression keyword \"" + keyword + "\" is not in the tables' vocabulary");
    };
    for (const Dialogues& d : conversation->dialogues) checkLine(d);
    // Lines spoken in response to an answer go through the same check as the opening lines.
    for (const Choices& c : conversation->choices)
      for (const Dialogues& d : c.responses) checkLine(d);
  }

  Engine::Resources& content_;
  // Keyed by nameID, while `rigs_` is keyed by template path; both can hold null for a rig that
  // did not load.
  std::map<std::string, std::shared_ptr<const Engine::SkeletonData>> rigOf_;
  std::vector<RoomFinding> findings_;
  std::map<std::string, std::set<std::string>> tables_;
  std::map<std::string, std::shared_ptr<const Engine::SkeletonData>> rigs_;
};

}  // namespace

// Each call starts with empty caches, so content changed since the last call is read anew by the
// checker.
std::vector<RoomFinding> CheckRoom(Engine::Resources& content) { return Checker(content).Run(); }
