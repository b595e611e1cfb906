/*
 * Turns the text of a rig file into a checked SkeletonData, or into null with diagnostics that
 * carry line and column. Load finds and size-checks the file, Parse builds the JSON tree, and
 * SkeletonDataReader walks that tree section by section. Later sections refer to earlier ones by
 * index, so bones precede slots, slots precede skins, and animations come last. Scope objects keep
 * the path to the value being read; on an error, Locator follows it through the text to find the
 * position. One error refuses the rig, yet reading goes on where it can to report several.
 */
#include "engine/skeleton/SkeletonLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/RigJson.h"

namespace Engine {

// Gives the form "file:line:column: message", with "warning: " before the message of a warning;
// errors carry no such mark.
std::string RigDiagnostic::ToString() const {
  return fmt::format("{}:{}:{}: {}{}", file, line, column, severity == Severity::Warning ? "warning: " : "",
                     message);
}

namespace {

using Json = RigJson::Node;

// A step into the document: a member name or an array index.
struct Step {
  // A view, so the name must outlive the path it stands in. Names come from the JSON tree, from
  // literals or from the finished data.
  std::string_view key;
  size_t index = 0;
  bool isIndex = false;
};

// Finds where the value at `path` starts in `text` (the reader reports positions only for the
// rare error, so it walks the text again rather than keeping positions for every value).
class Locator {
 public:
  explicit Locator(std::string_view text) : text_(text) {}

  // Follows the steps one container at a time. In {"a": [1, 22]} the path "a", 1 gives offset 10,
  // where 22 starts. A step that cannot be followed gives the start of the container reached so
  // far, so an error about a missing member points at the object that lacks it. An empty path
  // gives the start of the root.
  size_t Find(const std::vector<Step>& path) {
    pos_ = 0;
    SkipSpace();
    for (const Step& step : path) {
      if (pos_ >= text_.size()) return pos_;
      size_t here = pos_;
      if (step.isIndex) {
        if (text_[pos_] != '[') return here;
        ++pos_;
        for (size_t i = 0;; ++i) {
          SkipSpace();
          if (pos_ >= text_.size() || text_[pos_] == ']') return here;
          // Tested before the value is skipped, so pos_ rests on the first byte of the wanted
          // element.
          if (i == step.index) break;
          SkipValue();
          SkipSpace();
          if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        }
      } else {
        if (text_[pos_] != '{') return here;
        ++pos_;
        bool found = false;
        while (!found) {
          SkipSpace();
          if (pos_ >= text_.size() || text_[pos_] != '"') return here;
          std::string key = ReadString();
          SkipSpace();
          if (pos_ < text_.size() && text_[pos_] == ':') ++pos_;
          SkipSpace();
          if (key == step.key) {
            found = true;
          } else {
            SkipValue();
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
          }
        }
      }
    }
    return pos_;
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r'))
      ++pos_;
  }
  // Only called on text the JSON parser accepted; keys are compared after unescaping simple escapes.
  std::string ReadString() {
    // Expects pos_ on the opening quote and leaves it just past the closing one.
    std::string out;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
        char c = text_[pos_ + 1];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        pos_ += 2;
        continue;
      }
      out += text_[pos_++];
    }
    ++pos_;
    return out;
  }
  // Moves past one value. A container ends when depth returns to 0, a string at its closing quote,
  // and a number or word just before the comma or bracket that follows it, which is left for the
  // caller.
  void SkipValue() {
    int depth = 0;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '"') {
        // Strings are read as a whole so that brackets and commas inside them are not counted as
        // structure.
        ReadString();
        if (depth == 0) return;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        // A closing bracket at depth 0 belongs to the surrounding container, whose end Find has to
        // see for itself.
        if (depth == 0) return;
        if (--depth == 0) {
          ++pos_;
          return;
        }
      }
      if (depth == 0 && (c == ',' || c == '}' || c == ']')) return;
      ++pos_;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// Limits the stored diagnostics, not the error count. Longer loops also give up once more errors
// than this have been counted.
constexpr size_t MaxDiagnostics = 100;

}  // namespace

// Reads one document into SkeletonData (a friend of it), collecting diagnostics.
class SkeletonDataReader {
 public:
  // Text and file name are kept as views and `out` as a reference, so all three must outlive the
  // reader. With null `resources` no image is loaded.
  SkeletonDataReader(std::string_view text, std::string_view fileName, Resources* resources, std::vector<RigDiagnostic>& out)
      : text_(text), fileName_(fileName), resources_(resources), out_(out) {}

  // --- Diagnostics -------------------------------------------------------------------------
  struct Scope {
    // Pushes a step for as long as the Scope lives. Scopes must end in the reverse order of their
    // creation, as locals do, or the destructor would pop another one's step.
    Scope(SkeletonDataReader& r, std::string_view key) : reader(r) { r.path_.push_back({key, 0, false}); }
    Scope(SkeletonDataReader& r, size_t index) : reader(r) { r.path_.push_back({{}, index, true}); }
    ~Scope() { reader.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    SkeletonDataReader& reader;
  };

  // Reports at the current path_, so the Scope of the faulty value must be open before this is
  // called.
  template <class... A> void Error(fmt::format_string<A...> f, A&&... a) {
    Report(RigDiagnostic::Severity::Error, path_, fmt::format(f, std::forward<A>(a)...));
  }
  // Takes its path from the caller, because the unused-parts checks run after the sections' scopes
  // have closed.
  template <class... A> void Warn(const std::vector<Step>& at, fmt::format_string<A...> f, A&&... a) {
    Report(RigDiagnostic::Severity::Warning, at, fmt::format(f, std::forward<A>(a)...));
  }
  // Warnings do not count, so a rig that has only warnings still loads.
  bool failed() const { return errors_ > 0; }
  const std::vector<Step>& path() const { return path_; }

  // --- Values ------------------------------------------------------------------------------
  const Json* Member(const Json& object, std::string_view key) {
    return object.find(key);
  }

  // An absent member is fine and leaves `value` as it was, so callers put the default there first.
  // False means that an error has been reported, and `value` is unchanged then too.
  bool ReadNumber(const Json& object, std::string_view key, float& value, double min, double max) {
    const Json* v = Member(object, key);
    if (!v) return true;
    Scope s(*this, key);
    return Number(*v, value, min, max);
  }

  bool Number(const Json& v, float& value, double min, double max) {
    if (!v.is_number()) {
      Error("expected a number");
      return false;
    }
    double d = v.number();
    // The finite test is needed beside the range: a NaN compares false with both bounds and would
    // pass them. The range is checked on the double, before it is narrowed to float.
    if (!std::isfinite(d) || d < min || d > max) {
      Error("{} is out of range ({} to {})", d, min, max);
      return false;
    }
    value = static_cast<float>(d);
    return true;
  }

  // Unlike the members read by ReadNumber, the time has no default: a key without one is an error.
  bool Time(const Json& object, float& time) {
    const Json* v = Member(object, "time");
    if (!v) {
      Error("a key needs a \"time\"");
      return false;
    }
    Scope s(*this, "time");
    return Number(*v, time, 0, RigLimits::MaxTime);
  }

