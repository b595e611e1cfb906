/*
 * Fills the labels of a result screen from the saved scene name, the episode map and the player's
 * saved progress. Start does it all once: it works out the zero-based world of the scene, records
 * a success, then sets whichever labels are present. The picture count comes from PicturesOf,
 * which reads the episode's own steps and checks each paid picture against its saved unlock flag.
 */
#include "game/story/StoryResultSummary.h"

#include <set>
#include <variant>

#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Label.h"
#include "game/shared/ConfigController.h"
#include "game/economy/Shortage.h"
#include "game/infra/LocalizedText.h"
#include "game/shared/Currency.h"
#include "game/shared/Language.h"
#include "game/story/EpisodeMap.h"
#include "game/story/EpisodeProgress.h"
#include "game/story/StoryKeys.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryPhoto.h"

namespace {

// A literal text argument, or "".
std::string TextArg(const Engine::Step& step, size_t i) {
  // A missing argument, a non-literal or a non-string value all end as "". PicturesOf skips such a
  // name and reads such a price as free.
  if (i >= step.args.size() || step.args[i].kind != Engine::InvokeArg::Kind::Literal) return "";
  const Engine::Value& v = step.args[i].value;
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
}

}  // namespace

StoryResultSummary::Pictures StoryResultSummary::PicturesOf(const std::string& scene) const {
  Pictures out;
  if (!IsStorySceneName(scene) || !runtime().resources().Exists(StoryPaths::Episode(scene))) return out;
  StoryContent content = LoadStoryContent(runtime().resources(), scene);
  if (!content.episode) return out;
  // A set, so a picture that several steps offer counts once.
  std::set<std::string> pictures;
  for (const Engine::Block& b : content.episode->blocks)
    for (const Engine::Step& st : b.steps) {
      if (st.kind != Engine::StepKind::Invoke) continue;
      std::string name, price;
      if (st.text == "SpawnChatImage") name = TextArg(st, 2), price = TextArg(st, 5);
      else if (st.text == "SpawnPaidObject") name = TextArg(st, 1), price = TextArg(st, 7);
      StoryPrice read = StoryPrice::Read(price, true);
      // Free pictures and unreadable prices are left out, so the total holds only what can be
      // bought.
      if (!name.empty() && read.valid && !read.free) pictures.insert(name);
    }
  Engine::Prefs& prefs = runtime().prefs();
  for (const std::string& p : pictures) {
    ++out.offered;
    if (prefs.GetInt(StoryPhoto::UnlockedKey(p), 0) == 1) ++out.owned;
  }
  return out;
}

void StoryResultSummary::Start() {
  Engine::Prefs& prefs = runtime().prefs();
  std::string scene = prefs.GetString(StoryKeys::CurrentSceneName, StoryKeys::DefaultScene);
  // World is zero-based while episode numbers start at 1; a negative value means no episode, and
  // the steps below test for it.
  int world = EpisodeProgress::EpisodeFromSceneName(scene) - 1;
  std::string language = Language::Current(prefs);
  EpisodeMapRecord map = EpisodeMap::Load(runtime().resources());
  if (success && world >= 0) prefs.SetInt(StoryKeys::EpisodeFinished + scene, 1);

  if (titleLabel) {
    std::string title;
    // An episode outside the map, or a world without entries, leaves the title empty.
    if (world >= 0 && static_cast<size_t>(world) < map.worlds.size() && !map.worlds[world].entries.empty())
      title = LocalizedText::Lookup("result_episode", "Episode {name}", std::to_string(world + 1)) + ": " +
              map.worlds[world].entries[0].NameIn(language);
    titleLabel->SetText(title);
  }
  if (picturesLabel) {
    Pictures p = PicturesOf(scene);
    picturesLabel->SetText(p.offered == 0 ? ""
                                          : LocalizedText::Lookup("result_pictures", "Her pictures: {name}",
                                                                  std::to_string(p.owned) + " / " +
                                                                      std::to_string(p.offered)));
  }
  if (nextLabel) {
    std::string next;
    int w = world + 1;
    // The test on world matters: at -1, w would be 0 and the first world would pass for the next
    // one.
    if (world >= 0 && static_cast<size_t>(w) < map.worlds.size()) {
      std::string number = std::to_string(w + 1);
      // Open needs both the progress and the payment. After episode 3, world is 2 and w is 3:
      // UnlockedWorld must be at least 3 and the PaidWorld flag ending in "3" must be 1, while the
      // text says episode 4.
      bool open = prefs.GetInt(StoryKeys::UnlockedWorld, 0) >= w && prefs.GetInt(StoryKeys::PaidWorld + std::to_string(w), 0) == 1;
      // The + binds tighter than ?:, so the price and full stop join only the locked text.
      next = open ? LocalizedText::Lookup("result_next_open", "Episode {name} is open on the map.", number)
                  : LocalizedText::Lookup("result_next_locked", "Episode {name} opens on the map for", number) + " " +
                        Shortage::Amount(Currency::Key, ConfigController::Config().openEpisodeCost) + ".";
    } else if (world >= 0 && success) {
      next = LocalizedText::Lookup("result_last", "That was the last episode, for now.");
    }
    nextLabel->SetText(next);
  }
  prefs.Save();
}
