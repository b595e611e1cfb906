// The talking scene's files read from arbitrary bytes: a conversation (Conversation::Parse) and
// the expression tables (ExpressionTables::Parse), then every line's face looked up in the game's
// tables and in the input's own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Limits.h"
#include "engine/resources/FileText.h"
#include "fuzz/FuzzSupport.h"
#include "game/room/Expressions.h"
#include "game/room/Talking.h"

namespace {

// The lambda runs once, on the first call, and its result is kept for the rest of the process, so
// a run of many inputs reads the file a single time. Empty when the file cannot be read or
// ExpressionTables::Parse refuses it.
const std::optional<ExpressionTables>& GameTables() {
  static const std::optional<ExpressionTables> tables = [] {
    std::optional<std::string> text =
        Engine::ReadFileText(std::string(SWOONIX_FUZZ_CONTENT) + "/" + ExpressionTables::Path);
    return text ? ExpressionTables::Parse(*text, "Expressions.json") : std::nullopt;
  }();
  return tables;
}

// The six lookups are run for their own sake and their results dropped; the one property held here
// is that a keyword is no longer than the code it came from.
void Face(const ExpressionTables& tables, std::string_view code) {
  std::string_view keyword = ExpressionTables::Keyword(code);
  FUZZ_CHECK(keyword.size() <= code.size());
  for (const ExpressionTable* t : {&tables.brow, &tables.eyes, &tables.mouth, &tables.blush, &tables.tears, &tables.blink})
    (void)t->Lookup(keyword);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::QuietLog();
  // LLVMFuzzerTestOneInput dereferences these tables without asking again, so their presence is
  // settled here, before the first input.
  FUZZ_CHECK(GameTables().has_value());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Fuzz::ResetLog();
  if (std::optional<Conversation> c = Conversation::Parse(text, "fuzz.json")) {
    FUZZ_CHECK(c->dialogues.size() <= Engine::Limits::MaxTalkLines);
    FUZZ_CHECK(c->choices.size() <= Engine::Limits::MaxTalkChoices);
    const std::optional<ExpressionTables>& tables = GameTables();
    for (const Dialogues& d : c->dialogues) Face(*tables, d.expression);
    for (const Choices& choice : c->choices) {
      FUZZ_CHECK(choice.responses.size() <= Engine::Limits::MaxTalkLines);
      for (const Dialogues& d : choice.responses) Face(*tables, d.expression);
    }
  }
  if (std::optional<ExpressionTables> own = ExpressionTables::Parse(text, "fuzz.json")) {
    // The tables just parsed are asked for words of their own vocabulary, so the lookups also run
    // on tables made from the input, not only on the game's.
    for (const std::string& word : own->vocabulary) Face(*own, "x-" + word);
    (void)own->AnimationNames();
  }
  FUZZ_CHECK(Fuzz::Logged().bytes <= Fuzz::OutputBound(size));
  return 0;
}