  bool Name(const Json& v, std::string& out) {
    if (!v.is_string()) {
      Error("expected a name (a string)");
      return false;
    }
    return Name(v.str(), out);
  }

  bool Name(std::string_view s, std::string& out) {
    // The length is counted in bytes, so a name in a non-Latin script reaches the limit with fewer
    // characters.
    if (s.empty() || s.size() > RigLimits::NameBytes) {
      Error("a name must be 1 to {} bytes long", RigLimits::NameBytes);
      return false;
    }
    // Taken as unsigned so that the bytes of UTF-8 sequences, 0x80 and above, do not turn negative
    // and fall under 0x20.
    for (unsigned char c : s) {
      if (c < 0x20 || c == 0x7f) {
        Error("a name must not contain control characters");
        return false;
      }
    }
    out = std::string(s);
    return true;
  }

  bool NameMember(const Json& object, std::string_view key, std::string& out, bool required) {
    const Json* v = Member(object, key);
    // For an optional name, null means the same as absent: true is returned and `out` stays
    // untouched. A required name that is null goes on to Name, which refuses it as not a string.
    if (!v || (v->is_null() && !required)) {
      if (required) Error("\"{}\" is missing", key);
      return !required;
    }
    Scope s(*this, key);
    return Name(*v, out);
  }

  // Reads eight hex digits of either case, red first. "ff8000ff" gives r 1, g 128/255 (about 0.5),
  // b 0 and a 1. `out` is written only after all digits have passed.
  bool ColorValue(const Json& v, Color& out) {
    if (!v.is_string() || v.str().size() != 8) {
      Error("expected a colour \"rrggbbaa\"");
      return false;
    }
    std::string_view s = v.str();
    uint32_t value = 0;
    for (char c : s) {
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) {
        Error("expected a colour \"rrggbbaa\"");
        return false;
      }
      // Eight digits of four bits fill the 32 bits exactly; the length check above keeps this from
      // overflowing.
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    out = {((value >> 24) & 0xff) / 255.f, ((value >> 16) & 0xff) / 255.f, ((value >> 8) & 0xff) / 255.f,
           (value & 0xff) / 255.f};
    return true;
  }

  bool ColorMember(const Json& object, std::string_view key, Color& out) {
    const Json* v = Member(object, key);
    if (!v) return true;
    Scope s(*this, key);
    return ColorValue(*v, out);
  }

  bool Object(const Json& v) {
    if (!v.is_object()) {
      Error("expected an object");
      return false;
    }
    return true;
  }

  bool Array(const Json& v, size_t limit, std::string_view what) {
    if (!v.is_array()) {
      Error("expected an array");
      return false;
    }
    if (v.size() > limit) {
      Error("too many {} ({}; at most {})", what, v.size(), limit);
      return false;
    }
    return true;
  }

  // The limit check for objects, whose type has been checked by Object; Array does both for
  // arrays.
  bool Count(const Json& v, size_t limit, std::string_view what) {
    if (v.size() > limit) {
      Error("too many {} ({}; at most {})", what, v.size(), limit);
      return false;
    }
    return true;
  }

  // Replaces the contents of `out`. After a failure it already has its full size but only some of
  // the numbers, so callers must drop it.
  bool Floats(const Json& v, std::vector<float>& out, size_t limit, std::string_view what, double min, double max) {
    // The limit is checked before the resize, so an oversized list allocates nothing here.
    if (!Array(v, limit, what)) return false;
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      Scope s(*this, i);
      if (!Number(v[i], out[i], min, max)) return false;
    }
    return true;
  }

  // --- The document ------------------------------------------------------------------------
  std::shared_ptr<SkeletonData> Read(const Json& root, bool warnUnused);

 private:
  void Report(RigDiagnostic::Severity severity, const std::vector<Step>& at, std::string message) {
    // Counted before the cap is tested: failed() has to be true even when the list is full and the
    // message is dropped.
    if (severity == RigDiagnostic::Severity::Error) ++errors_;
    if (out_.size() >= MaxDiagnostics) return;
    // Walks the text from its start for each diagnostic, which is acceptable because the cap
    // bounds how often it happens.
    TextPosition p = PositionOfOffset(text_, Locator(text_).Find(at));
    out_.push_back({severity, std::string(fileName_), p.line, p.column, std::move(message)});
  }

  void ReadBones(const Json& bones, SkeletonData& data);
  void ReadSlots(const Json& slots, SkeletonData& data);
  void ReadSkins(const Json& skins, SkeletonData& data);
  void PreloadImages(const Json& skins, const SkeletonData& data);
  std::shared_ptr<Attachment> ReadAttachment(const Json& v, std::string_view name, const SkeletonData& data, int slot);
  bool ReadWeights(const Json& v, Attachment& a, const SkeletonData& data, int slot);
  void ReadEvents(const Json& events, SkeletonData& data);
  void ReadAnimation(const Json& v, std::string_view name, SkeletonData& data);
  bool ReadKeys(const Json& keys, Timeline& timeline, size_t values);
  bool Curve(const Json& key, Engine::Curve& curve);
  void WarnUnused(const SkeletonData& data);

  std::string_view text_;
  std::string_view fileName_;
  // May be null; image paths are then judged by their text alone and attachments get no sprite.
  Resources* resources_;
  std::vector<RigDiagnostic>& out_;
  // The steps from the root to the value being read. Scope alone changes it.
  std::vector<Step> path_;
  size_t errors_ = 0;
  // For the unused-parts warnings.
  std::set<std::pair<int, std::string>> keyedAttachments_;
  // Indices into the data's events, filled by ReadAnimation for WarnUnused.
  std::unordered_set<int> keyedEvents_;
  // Sprites by full path, filled by PreloadImages and then by ReadAttachment. Attachments that
  // name the same image get the same sprite pointer, which is what lets DrawSkeleton join their
  // slots into one command.
  std::unordered_map<std::string, std::shared_ptr<const Sprite>> images_;
};

// A wrong format, a wrong version or missing bones end the reading at once, since nothing after
// them could be judged. Other errors are gathered within a stage, and failed() is tested between
// stages, before indices from the stage are relied on.
std::shared_ptr<SkeletonData> SkeletonDataReader::Read(const Json& root, bool warnUnused) {
  if (!Object(root)) return nullptr;
  auto data = std::make_shared<SkeletonData>();
  {
    const Json* format = Member(root, "format");
    // Opened even when the member is missing; Locator then falls back to the start of the root
    // object.
    Scope s(*this, "format");
    if (!format || !format->is_string() || format->str() != "swoonix-rig") {
      Error("not a rig file: \"format\" must be \"swoonix-rig\"");
      return nullptr;
    }
  }
  {
    const Json* version = Member(root, "version");
    Scope s(*this, "version");
    if (!version || !version->is_number_integer() || version->integer() != 1) {
      Error("unsupported rig version (this runtime reads version 1)");
      return nullptr;
    }
  }
  // The result can be ignored here and in similar calls: a failure has been counted, and failed()
  // stops the load later.
  NameMember(root, "name", data->name_, false);
  ReadNumber(root, "height", data->height_, 0, RigLimits::MaxMagnitude);
  // Must be read before the skins, which build their image paths from this folder.
  if (const Json* images = Member(root, "images")) {
    Scope s(*this, "images");
    if (!images->is_string()) {
      Error("expected a folder path");
    } else {
      data->imagesPath_ = std::string(images->str());
      if (resources_ && !data->imagesPath_.empty() && !resources_->Resolve(data->imagesPath_))
        Error("the images folder \"{}\" is not a path inside the content", data->imagesPath_);
    }
  }
  const Json* bones = Member(root, "bones");
  if (!bones) {
    Error("\"bones\" is missing");
    return nullptr;
  }
  {
    Scope s(*this, "bones");
    ReadBones(*bones, *data);
  }
  // A bone that was skipped would shift the positions of those after it, so nothing may look up
  // bones after a failure.
  if (failed()) return nullptr;
  if (const Json* slots = Member(root, "slots")) {
    Scope s(*this, "slots");
    ReadSlots(*slots, *data);
  }
  if (const Json* events = Member(root, "events")) {
    Scope s(*this, "events");
    ReadEvents(*events, *data);
  }
  if (failed()) return nullptr;
  if (const Json* skins = Member(root, "skins")) {
    Scope s(*this, "skins");
    // Fills images_ first, so that ReadAttachment mostly finds its sprite there.
    if (resources_) PreloadImages(*skins, *data);
    ReadSkins(*skins, *data);
  }
  if (const Json* animations = Member(root, "animations")) {
    Scope s(*this, "animations");
    if (Object(*animations) && Count(*animations, RigLimits::Animations, "animations")) {
      for (const auto& [name, anim] : animations->items()) {
        Scope a(*this, name);
        std::string checked;
        if (!Name(std::string_view(name), checked)) continue;
        ReadAnimation(anim, name, *data);
        // With this many errors counted, further animations would add little to the report.
        if (errors_ > MaxDiagnostics) break;
      }
    }
  }
  // The half-filled data is dropped here; callers get either a rig without errors or null.
  if (failed()) return nullptr;
  if (warnUnused) WarnUnused(*data);
  return data;
}

void SkeletonDataReader::ReadBones(const Json& bones, SkeletonData& data) {
  if (!Array(bones, RigLimits::Bones, "bones")) return;
  if (bones.empty()) {
    Error("a rig needs at least one bone");
    return;
  }
  for (size_t i = 0; i < bones.size(); ++i) {
    Scope s(*this, i);
    const Json& b = bones[i];
    if (!Object(b)) continue;
    BoneData bone;
    // The index equals the position in bones_ as long as no bone is skipped. Every skip below
    // reports an error, and Read stops on it.
    bone.index = static_cast<int>(i);
    if (!NameMember(b, "name", bone.name, true)) continue;
    if (data.findBoneIndex(bone.name) >= 0) {
      Scope n(*this, "name");
      Error("a second bone named \"{}\"", bone.name);
      continue;
    }
    std::string parent;
    if (!NameMember(b, "parent", parent, false)) continue;
    // Exactly the first bone is a root. Whether a parent was given is told by the string being
    // empty, which works because Name refuses an empty name.
    if (i == 0 && !parent.empty()) {
      Scope n(*this, "parent");
      Error("the first bone is the root and has no parent");
    } else if (i > 0 && parent.empty()) {
      Error("bone \"{}\" needs a parent (only the first bone is a root)", bone.name);
    } else if (i > 0) {
      // Only bones already read can be found, so a parent's index is always lower than its
      // child's. Code that walks the bones in order, or climbs through the parents, relies on
      // this.
      bone.parent = data.findBoneIndex(parent);
      if (bone.parent < 0) {
        Scope n(*this, "parent");
        // The lookup has failed; this second look at the rest of the file only picks the message,
        // a wrong order or an unknown name.
        bool later = false;
        for (size_t j = i; j < bones.size(); ++j)
          if (bones[j].find("name") && *bones[j].find("name") == parent) later = true;
        if (later || parent == bone.name)
          Error("the parent \"{}\" must come before bone \"{}\"", parent, bone.name);
        else
          Error("no bone named \"{}\"", parent);
      }
    }
    constexpr double M = RigLimits::MaxMagnitude;
    ReadNumber(b, "length", bone.length, 0, M);
    ReadNumber(b, "x", bone.x, -M, M);
    ReadNumber(b, "y", bone.y, -M, M);
    ReadNumber(b, "rotation", bone.rotation, -M, M);
    ReadNumber(b, "scaleX", bone.scaleX, -M, M);
    ReadNumber(b, "scaleY", bone.scaleY, -M, M);
    // Added even when its parent or a number was wrong, so that its children find it and do not
    // cause errors of their own.
    data.bones_.push_back(std::move(bone));
  }
}

void SkeletonDataReader::ReadSlots(const Json& slots, SkeletonData& data) {
  if (!Array(slots, RigLimits::Slots, "slots")) return;
  for (size_t i = 0; i < slots.size(); ++i) {
    Scope s(*this, i);
    const Json& v = slots[i];
    if (!Object(v)) continue;
    SlotData slot;
    // Taken from the slots kept so far, so it matches the position in slots_ even after one was
    // skipped.
    slot.index = static_cast<int>(data.slots_.size());
    if (!NameMember(v, "name", slot.name, true)) continue;
    if (data.findSlotIndex(slot.name) >= 0) {
      Scope n(*this, "name");
      Error("a second slot named \"{}\"", slot.name);
      continue;
    }
    std::string bone;
    if (!NameMember(v, "bone", bone, true)) continue;
    slot.bone = data.findBoneIndex(bone);
    if (slot.bone < 0) {
      Scope n(*this, "bone");
      Error("no bone named \"{}\"", bone);
      continue;
    }
    // The name is not checked against the skins, which are read later. A setup attachment that no
    // skin has is a warning from WarnUnused, not an error.
    NameMember(v, "attachment", slot.attachmentName, false);
    ColorMember(v, "color", slot.color);
    data.slots_.push_back(std::move(slot));
  }
}

void SkeletonDataReader::ReadEvents(const Json& events, SkeletonData& data) {
  if (!Object(events) || !Count(events, RigLimits::EventNames, "events")) return;
  // No test for duplicates is needed: the names are member names, and the JSON parser refuses an
  // object that repeats one.
  for (const auto& [name, v] : events.items()) {
    Scope s(*this, name);
    EventData e;
    if (!Name(std::string_view(name), e.name) || !Object(v)) continue;
    if (const Json* i = Member(v, "int")) {
      Scope m(*this, "int");
      // The tree holds 64-bit integers, so the range is tested before the cast: 3000000000 is a
      // whole number but does not fit a 32-bit int.
      if (!i->is_number_integer() || !std::in_range<int>(i->integer())) Error("expected a whole number");
      else e.intValue = static_cast<int>(i->integer());
    }
    ReadNumber(v, "float", e.floatValue, -RigLimits::MaxMagnitude, RigLimits::MaxMagnitude);
    if (const Json* str = Member(v, "string")) {
      Scope m(*this, "string");
      if (!str->is_string()) Error("expected a string");
      else e.stringValue = std::string(str->str());
    }
    // The position in events_ is the index that event keys store, so the order must not change
    // afterwards.
    data.events_.push_back(std::move(e));
  }
}

// Every distinct image the skins name, read in one pass (one listing per folder) before the
// skins are checked one by one; a failure is left for ReadAttachment to find and name.
void SkeletonDataReader::PreloadImages(const Json& skins, const SkeletonData& data) {
  if (!skins.is_object()) return;
  std::vector<std::string> paths;
  std::unordered_set<std::string_view> seen;
  // A level that is not an object yields no items and is passed over silently; ReadSkins reports
  // it.
  for (const auto& [skinName, slots] : skins.items())
    for (const auto& [slotName, attachments] : slots.items())
      for (const auto& [attachmentName, v] : attachments.items()) {
        const Json* image = v.find("image");
        // insert returns false for an image already seen, so each one is loaded once however many
        // attachments share it. The views in `seen` point into the JSON tree, which outlives this
        // call.
        if (!image || !image->is_string() || image->str().empty() || !seen.insert(image->str()).second) continue;
        // Must be built exactly as in ReadAttachment, because this path is the key under which the
        // sprite is looked up there.
        std::string path = data.imagesPath_.empty() ? std::string(image->str()) : data.imagesPath_ + "/" + std::string(image->str());
        if (path.size() > 4 && path.ends_with(".png")) paths.push_back(std::move(path));
      }
  std::vector<std::shared_ptr<const Sprite>> sprites;
  {
    LogCapture quiet;
    sprites = resources_->LoadSprites(paths);
  }
  // The loop pairs sprites[i] with paths[i], so LoadSprites has to return one entry per path in
  // the same order, null for a failure.
  for (size_t i = 0; i < paths.size(); ++i)
    if (sprites[i]) images_.emplace(std::move(paths[i]), std::move(sprites[i]));
}

void SkeletonDataReader::ReadSkins(const Json& skins, SkeletonData& data) {
  if (!Object(skins) || !Count(skins, RigLimits::Skins, "skins")) return;
  for (const auto& [skinName, slots] : skins.items()) {
    Scope s(*this, skinName);
    std::string name;
    if (!Name(std::string_view(skinName), name) || !Object(slots)) continue;
    auto skin = std::make_shared<Skin>(name);
    // Counts over all slots of one skin. The limit is tested before a slot's attachments are read,
    // so a skin that is too large loads no more of them.
    size_t count = 0;
    for (const auto& [slotName, attachments] : slots.items()) {
      Scope sl(*this, slotName);
      // Attachments are stored under the slot's index, which is why the slots must be complete by
      // now.
      int slot = data.findSlotIndex(slotName);
      if (slot < 0) {
        Error("skin \"{}\" names a slot \"{}\" that does not exist", skinName, slotName);
        continue;
      }
      if (!Object(attachments)) continue;
      count += attachments.size();
      if (count > RigLimits::AttachmentsPerSkin) {
        Error("too many attachments in skin \"{}\" (at most {})", skinName, RigLimits::AttachmentsPerSkin);
        break;
      }
      for (const auto& [attachmentName, v] : attachments.items()) {
        Scope at(*this, attachmentName);
        std::string checked;
        if (!Name(std::string_view(attachmentName), checked)) continue;
        // Null means that the reason has been reported; the other attachments are still read.
        if (auto a = ReadAttachment(v, attachmentName, data, slot)) skin->setAttachment(slot, attachmentName, std::move(a));
      }
    }
    // Replaces the empty default skin that SkeletonData starts with. The same object also stays in
    // skins_, in file order.
    if (name == "default") data.defaultSkin_ = skin;
    data.skins_.push_back(std::move(skin));
    if (errors_ > MaxDiagnostics) return;
  }
}

// Builds a region or a mesh and returns null after reporting an error. `slot` is needed for
// weighted meshes, whose vertices are written in the space of that slot's bone.
std::shared_ptr<Attachment> SkeletonDataReader::ReadAttachment(const Json& v, std::string_view name, const SkeletonData& data,
                                                               int slot) {
  if (!Object(v)) return nullptr;
  auto a = std::make_shared<Attachment>();
  a->name = std::string(name);
  // The type when the member is absent.
  std::string type = "region";
  if (const Json* t = Member(v, "type")) {
    Scope s(*this, "type");
    if (!t->is_string() || (!(*t == "region") && !(*t == "mesh"))) {
      Error("an attachment's type is \"region\" or \"mesh\"");
      return nullptr;
    }
    type = std::string(t->str());
  }
  a->type = type == "mesh" ? AttachmentType::Mesh : AttachmentType::Region;
  {
    const Json* image = Member(v, "image");
    Scope s(*this, "image");
    if (!image || !image->is_string() || image->str().empty()) {
      Error("an attachment needs an \"image\"");
      return nullptr;
    }
    a->imagePath = std::string(image->str());
    // With the folder "rigs/cat" and the image "head.png" this is "rigs/cat/head.png". Messages
    // quote the shorter name from the file.
    std::string path = data.imagesPath_.empty() ? a->imagePath : data.imagesPath_ + "/" + a->imagePath;
    std::string_view p = path;
    // A length above 4 asks for something before the ending, so ".png" alone is refused.
    bool pngName = p.size() > 4 && p.substr(p.size() - 4) == ".png";
    if (!pngName) {
      Error("image \"{}\" is not a .png", a->imagePath);
      return nullptr;
    }
    if (resources_) {
      auto cached = images_.find(path);
      if (cached != images_.end()) {
        a->image = cached->second;
      } else {
        // The sprite loader resolves and confines the path itself; the checks below only name
        // the reason of a failure.
        {
          LogCapture quiet;
          a->image = resources_->LoadSprite(path);
        }
        if (!a->image) {
          // The order matters: a path outside the content is named first, then a missing file, and
          // what remains is a file that exists but could not be read as a PNG.
          std::optional<std::filesystem::path> file = resources_->Resolve(path);
          std::error_code ec;
          if (!file)
            Error("image \"{}\" is not a path inside the content", a->imagePath);
          else if (!std::filesystem::is_regular_file(*file, ec))
            Error("image \"{}\" does not exist (looked for {})", a->imagePath, path);
          else
            Error("image \"{}\" is not a readable PNG", a->imagePath);
          return nullptr;
        }
        images_.emplace(path, a->image);
      }
    } else if (a->imagePath.find("..") != std::string::npos || a->imagePath.front() == '/' ||
               a->imagePath.find('\\') != std::string::npos) {
      // Without Resources only the text can be judged. The test for two dots is broad: "a..b.png"
      // is refused too. Taking front() is valid because an empty image has been refused above.
      Error("image \"{}\" is not a path inside the content", a->imagePath);
      return nullptr;
    }
  }
  constexpr double M = RigLimits::MaxMagnitude;
  bool ok = ColorMember(v, "color", a->color);
  // The call stands before `&& ok` so that it runs even after an earlier failure; the other way
  // round, only the first bad number would be reported.
  ok = ReadNumber(v, "width", a->width, 0, M) && ok;
  ok = ReadNumber(v, "height", a->height, 0, M) && ok;
  if (a->type == AttachmentType::Region) {
    ok = ReadNumber(v, "x", a->x, -M, M) && ok;
    ok = ReadNumber(v, "y", a->y, -M, M) && ok;
    ok = ReadNumber(v, "rotation", a->rotation, -M, M) && ok;
    ok = ReadNumber(v, "scaleX", a->scaleX, -M, M) && ok;
    ok = ReadNumber(v, "scaleY", a->scaleY, -M, M) && ok;
    if (!ok) return nullptr;
    // Corners in bone space: the rectangle centred at (x, y), turned and scaled.
    Affine2 m = Affine2::Trs({a->x, a->y}, a->rotation, {a->scaleX, a->scaleY});
    // A region 20 by 10 at (5, 0), neither turned nor scaled, gets the corners (-5, 5), (15, 5),
    // (15, -5) and (-5, -5). Starting at the top left with y up and going clockwise matches the
    // order of RegionUvs in DrawSkeleton; a change here needs the same change there.
    float hw = a->width / 2, hh = a->height / 2;
    Vec2 c[4] = {m.Apply({-hw, hh}), m.Apply({hw, hh}), m.Apply({hw, -hh}), m.Apply({-hw, -hh})};
    for (int i = 0; i < 4; ++i) {
      a->corners[i * 2] = c[i].x;
      a->corners[i * 2 + 1] = c[i].y;
    }
    return a;
  }
  const Json* vertices = Member(v, "vertices");
  const Json* uvs = Member(v, "uvs");
  const Json* triangles = Member(v, "triangles");
  if (!vertices || !uvs || !triangles) {
    Error("a mesh needs \"vertices\", \"uvs\" and \"triangles\"");
    return nullptr;
  }
  {
    Scope s(*this, "vertices");
    if (!Floats(*vertices, a->vertices, RigLimits::MeshVertices * 2, "vertex numbers", -M, M)) return nullptr;
    // Three vertices are six numbers, the least that can form a triangle.
    if (a->vertices.size() % 2 != 0 || a->vertices.size() < 6) {
      Error("a mesh needs x,y pairs for at least three vertices");
      return nullptr;
    }
  }
  {
    Scope s(*this, "uvs");
    if (!Floats(*uvs, a->uvs, RigLimits::MeshVertices * 2, "uv numbers", 0, 1)) return nullptr;
    // The uvs run parallel to the vertices, and drawing reads both with the same index without a
    // check.
    if (a->uvs.size() != a->vertices.size()) {
      Error("a mesh needs one u,v pair per vertex ({} numbers, not {})", a->vertices.size(), a->uvs.size());
      return nullptr;
    }
  }
  {
    Scope s(*this, "triangles");
    if (!Array(*triangles, RigLimits::TriangleIndices, "triangle indices")) return nullptr;
    if (triangles->size() % 3 != 0 || triangles->empty()) {
      Error("triangles are vertex indices in threes");
      return nullptr;
    }
    size_t vertexCount = a->vertices.size() / 2;
    a->triangles.reserve(triangles->size());
    for (size_t i = 0; i < triangles->size(); ++i) {
      const Json& t = (*triangles)[i];
      // Drawing uses these indices as they are, so each has to be below vertexCount. A negative
      // number or a fraction fails the unsigned test. The count is at most
      // RigLimits::MeshVertices, which must stay within 65536 for the cast to 16 bits below to
      // keep the value.
      if (!t.is_number_unsigned() || t.unsignedInteger() >= vertexCount) {
        Scope e(*this, i);
        Error("a triangle index must name one of the {} vertices", vertexCount);
        return nullptr;
      }
      a->triangles.push_back(static_cast<uint16_t>(t.unsignedInteger()));
    }
  }
  // Either member alone makes the mesh a weighted one, and ReadWeights then reports the one that
  // is missing.
  if (ok && (Member(v, "bones") || Member(v, "weights"))) ok = ReadWeights(v, *a, data, slot);
  return ok ? a : nullptr;
}

namespace {

// A bone's world transform in the setup pose, the root placed at the origin.
Affine2 SetupWorld(const SkeletonData& data, int bone) {
  const BoneData& b = data.bones()[bone];
  Affine2 local = Affine2::Trs({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
  // The local transform is applied first and the parents' after it. The recursion ends because a
  // parent's index is always lower than its child's.
  return b.parent < 0 ? local : SetupWorld(data, b.parent) * local;
}

}  // namespace

// Checks the weights and binds the vertices to the bones. Weights are laid out vertex by vertex,
// one per bone in the order of "bones". With 4 vertices and 2 bones there are 8 weights and 16
// bound numbers; vertex 3 and bone 1 use weight 7 and the bound numbers 14 and 15.
bool SkeletonDataReader::ReadWeights(const Json& v, Attachment& a, const SkeletonData& data, int slot) {
  const Json* bones = Member(v, "bones");
  const Json* weights = Member(v, "weights");
  if (!bones || !weights) {
    Error("a weighted mesh needs both \"bones\" and \"weights\"");
    return false;
  }
  {
    Scope s(*this, "bones");
    if (!Array(*bones, RigLimits::MeshBones, "bones of a mesh")) return false;
    if (bones->empty()) {
      Error("a weighted mesh names at least one bone");
      return false;
    }
    for (size_t i = 0; i < bones->size(); ++i) {
      Scope e(*this, i);
      const Json& b = (*bones)[i];
      // A value that is not a string takes the same way as an unknown name.
      int index = b.is_string() ? data.findBoneIndex(b.str()) : -1;
      if (index < 0) {
        Error("a weighted mesh's bone must be a bone of the rig");
        return false;
      }
      // A bone named twice would get two columns of weights.
      if (std::find(a.bones.begin(), a.bones.end(), index) != a.bones.end()) {
        Error("bone \"{}\" is named twice", b.str());
        return false;
      }
      // The position in a.bones is the bone's column in the weights, so the order of the file has
      // to be kept.
      a.bones.push_back(index);
    }
  }
  size_t vertexCount = a.vertices.size() / 2, n = a.bones.size();
  {
    Scope s(*this, "weights");
    if (!Floats(*weights, a.weights, RigLimits::MeshVertices * RigLimits::MeshBones, "weights", 0, 1)) return false;
    if (a.weights.size() != vertexCount * n) {
      Error("a weighted mesh needs one weight per vertex and bone ({} numbers, not {})", vertexCount * n,
            a.weights.size());
      return false;
    }
    for (size_t i = 0; i < vertexCount; ++i) {
      float sum = 0;
      for (size_t j = 0; j < n; ++j) sum += a.weights[i * n + j];
      // The tolerance allows for rounded decimals: three weights of 0.333 add up to 0.999 and
      // pass, while 0.5 and 0.4 do not. The weights are kept as written, not scaled to 1.
      if (std::fabs(sum - 1) > 0.01f) {
        // Points at the first weight of the vertex, where its row begins.
        Scope e(*this, i * n);
        Error("the weights of vertex {} add up to {}, not 1", i, sum);
        return false;
      }
    }
  }
  // Vertices are written in the slot bone's setup space; each is bound once into every bone's.
  Affine2 slotWorld = SetupWorld(data, data.slots()[slot].bone);
  std::vector<Affine2> toBone;
  // Takes a vertex from the slot bone's space to skeleton space and from there into the bone's own
  // space. In the setup pose each bone's world transform undoes its inverse, so the weighted sum
  // puts the vertex back where it was written.
  for (int b : a.bones) toBone.push_back(SetupWorld(data, b).Inverse() * slotWorld);
  a.bound.resize(vertexCount * n * 2);
  for (size_t i = 0; i < vertexCount; ++i)
    for (size_t j = 0; j < n; ++j) {
      Vec2 p = toBone[j].Apply({a.vertices[i * 2], a.vertices[i * 2 + 1]});
      a.bound[(i * n + j) * 2] = p.x;
      a.bound[(i * n + j) * 2 + 1] = p.y;
    }
  return true;
}

// Without a "curve", or with "linear", the curve keeps the state the caller made it in. False
// means that an error was reported.
bool SkeletonDataReader::Curve(const Json& key, Engine::Curve& curve) {
  const Json* c = Member(key, "curve");
  if (!c) return true;
  Scope s(*this, "curve");
  if (c->is_string() && *c == "linear") return true;
  if (c->is_string() && *c == "stepped") {
    curve.type = Curve::Type::Stepped;
    return true;
  }
  if (c->is_array() && c->size() == 4) {
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
      Scope e(*this, i);
      // Even positions are the x of a control point and must lie in 0 to 1, which keeps time from
      // running backwards along the curve. The y values may go beyond that range, so that a value
      // can overshoot.
      bool x = i % 2 == 0;
      if (!Number((*c)[i], v[i], x ? 0 : -RigLimits::MaxMagnitude, x ? 1 : RigLimits::MaxMagnitude)) return false;
    }
    curve = {Curve::Type::Bezier, v[0], v[1], v[2], v[3]};
    return true;
  }
  Error("a curve is \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
  return false;
}

// Times, curves and `values` numbers per key (read by the caller through `valueNames`).
bool SkeletonDataReader::ReadKeys(const Json& keys, Timeline& timeline, size_t values) {
  if (!Array(keys, RigLimits::KeysPerTimeline, "keys")) return false;
  if (keys.empty()) {
    Error("a timeline needs at least one key");
    return false;
  }
  static const char* const kNames[][4] = {{"value"}, {"x", "y"}, {"r", "g", "b", "a"}};
  constexpr double M = RigLimits::MaxMagnitude;
  timeline.times.reserve(keys.size());
  timeline.curves.reserve(keys.size());
  if (timeline.kind == TimelineKind::Color) timeline.values.reserve(keys.size() * 4);
  else if (timeline.kind == TimelineKind::Attachment) timeline.attachmentNames.reserve(keys.size());
  else timeline.values.reserve(keys.size() * values);
  for (size_t i = 0; i < keys.size(); ++i) {
    Scope s(*this, i);
    const Json& k = keys[i];
    if (!Object(k)) return false;
    float time = 0;
    if (!Time(k, time)) return false;
    // Equal times are allowed: 0.5 after 0.5 passes, 0.4 after 0.5 does not.
    if (!timeline.times.empty() && time < timeline.times.back()) {
      Scope t(*this, "time");
      Error("keys must be in ascending time ({} comes after {})", time, timeline.times.back());
      return false;
    }
    // Written with its namespace because the member function Curve hides the type's name in this
    // class.
    Engine::Curve curve;
    if (!Curve(k, curve)) return false;
    // times, curves and the kind's own array run parallel. An early return leaves them uneven, so
    // a timeline that failed must not be used.
    timeline.times.push_back(time);
    timeline.curves.push_back(curve);
    switch (timeline.kind) {
      case TimelineKind::Rotate:
      case TimelineKind::Translate:
      case TimelineKind::Scale: {
        // A number left out means no change: 1 for a scale, 0 for the others. A scale key with
        // only "x": 2 stores 2 and 1.
        float def = timeline.kind == TimelineKind::Scale ? 1.f : 0.f;
        for (size_t j = 0; j < values; ++j) {
          float value = def;
          if (!ReadNumber(k, kNames[values == 1 ? 0 : 1][j], value, -M, M)) return false;
          timeline.values.push_back(value);
        }
        break;
      }
      case TimelineKind::Color: {
        Color c = Color::White();
        const Json* cv = Member(k, "color");
        Scope m(*this, "color");
        if (!cv) {
          Error("a colour key needs a \"color\"");
          return false;
        }
        if (!ColorValue(*cv, c)) return false;
        // Four numbers per key, in the order red, green, blue, alpha.
        timeline.values.insert(timeline.values.end(), {c.r, c.g, c.b, c.a});
        break;
      }
      case TimelineKind::Attachment: {
        const Json* n = Member(k, "name");
        Scope m(*this, "name");
        // A key without a name, or with null, hides the attachment. It is stored as an empty
        // optional, since attachmentNames needs one entry per key.
        if (!n || n->is_null()) {
          timeline.attachmentNames.emplace_back(std::nullopt);
        } else {
          std::string name;
          if (!Name(*n, name)) return false;
          // Noted for WarnUnused, and before the name is moved away in the next step.
          keyedAttachments_.emplace(timeline.slotIndex, name);
          timeline.attachmentNames.emplace_back(std::move(name));
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

// Reads bone, slot, deform and event timelines in that order into one list. A bad timeline is left
// out and the next one is read, because the counted error refuses the rig in any case.
void SkeletonDataReader::ReadAnimation(const Json& v, std::string_view name, SkeletonData& data) {
  if (!Object(v)) return;
  std::vector<Timeline> timelines;
  {
    // One timeline per keyed kind: reserved so that growing never moves them all.
    size_t expected = 1;
    for (const char* group : {"bones", "slots"})
      if (const Json* g = Member(v, group))
        for (const auto& [target, kinds] : g->items()) expected += kinds.is_object() ? kinds.size() : 0;
    if (const Json* deform = Member(v, "deform"))
      for (const auto& [skinName, slots] : deform->items())
        for (const auto& [slotName, meshes] : slots.items()) expected += meshes.is_object() ? meshes.size() : 0;
    // The file decides the expected count, so the reservation is held to the limit.
    timelines.reserve(std::min(expected, RigLimits::TimelinesPerAnimation));
  }
  // False means that the limit is reached and reported. Callers with more timelines to come then
  // leave the animation at once, without storing it.
  auto add = [&](Timeline&& t) {
    if (timelines.size() >= RigLimits::TimelinesPerAnimation) {
      Error("too many timelines in animation \"{}\" (at most {})", name, RigLimits::TimelinesPerAnimation);
      return false;
    }
    timelines.push_back(std::move(t));
    return true;
  };
  if (const Json* bones = Member(v, "bones")) {
    Scope s(*this, "bones");
    if (Object(*bones)) {
      for (const auto& [boneName, kinds] : bones->items()) {
        Scope b(*this, boneName);
        int bone = data.findBoneIndex(boneName);
        if (bone < 0) {
          Error("animation \"{}\" names a bone \"{}\" that does not exist", name, boneName);
          continue;
        }
        if (!Object(kinds)) continue;
        for (const auto& [kind, keys] : kinds.items()) {
          Scope k(*this, kind);
          Timeline t;
          t.boneIndex = bone;
          // Numbers per key: translate and scale have x and y, and rotate lowers this to 1.
          size_t n = 2;
          if (kind == "rotate") {
            t.kind = TimelineKind::Rotate;
            n = 1;
          } else if (kind == "translate") {
            t.kind = TimelineKind::Translate;
          } else if (kind == "scale") {
            t.kind = TimelineKind::Scale;
          } else {
            Error("a bone timeline is \"rotate\", \"translate\" or \"scale\"");
            continue;
          }
          if (ReadKeys(keys, t, n) && !add(std::move(t))) return;
        }
      }
    }
  }
  if (const Json* slots = Member(v, "slots")) {
    Scope s(*this, "slots");
    if (Object(*slots)) {
      for (const auto& [slotName, kinds] : slots->items()) {
        Scope sl(*this, slotName);
        int slot = data.findSlotIndex(slotName);
        if (slot < 0) {
          Error("animation \"{}\" names a slot \"{}\" that does not exist", name, slotName);
          continue;
        }
        if (!Object(kinds)) continue;
        for (const auto& [kind, keys] : kinds.items()) {
          Scope k(*this, kind);
          Timeline t;
          t.slotIndex = slot;
          if (kind == "attachment") {
            t.kind = TimelineKind::Attachment;
          } else if (kind == "color") {
            t.kind = TimelineKind::Color;
          } else {
            Error("a slot timeline is \"attachment\" or \"color\"");
            continue;
          }
          if (ReadKeys(keys, t, 0) && !add(std::move(t))) return;
        }
      }
    }
  }
  if (const Json* deform = Member(v, "deform")) {
    Scope s(*this, "deform");
    if (Object(*deform)) {
      for (const auto& [skinName, slots] : deform->items()) {
        Scope sk(*this, skinName);
        // Deforms belong to the mesh of one named skin, so the skins have to be read before the
        // animations.
        auto skin = data.findSkin(skinName);
        if (!skin) {
          Error("animation \"{}\" deforms in a skin \"{}\" that does not exist", name, skinName);
          continue;
        }
        if (!Object(slots)) continue;
        for (const auto& [slotName, meshes] : slots.items()) {
          Scope sl(*this, slotName);
          int slot = data.findSlotIndex(slotName);
          if (slot < 0) {
            Error("animation \"{}\" names a slot \"{}\" that does not exist", name, slotName);
            continue;
          }
          if (!Object(meshes)) continue;
          for (const auto& [meshName, keys] : meshes.items()) {
            Scope m(*this, meshName);
            auto* attachment = skin->findAttachmentPtr(slot, meshName);
            if (!attachment || (*attachment)->type != AttachmentType::Mesh) {
              Error("skin \"{}\" has no mesh \"{}\" in slot \"{}\"", skinName, meshName, slotName);
              continue;
            }
            Timeline t;
            t.kind = TimelineKind::Deform;
            t.slotIndex = slot;
            // Ties the timeline to this very mesh, whose vertex count the offsets are checked
            // against below.
            t.attachment = *attachment;
            t.skinName = skinName;
            // ReadKeys has also made sure that every key is an object, so the loop below does not
            // ask again.
            if (!ReadKeys(keys, t, 0)) continue;
            // Offsets are kept as written (offset, then the numbers): a short key stays short.
            size_t floats = (*attachment)->vertices.size();
            bool ok = true;
            for (size_t i = 0; i < keys.size() && ok; ++i) {
              Scope e(*this, i);
              const Json& k = keys[i];
              int64_t offset = 0;
              if (const Json* o = Member(k, "offset")) {
                Scope om(*this, "offset");
                // An offset equal to the count is accepted, but then no numbers can follow it.
                if (!o->is_number_unsigned() || o->unsignedInteger() > floats) {
                  Error("the offset must be a vertex number index within the mesh (0 to {})", floats);
                  ok = false;
                  break;
                }
                offset = static_cast<int64_t>(o->unsignedInteger());
              }
              std::vector<float> numbers;
              if (const Json* vs = Member(k, "vertices")) {
                Scope vm(*this, "vertices");
                if (!Floats(*vs, numbers, floats, "vertex numbers", -RigLimits::MaxMagnitude,
                            RigLimits::MaxMagnitude)) {
                  ok = false;
                  break;
                }
                if (static_cast<size_t>(offset) + numbers.size() > floats) {
                  Error("offset {} and {} numbers run past the mesh's {} vertex numbers", offset, numbers.size(),
                        floats);
                  ok = false;
                  break;
                }
              }
              std::vector<float> key;
              key.reserve(numbers.size() + 1);
              // Offset 2 with the numbers 1.5 and -1 is stored as 2, 1.5, -1. A key with neither
              // member is stored as a single 0, which moves nothing.
              key.push_back(static_cast<float>(offset));
              key.insert(key.end(), numbers.begin(), numbers.end());
              t.deforms.push_back(std::move(key));
            }
            if (ok && !add(std::move(t))) return;
          }
        }
      }
    }
  }
  if (const Json* events = Member(v, "events")) {
    Scope s(*this, "events");
    // An empty list is valid and adds no timeline, unlike the other kinds, where ReadKeys asks for
    // at least one key.
    if (Array(*events, RigLimits::EventKeysPerAnimation, "event keys") && !events->empty()) {
      Timeline t;
      t.kind = TimelineKind::Event;
      bool ok = true;
      for (size_t i = 0; i < events->size() && ok; ++i) {
        Scope e(*this, i);
        const Json& k = (*events)[i];
        if (!Object(k)) {
          ok = false;
          break;
        }
        EventKey key;
        if (!Time(k, key.time)) {
          ok = false;
          break;
        }
        if (!t.times.empty() && key.time < t.times.back()) {
          Scope tm(*this, "time");
          Error("event keys must be in ascending time");
          ok = false;
          break;
        }
        std::string eventName;
        if (!NameMember(k, "name", eventName, true)) {
          ok = false;
          break;
        }
        const EventData* ev = data.findEvent(eventName);
        if (!ev) {
          Scope nm(*this, "name");
          Error("animation \"{}\" raises an event \"{}\" that is not declared", name, eventName);
          ok = false;
          break;
        }
        // The pointer difference is the index only if findEvent returns an element of this same
        // vector.
        key.eventIndex = static_cast<int>(ev - data.events_.data());
        keyedEvents_.insert(key.eventIndex);
        // The declared payload comes first, and the key's own members below overwrite what they
        // name.
        key.intValue = ev->intValue;
        key.floatValue = ev->floatValue;
        key.stringValue = ev->stringValue;
        if (const Json* iv = Member(k, "int")) {
          Scope m(*this, "int");
          if (!iv->is_number_integer() || !std::in_range<int>(iv->integer())) {
            Error("expected a whole number");
            ok = false;
            break;
          }
          key.intValue = static_cast<int>(iv->integer());
        }
        if (!ReadNumber(k, "float", key.floatValue, -RigLimits::MaxMagnitude, RigLimits::MaxMagnitude)) ok = false;
        if (const Json* sv = Member(k, "string")) {
          Scope m(*this, "string");
          if (!sv->is_string()) {
            Error("expected a string");
            ok = false;
            break;
          }
          key.stringValue = std::string(sv->str());
        }
        // Rounded, not cut off, because a float seldom holds a decimal exactly: 0.7 is stored
        // slightly too low, and cutting would give 699999 microseconds where 700000 is meant.
        key.timeMicros = std::llround(static_cast<double>(key.time) * 1e6);
        t.times.push_back(key.time);
        // Events have no curve in the file; a default one keeps curves as long as times.
        t.curves.emplace_back();
        t.events.push_back(std::move(key));
      }
      if (ok) add(std::move(t));
    }
  }
  // Reached even after errors, since Read tests failed() once all animations are done.
  data.animations_.push_back(std::make_shared<Animation>(std::string(name), std::move(timelines)));
}

// Runs only on a rig that had no errors, so the indices here can be used without checks. It first
// marks what is used and then warns about the rest.
void SkeletonDataReader::WarnUnused(const SkeletonData& data) {
  std::vector<bool> slotHasAttachment(data.slots_.size()), boneUsed(data.bones_.size());
  // A bone counts as used when a slot hangs on it, when it is the parent of another, or when a
  // mesh is weighted to it.
  for (const SlotData& s : data.slots_) boneUsed[s.bone] = true;
  for (const BoneData& b : data.bones_)
    if (b.parent >= 0) boneUsed[b.parent] = true;
  // The root is never reported, even in a rig of a single bone.
  if (!boneUsed.empty()) boneUsed[0] = true;
  for (const auto& skin : data.skins_) {
    for (const Skin::Entry& e : skin->entries()) {
      if (e.attachment)
        for (int b : e.attachment->bones) boneUsed[b] = true;
      slotHasAttachment[e.slotIndex] = true;
      const SlotData& slot = data.slots_[e.slotIndex];
      // An attachment counts as shown when it is its slot's setup attachment or when some
      // animation keys it there. Keys name no skin, so one key covers the attachments of that name
      // in all skins.
      if (e.name != slot.attachmentName && !keyedAttachments_.count({e.slotIndex, e.name}))
        Warn({{"skins"}, {skin->name()}, {slot.name}, {e.name}},
             "attachment \"{}\" of slot \"{}\" is never shown (not the slot's setup attachment, never keyed)", e.name,
             slot.name);
    }
  }
  for (const SlotData& s : data.slots_) {
    if (!slotHasAttachment[s.index])
      Warn({{"slots"}, {{}, static_cast<size_t>(s.index), true}}, "slot \"{}\" has no attachment in any skin",
           s.name);
    else if (!s.attachmentName.empty()) {
      bool found = false;
      // One skin that has it is enough; skins may differ in what they dress a slot with.
      for (const auto& skin : data.skins_) found = found || skin->findAttachment(s.index, s.attachmentName);
      if (!found)
        Warn({{"slots"}, {{}, static_cast<size_t>(s.index), true}, {"attachment"}},
             "no skin has the setup attachment \"{}\" of slot \"{}\"", s.attachmentName, s.name);
    }
  }
  // The set holds each slot and name once, so a name keyed many times gives one warning. It no
  // longer knows which animation keyed it, hence the position of the whole section.
  for (const auto& [slot, name] : keyedAttachments_) {
    bool found = false;
    for (const auto& skin : data.skins_) found = found || skin->findAttachment(slot, name);
    if (!found)
      Warn({{"animations"}}, "an animation shows attachment \"{}\" in slot \"{}\", which no skin has", name,
           data.slots_[slot].name);
  }
  for (const BoneData& b : data.bones_)
    if (!boneUsed[b.index])
      Warn({{"bones"}, {{}, static_cast<size_t>(b.index), true}}, "bone \"{}\" moves no slot and no bone", b.name);
  for (size_t i = 0; i < data.events_.size(); ++i)
    if (!keyedEvents_.count(static_cast<int>(i)))
      Warn({{"events"}, {data.events_[i].name}}, "event \"{}\" is never raised", data.events_[i].name);
}

std::shared_ptr<SkeletonData> SkeletonLoader::Parse(std::string_view text, std::string_view fileName,
                                                    Resources* resources, std::vector<RigDiagnostic>* diagnostics,
                                                    bool warnUnused) {
  std::vector<RigDiagnostic> own;
  // Diagnostics go to the caller's list if there is one. Otherwise they are gathered here and
  // logged at the end.
  std::vector<RigDiagnostic>& out = diagnostics ? *diagnostics : own;
  std::shared_ptr<SkeletonData> data;
  // Tested before parsing, so no tree is built for an oversized text.
  if (text.size() > RigLimits::FileBytes) {
    out.push_back({RigDiagnostic::Severity::Error, std::string(fileName), 1, 1,
                   fmt::format("the file is {} bytes; a rig may have at most {}", text.size(), RigLimits::FileBytes)});
  } else {
    // The tree views `text` and is gone when Parse returns, and Load drops the text right after.
    // Nothing stored in the result may keep a view of either.
    RigJson json;
    std::string error;
    size_t at = 0;
    if (!json.Parse(text, error, at)) {
      TextPosition p = PositionOfOffset(text, at);
      out.push_back({RigDiagnostic::Severity::Error, std::string(fileName), p.line, p.column, "syntax error: " + error});
    } else {
      SkeletonDataReader reader(text, fileName, resources, out);
      data = reader.Read(json.root(), warnUnused);
    }
  }
  // With a list from the caller nothing is logged here; showing the messages, or the refusal, is
  // up to the caller.
  if (!diagnostics) {
    for (const RigDiagnostic& d : own) {
      if (d.severity == RigDiagnostic::Severity::Error) Log::Error("{}", d.ToString());
      else Log::Warn("{}", d.ToString());
    }
    if (!data) Log::Error("{}: rig refused", fileName);
  }
  return data;
}

std::shared_ptr<SkeletonData> SkeletonLoader::Load(Resources& resources, std::string_view path) {
  std::optional<std::filesystem::path> file = resources.Resolve(path);
  if (!file) return nullptr;
  std::error_code ec;
  // The size is asked for first so that a huge file is refused unread. The error code also covers
  // a missing file.
  auto size = std::filesystem::file_size(*file, ec);
  if (ec) {
    Log::Error("{}: rig not found", path);
    return nullptr;
  }
  if (size > RigLimits::FileBytes) {
    Log::Error("{}:1:1: the file is {} bytes; a rig may have at most {}; rig refused", path, size,
               RigLimits::FileBytes);
    return nullptr;
  }
  // The same limit holds for the read itself, in case the file has grown since its size was taken.
  std::optional<std::string> text = resources.LoadText(path, RigLimits::FileBytes);
  if (!text) return nullptr;
  // No list is passed, so Parse logs what it finds. Passing the resources makes it load the images
  // as well.
  return Parse(*text, path, &resources);
}

}  // namespace Engine
