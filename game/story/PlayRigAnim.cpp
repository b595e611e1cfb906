/*
 * Dresses and animates story characters on a skeletal rig. A command's string fields hold skin and
 * animation names; Compose merges the skins in two stages, body and face first, then clothes and
 * accessories. OnEnter composes, takes the rig's animation state, starts the main animation and
 * the face tracks, and lets the flowchart continue at once or after the first completion. Blinking
 * runs beside this in its own routine on its own track. The portrait class copies a figure's
 * fields into a record and dresses its own skeleton from the record and the figure together.
 */
#include "game/story/PlayRigAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/flowchart/Stage.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Routine.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"
#include "engine/tween/Tweens.h"
#include "game/room/RigTemplates.h"

namespace {

// Blink pauses stay within these bounds whatever a scene sets.
constexpr float ShortestBlinkPause = 0.05f;
constexpr float LongestBlinkPause = 600.f;

// Replaces in place from left to right and steps past each inserted text, so a replacement that
// contains the pattern isn't matched again. The pattern must not be empty: an empty one matches at
// every position and the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}
// Both full views map to the side cut: "Front/Dress" and "Side/Dress" each become "SideCut/Dress".
// A name that is already cut stays as it is, because "Side/" with its slash doesn't occur in
// "SideCut/".
std::string ToSideCut(std::string s) {
  ReplaceAll(s, "Side/", "SideCut/");
  ReplaceAll(s, "Front/", "SideCut/");
  return s;
}
std::string ToSide(std::string s) {
  ReplaceAll(s, "SideCut/", "Side/");
  ReplaceAll(s, "Front/", "Side/");
  return s;
}

// The male characters read their saved clothes under the hero's key.
std::string KeyName(const std::string& name) {
  static const char* const Boys[] = {"Boy", "Dorn", "Tallo", "Pako", "Oskin", "Bramel", "Fenn"};
  for (const char* b : Boys)
    if (name == b) return "You";
  return name;
}

// Whether any track plays something that will complete.
bool AnythingPlaying(const Engine::AnimationState& state) {
  for (int t = 0; t < state.trackCount(); ++t) {
    auto entry = state.getCurrent(t);
    // A looping entry counts even after its first completion, since it completes again on the next
    // round. A one-shot counts only until it is complete, and empty or zero-length animations
    // don't count.
    if (entry && !entry->isEmptyAnimation() && (entry->loop || !entry->isComplete()) && entry->animation().duration() > 0)
      return true;
  }
  return false;
}

// Only ids 1 and 2 have a fallback: 1 tries the bundle under "Ulva" and then the Heroine template,
// 2 tries "You" and then Tovan. For other ids the result is null and the callers leave the view
// without data.
std::shared_ptr<const Engine::SkeletonData> FallbackData(int id) {
  if (id != 1 && id != 2) return nullptr;
  // The skeleton bundle's holder when there is one, else the built-in template.
  if (auto data = RigTemplates::FromBundle(id == 2 ? "You" : "Ulva")) return data;
  return RigTemplates::Load(id == 1 ? RigTemplates::Heroine : RigTemplates::Tovan);
}

}  // namespace

// ---- the shared part -------------------------------------------------------------------

std::string StoryRigCommand::GetSummary() const {
  if (!skeletonAnimation) return "Error: No Rig skeleton animation selected";
  return animationName;
}

Engine::Color StoryRigCommand::GetButtonColor() const { return {0.72156864f, 0.8666667f, 0.6627451f, 1}; }

Engine::AnimationState* StoryRigCommand::State() const {
  return rigAnimationState ? rigAnimationState : skeletonAnimation.state();
}

// Writes the stored scale to the transform. ComposeCharacterSkin is the caller, so a value given
// to SetScale shows at the next compose and not at once.
void StoryRigCommand::ApplyScale() { gameObject().rect().localScale = {scaleX, scaleY, scaleZ}; }

void StoryRigCommand::SetScale(float x, float y, float z) {
  scaleX = x;
  scaleY = y;
  scaleZ = z;
}

// First stage of the look. The fresh skin replaces characterSkin even when there is no skeleton,
// so the second stage never builds on an older face. An empty name means that nothing is chosen
// for that part; a name the rig lacks is logged and skipped, and the rest still applies.
void StoryRigCommand::ComposeCharacterSkin(const std::vector<const std::string*>& bodyNames) {
  ApplyScale();
  Engine::Skeleton* skeleton = skeletonAnimation.skeleton();
  characterSkin = std::make_shared<Engine::Skin>("default");
  if (!skeleton) return;
  for (const std::string* name : bodyNames) {
    if (name->empty()) continue;
    if (auto skin = skeleton->data().findSkin(*name)) characterSkin->addSkin(*skin);
    else Engine::Log::Warn("{}: the rig has no skin '{}'", gameObject().name(), *name);
  }
}

// Second stage: starts from characterSkin and adds the equipment in list order. It builds a new
// skin each time, so clothes taken off since the last call leave nothing behind, and characterSkin
// itself stays unchanged for the next change of clothes.
void StoryRigCommand::ComposeCombinedSkin(const std::vector<const std::string*>& equipment) {
  Engine::Skeleton* skeleton = skeletonAnimation.skeleton();
  if (!skeleton) return;
  auto combined = std::make_shared<Engine::Skin>("character-combined");
  if (characterSkin) combined->addSkin(*characterSkin);
  for (const std::string* name : equipment) {
    if (name->empty()) continue;
    if (auto skin = skeleton->data().findSkin(*name)) combined->addSkin(*skin);
    else Engine::Log::Warn("{}: the rig has no skin '{}'", gameObject().name(), *name);
  }
  skeleton->setSkin(std::shared_ptr<const Engine::Skin>(combined));
  // Setting a skin alone can leave slots showing attachments from the earlier look. Going back to
  // the setup pose makes them pick up those of the new skin.
  skeleton->setSlotsToSetupPose();
}

void StoryRigCommand::PlayOnce(int track, const std::string& name) {
  Engine::AnimationState* state = State();
  if (state && !name.empty()) state->setAnimation(track, name, false);
}

// Callers set rigAnimationState and start their animations first, because the check below looks at
// what is on the tracks at this moment. Without the wait flag or a state, the flowchart moves on
// at once.
void StoryRigCommand::HoldOrContinue() {
  Engine::AnimationState* state = rigAnimationState;
  if (!waitUntilFinished || !state) {
    Continue();
    return;
  }
  // Nothing that plays can complete: waiting would hold the story for ever.
  if (!AnythingPlaying(*state)) {
    Continue();
    return;
  }
  // The handler can outlive this command, so it holds a checked reference and not a bare pointer.
  Engine::Ref<StoryRigCommand> self = this;
  completeConnection_ = state->complete.Connect([self](Engine::TrackEntry&) {
    if (self) self->CompleteDelegate();
  });
}

void StoryRigCommand::CompleteDelegate() {
  // One completion continues once: the handler leaves before it goes on.
  completeConnection_.Disconnect();
  Continue();
}

// Changes one piece of clothing and shows it at once. Only the second skin stage runs, so the face
// from the last compose is kept. Outfit, pants and jacket are also saved, under the character's
// name plus a suffix: "Ulva" with a jacket writes "UlvaJacketSkinCasual". Shoes, bag and hat
// change only the fields of this command.
void StoryRigCommand::Equip(const std::string& itemSkin, ItemType itemType, const std::string& character) {
  Engine::Prefs& prefs = runtime().prefs();
  switch (itemType) {
    case ItemType::Outfit:
      outfitSkin = itemSkin;
      prefs.SetString(character + "OutfitSkinCasual", itemSkin);
      break;
    case ItemType::Pants:
      pantsSkin = itemSkin;
      prefs.SetString(character + "PantsSkinCasual", itemSkin);
      break;
    case ItemType::Jacket:
      jacketSkin = itemSkin;
      prefs.SetString(character + "JacketSkinCasual", itemSkin);
      break;
    case ItemType::Shoe: shoeSkin = itemSkin; break;
    case ItemType::Bag: bagSkin = itemSkin; break;
    case ItemType::Hat: hatSkin = itemSkin; break;
  }
  ComposeCombinedSkin({&outfitSkin, &pantsSkin, &jacketSkin, &shoeSkin, &bagSkin, &hatSkin, &blushSkin, &lipstickSkin,
                       &makeupSkin, &accHatSkin, &accEarringsSkin, &accGlassesSkin, &accNecklaceSkin});
}

// Reads back what Equip saved, so characterName must equal the character name passed there. A
// missing or empty entry keeps the skin the command already has. A side cut doesn't take the saved
// pants.
void StoryRigCommand::ApplySavedCasualLook() {
  Engine::Prefs& prefs = runtime().prefs();
  if (auto v = prefs.GetString(characterName + "OutfitSkinCasual"); !v.empty()) outfitSkin = v;
  if (auto v = prefs.GetString(characterName + "JacketSkinCasual"); !v.empty()) jacketSkin = v;
  if (!sideCut)
    if (auto v = prefs.GetString(characterName + "PantsSkinCasual"); !v.empty()) pantsSkin = v;
}

void StoryRigCommand::StartBlinkAnimation(const std::string& name) {
  blinkAnimationName = name;
  StartBlinkRoutine();
}

// Stops a running loop before starting another; two loops would both set the blink track and mix
// their pauses. CR_running tells whether blinkRoutine holds a loop to stop.
void StoryRigCommand::StartBlinkRoutine() {
  if (CR_running) StopRoutine(blinkRoutine);
  CR_running = true;
  blinkRoutine = StartRoutine(BlinkRoutine());
}

void StoryRigCommand::StopBlinkAnimation() {
  if (CR_running) {
    StopRoutine(blinkRoutine);
    CR_running = false;
  }
}

// Name and delays are read afresh on each round, so a setter takes effect at the next blink
// without a restart. An empty name plays nothing but keeps the loop alive.
Engine::Routine StoryRigCommand::BlinkRoutine() {
  while (true) {
    if (!blinkAnimationName.empty()) PlayOnce(BlinkTrack, blinkAnimationName);
    // The lower bound keeps a zero or negative delay from turning this into a loop without a
    // pause. The second clamp starts at low, so the range is never reversed: a minimum of 8 with a
    // maximum of 6 gives 8 for both.
    float low = std::clamp(minimumDelay, ShortestBlinkPause, LongestBlinkPause);
    float high = std::clamp(maximumDelay, low, LongestBlinkPause);
    co_await Engine::Wait(runtime().random().Range(low, high));
  }
}

// Queues the animation behind what the track already holds, where PlayOnce replaces it. The name
// is stored even without a state, so a call made before Start is still played by Start.
void StoryRigCommand::StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt) {
  actionAnimationName = name;
  Engine::AnimationState* state = State();
  if (!state) return;
  auto entry = state->addAnimation(trackNumber, name, loopIt, delay);
  // With no mix time this animation appears at once and isn't blended in from the one before it.
  if (entry && name == "Other/Sweatleft") entry->mixDuration = 0;
}

// Puts an empty animation on the track, which HoldOrContinue doesn't count as something worth
// waiting for.
void StoryRigCommand::StopActionAnimation(int trackNumber, float delay) {
  if (Engine::AnimationState* state = State()) state->setEmptyAnimation(trackNumber, delay);
}

// ---- PlayRigAnim -----------------------------------------------------------------------

const std::vector<std::string> PlayRigAnim::UlvaDeformFixAnimations = {
    "Eye/You/SurprisedL", "Eye/You/SurprisedM",     "Eye/You/SurprisedS",
    "Eye/You/SurprisedXS", "Eye/You/Thinkrighttop", "Eye/You/Thinklefttop"};

// The list is created at the first call, so it exists no matter which static objects are set up
// before it.
std::vector<std::weak_ptr<const Engine::SkeletonData>>& PlayRigAnim::ulvaDeformFixedData() {
  static std::vector<std::weak_ptr<const Engine::SkeletonData>> fixed;
  return fixed;
}

// Edits the shared data itself, so each figure using the same data gets the change. Expired
// entries are removed first, then the data is looked up by identity and entered before the edit,
// which makes a second call with the same data return early.
void PlayRigAnim::StripUlvaSurprisedEyeDeform(const std::shared_ptr<const Engine::SkeletonData>& data) {
  if (!data) return;
  auto& fixed = ulvaDeformFixedData();
  std::erase_if(fixed, [](const std::weak_ptr<const Engine::SkeletonData>& w) { return w.expired(); });
  for (const auto& w : fixed)
    if (w.lock() == data) return;
  fixed.push_back(data);
  for (const std::string& name : UlvaDeformFixAnimations) {
    Engine::Animation* animation = data->findAnimation(name);
    if (!animation) continue;
    std::vector<Engine::Timeline> kept;
    bool dropped = false;
    for (const Engine::Timeline& t : animation->timelines()) {
      // The slot index is checked against the slot list before it is used. The two rfind calls
      // with position 0 are prefix tests: "Ulva-Eye-L" matches, "My-Ulva-Eye-L" doesn't.
      if (t.kind == Engine::TimelineKind::Deform && t.slotIndex >= 0 &&
          t.slotIndex < static_cast<int>(data->slots().size())) {
        const std::string& slot = data->slots()[t.slotIndex].name;
        if (slot.rfind("Ulva-Eye-", 0) == 0 || slot.rfind("HEADBACKUlva", 0) == 0) {
          dropped = true;
          continue;
        }
      }
      kept.push_back(t);
    }
    // Timelines are written back only when something was dropped; an animation without matching
    // deforms isn't touched.
    if (dropped) animation->setTimelines(std::move(kept));
  }
}

// Data already on the view wins; the fallback fills only an empty one. The eye deforms are
// stripped here, before Start or OnEnter can play one of the affected animations.
void PlayRigAnim::Awake() {
  skeletonAnimation = RigView::On(gameObject());
  if (skeletonAnimation && !skeletonAnimation.data())
    if (auto data = FallbackData(id)) skeletonAnimation.setData(std::move(data));
  if (auto data = skeletonAnimation.data()) StripUlvaSurprisedEyeDeform(data);
  skeletonAnimation.setSortingOrder(sortingOrder);
  gameObject().SetActive(true);
}

void PlayRigAnim::Compose() {
  ComposeCharacterSkin({&baseSkin, &browSkin, &eyeSkin, &hairSkin});
  ComposeCombinedSkin({&outfitSkin, &pantsSkin, &jacketSkin, &shoeSkin, &bagSkin, &hatSkin, &blushSkin, &lipstickSkin,
                       &makeupSkin, &accHatSkin, &accEarringsSkin, &accGlassesSkin, &accNecklaceSkin});
}

// Saved clothes must be read before Compose, or the first look would show the scene's own. A
// filled idleAnimationName acts as a switch: the animation chosen is "Action/Idle", looped,
// whatever name the field holds. The action animation comes last, after OnEnter has taken the
// animation state.
void PlayRigAnim::Start() {
  ApplySavedCasualLook();
  Compose();
  if (!idleAnimationName.empty()) {
    loop = true;
    animationName = "Action/Idle";
  }
  if (onEnter) OnEnter();
  if (startBlinkAnimation) StartBlinkAnimation(blinkAnimationName);
  if (!actionAnimationName.empty()) PlayOnce(ActionTrack, actionAnimationName);
}

void PlayRigAnim::OnEnable() {
  // Without a state the flag stays set, so a later enable tries again.
  if (blinkPendingFlag_ && State()) {
    blinkPendingFlag_ = false;
    StartBlinkRoutine();
  }
}

// Only one of the two happens: the loop starts now, or the flag leaves the start to OnEnable. The
// name is stored either way, because StartBlinkRoutine takes it from the field.
void PlayRigAnim::StartBlinkAnimation(const std::string& name) {
  blinkAnimationName = name;
  if (gameObject().activeInHierarchy()) {
    blinkPendingFlag_ = false;
    StartBlinkRoutine();
  } else {
    blinkPendingFlag_ = true;
  }
}

// Also cancels a start that still waits for OnEnable; otherwise the next enable would begin the
// blinking that was just stopped.
void PlayRigAnim::StopBlinkAnimation() {
  blinkPendingFlag_ = false;
  StoryRigCommand::StopBlinkAnimation();
}

void PlayRigAnim::OnEnter() {
  if (!skeletonAnimation) {
    // With no rig there is nothing to show or wait for, and the story must still go on.
    Continue();
    return;
  }
  // Composing again here is what makes values stored by the setters since the last enter visible.
  Compose();
  rigAnimationState = skeletonAnimation.state();
  PlayOnce(BrowTrack, browName);
  PlayOnce(EyeTrack, eyeName);
  PlayOnce(MouthTrack, mouthName);
  skeletonAnimation.setTimeScale(timeScale);
  skeletonAnimation.setLoop(loop);
  skeletonAnimation.setAnimationName(animationName);
  HoldOrContinue();
}

// Changes fields only; the new look shows at the next compose. A static figure gets the cut outfit
// and nothing from the preferences. For "You" the jacket comes from the selection key in a chat
// costume and from the outfit key otherwise; other characters read preferences only in a chat
// costume. Each path clears the pants.
void PlayRigAnim::SetSideCut(const std::string& character, bool is_chat_custome, bool is_static) {
  Engine::Prefs& prefs = runtime().prefs();
  bodyCutType = "cut";
  outfitSkin = ToSideCut(outfitSkin);
  if (is_static) {
    pantsSkin.clear();
    return;
  }
  // Several names share one key: "Tallo" in a chat costume reads "You_Selection_Jacket".
  std::string key = KeyName(character);
  if (character == "You") {
    // The word "none" means no jacket on purpose. It becomes an empty name, which the compose step
    // skips, and the saved jacket isn't looked up.
    if (jacketSkin == "none") {
      jacketSkin.clear();
    } else if (is_chat_custome) {
      if (auto v = prefs.GetString(key + "_Selection_Jacket"); !v.empty()) jacketSkin = ToSideCut(v);
    } else if (auto v = prefs.GetString(key + "-Outfit-Jacket"); !v.empty()) {
      jacketSkin = ToSideCut(v);
    }
    if (!is_chat_custome) {
      if (auto v = prefs.GetString(key + "-Necklace"); !v.empty()) accNecklaceSkin = ToSideCut(v);
      pantsSkin.clear();
      return;
    }
  } else {
    if (!is_chat_custome) {
      pantsSkin.clear();
      return;
    }
    if (jacketSkin == "none") jacketSkin.clear();
    else if (auto v = prefs.GetString(key + "_Selection_Jacket"); !v.empty()) jacketSkin = ToSideCut(v);
  }
  // Reached only with a chat costume, for "You" and for the others alike.
  if (auto v = prefs.GetString(key + "_Selection_Necklace"); !v.empty()) accNecklaceSkin = ToSideCut(v);
  pantsSkin.clear();
}

// Each view prefix ends up as "FrontCut/". The order does no harm, because the inserted
// "FrontCut/" contains none of the three patterns.
void PlayRigAnim::SetFrontCut(const std::string&) {
  bodyCutType = "cut";
  ReplaceAll(outfitSkin, "Side/", "FrontCut/");
  ReplaceAll(outfitSkin, "SideCut/", "FrontCut/");
  ReplaceAll(outfitSkin, "Front/", "FrontCut/");
  pantsSkin.clear();
}

// The outfit is switched for everyone, while jacket, necklace and pants are read back only for a
// "You" that isn't static. That brings back the pants a cut view cleared, provided an entry is
// saved; an empty entry leaves each field alone.
void PlayRigAnim::SetSide(const std::string& character, bool, bool is_static) {
  bodyCutType = "full";
  outfitSkin = ToSide(outfitSkin);
  if (is_static) return;
  std::string key = KeyName(character);
  if (character != "You") return;
  Engine::Prefs& prefs = runtime().prefs();
  if (auto v = prefs.GetString(key + "-Outfit-Jacket"); !v.empty()) jacketSkin = ToSide(v);
  if (auto v = prefs.GetString(key + "-Necklace"); !v.empty()) accNecklaceSkin = ToSide(v);
  if (auto v = prefs.GetString(key + "-Outfit-Pants"); !v.empty()) pantsSkin = ToSide(v);
}

void PlayRigAnim::SetFront(const std::string&) {
  bodyCutType = "full";
  ReplaceAll(outfitSkin, "SideCut/", "Front/");
  ReplaceAll(outfitSkin, "Side/", "Front/");
  ReplaceAll(outfitSkin, "FrontCut/", "Front/");
}

// ---- PlayRigAnimGraphics ---------------------------------------------------------------

void PlayRigAnimGraphics::Awake() {
  skeletonAnimation = RigView::On(gameObject());
  if (skeletonAnimation && !skeletonAnimation.data())
    if (auto data = FallbackData(id)) skeletonAnimation.setData(std::move(data));
  skeletonAnimation.setSortingOrder(sortingOrder);
  gameObject().SetActive(true);
}

void PlayRigAnimGraphics::Compose() {
  ComposeCharacterSkin({&baseSkin, &browSkin, &eyeSkin, &hairSkin});
  ComposeCombinedSkin({&outfitSkin, &pantsSkin, &jacketSkin, &shoeSkin, &bagSkin, &hatSkin, &lipstickSkin,
                       &makeupSkin, &accHatSkin, &accEarringsSkin, &accGlassesSkin, &accNecklaceSkin});
}

// Enters without being asked to, unlike PlayRigAnim, which looks at onEnter first. An action name
// set here takes track 5 over from the main animation that OnEnter has just looped there.
void PlayRigAnimGraphics::Start() {
  ApplySavedCasualLook();
  Compose();
  if (!idleAnimationName.empty()) {
    loop = true;
    animationName = "Action/Idle";
  }
  OnEnter();
  if (startBlinkAnimation) StartBlinkAnimation(blinkAnimationName);
  if (!actionAnimationName.empty()) PlayOnce(ActionTrack, actionAnimationName);
}

void PlayRigAnimGraphics::OnEnter() {
  if (!skeletonAnimation) {
    Continue();
    return;
  }
  Compose();
  rigAnimationState = skeletonAnimation.state();
  skeletonAnimation.setTimeScale(timeScale);
  skeletonAnimation.setLoop(loop);
  skeletonAnimation.setAnimationName(animationName);
  PlayOnce(BrowTrack, browName);
  PlayOnce(EyeTrack, eyeName);
  PlayOnce(MouthTrack, mouthName);
  // The main animation loops on the action track as well. The looping entry counts as playing, so
  // with waitUntilFinished set HoldOrContinue waits for a completion, provided the animation has a
  // length.
  if (rigAnimationState && !animationName.empty()) rigAnimationState->setAnimation(ActionTrack, animationName, true);
  HoldOrContinue();
}

// The constructor sets all three scales to 0, so the figure has no size until values are given
// here or set in the fields. The transform changes at the next compose.
void PlayRigAnimGraphics::SetScale(float x, float y, float z) {
  StoryRigCommand::SetScale(x, y, z);
  Engine::Log::Info("{} : scaled{}/{}/{}", characterName, x, y, z);
}

// Nothing is kept pending here: for an inactive object only the name is stored, and Start or a
// later call begins the loop.
void PlayRigAnimGraphics::StartBlinkAnimation(const std::string& name) {
  blinkAnimationName = name;
  if (gameObject().activeInHierarchy()) StartBlinkRoutine();
}

void PlayRigAnimGraphics::StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt) {
  if (Engine::AnimationState* state = State()) state->addAnimation(trackNumber, name, loopIt, delay);
}

// Swaps which container is visible and leaves the skin names alone. OnDisable hides both
// containers, so one of these view setters has to run again to show one.
void PlayRigAnimGraphics::SetSideCut(const std::string&, const std::string&) {
  bodyCutType = "cut";
  if (frontParent) frontParent->SetActive(false);
  if (cutParent) cutParent->SetActive(true);
}

void PlayRigAnimGraphics::SetFrontCut(const std::string&) {
  bodyCutType = "cut";
  if (frontParent) frontParent->SetActive(false);
  if (cutParent) cutParent->SetActive(true);
}

// Unlike the other three view setters here, this one also rewrites skins. They are fields only, so
// the container swaps at once and the clothes follow at the next compose.
void PlayRigAnimGraphics::SetSide(const std::string& character) {
  bodyCutType = "full";
  if (cutParent) cutParent->SetActive(false);
  if (frontParent) frontParent->SetActive(true);
  outfitSkin = ToSide(outfitSkin);
  Engine::Prefs& prefs = runtime().prefs();
  if (auto v = prefs.GetString(character + "-Outfit-Jacket"); !v.empty()) jacketSkin = ToSide(v);
  if (auto v = prefs.GetString(character + "-Outfit-Pants"); !v.empty()) pantsSkin = ToSide(v);
}

void PlayRigAnimGraphics::SetFront(const std::string&) {
  bodyCutType = "full";
  if (cutParent) cutParent->SetActive(false);
  if (frontParent) frontParent->SetActive(true);
}

void PlayRigAnimGraphics::RotateTo(bool left, float animDuration) {
  // A turn about the vertical axis mirrors the figure: in the flat canvas, the x scale flips.
  Engine::RectTransform& rect = gameObject().rect();
  Engine::Vec3 s = rect.localScale;
  // The start side is forced from the absolute value, so the result doesn't depend on the current
  // facing. With an x scale of 0.13 or -0.13, turning left runs from 0.13 to -0.13 and turning
  // right the other way.
  float from = left ? std::fabs(s.x) : -std::fabs(s.x);
  rect.localScale = {from, s.y, s.z};
  Engine::Tweens::Scale(rect, Engine::Vec3{-from, s.y, s.z}, animDuration);
}

void PlayRigAnimGraphics::OnDisable() {
  if (cutParent) cutParent->SetActive(false);
  if (frontParent) frontParent->SetActive(false);
}

// ---- CharacterThumbnail ----------------------------------------------------------------

void CharacterThumbnail::Awake() {
  if (!skeletonAnimation) skeletonAnimation = RigView::On(gameObject());
}

// The graphics figure wins when both are set; the result is null when neither is.
StoryRigCommand* CharacterThumbnail::Source() const {
  if (character) return character;
  return characterDefault;
}

// Takes a snapshot of the source figure into the record. Later changes to the figure's clothes
// don't reach the portrait until this runs again, while the record's own setters can change them
// for the portrait alone.
void CharacterThumbnail::Setup() {
  Engine::Object* object = skeletonAnimation.object();
  skeletonThumbnail = object ? object->GetComponent<PlayRigAnimThumbnail>() : nullptr;
  StoryRigCommand* source = Source();
  if (skeletonThumbnail && source) {
    PlayRigAnimThumbnail& t = *skeletonThumbnail;
    t.lipstickSkin = source->lipstickSkin;
    t.makeupSkin = source->makeupSkin;
    t.outfitSkin = source->outfitSkin;
    t.pantsSkin = source->pantsSkin;
    t.jacketSkin = source->jacketSkin;
    t.shoeSkin = source->shoeSkin;
    t.bagSkin = source->bagSkin;
    t.hatSkin = source->hatSkin;
    t.accHatSkin = source->accHatSkin;
    t.accEarringsSkin = source->accEarringsSkin;
    t.accNecklaceSkin = source->accNecklaceSkin;
    t.accGlassesSkin = source->accGlassesSkin;
    t.baseSkin = source->baseSkin;
    t.hairSkin = source->hairSkin;
    t.browSkin = source->browSkin;
    t.eyeSkin = source->eyeSkin;
    t.animationName = source->animationName;
    t.idleAnimationName = source->idleAnimationName;
    t.actionAnimationName = source->actionAnimationName;
    t.blinkAnimationName = source->blinkAnimationName;
    // The mouth is copied only from a graphics figure; with the default figure the record keeps
    // what it had.
    if (character) t.mouthName = character->mouthName;
    t.playRigAnim = source;
    t.isGraphics = character != nullptr;
  }
  // Must follow the copying, since SetCostume takes the clothes from the record. The portrait then
  // stays hidden until SetPosition or HideShowCharacters shows it.
  SetCostume();
  HideShowCharacters(false);
}

// Two sources meet here: face and body skins, animation names and timing come from the live
// figure, clothes from the record. Without a record the portrait wears the character skin alone.
// Empty or unknown skin names are skipped without a log entry.
void CharacterThumbnail::SetCostume() {
  Engine::Skeleton* skeleton = skeletonAnimation.skeleton();
  StoryRigCommand* source = Source();
  if (!skeleton || !source) return;
  const Engine::SkeletonData& data = skeleton->data();
  auto add = [&](Engine::Skin& into, const std::string& name) {
    if (name.empty()) return;
    if (auto skin = data.findSkin(name)) into.addSkin(*skin);
  };
  characterSkin = std::make_shared<Engine::Skin>("default");
  for (const std::string* n : {&source->baseSkin, &source->browSkin, &source->eyeSkin, &source->hairSkin})
    add(*characterSkin, *n);
  auto combined = std::make_shared<Engine::Skin>("character-combined");
  combined->addSkin(*characterSkin);
  if (skeletonThumbnail) {
    const PlayRigAnimThumbnail& t = *skeletonThumbnail;
    for (const std::string* n : {&t.outfitSkin, &t.pantsSkin, &t.jacketSkin, &t.shoeSkin, &t.bagSkin, &t.hatSkin,
                                 &t.lipstickSkin, &t.makeupSkin, &t.accHatSkin, &t.accEarringsSkin, &t.accGlassesSkin,
                                 &t.accNecklaceSkin})
      add(*combined, *n);
  }
  skeleton->setSkin(std::shared_ptr<const Engine::Skin>(combined));
  skeleton->setSlotsToSetupPose();
  rigAnimationState = skeletonAnimation.state();
  skeletonAnimation.setTimeScale(source->timeScale);
  skeletonAnimation.setLoop(source->loop);
  skeletonAnimation.setAnimationName(source->animationName);
  if (rigAnimationState) {
    // Brow, eye and mouth play once on the tracks StoryRigCommand uses for them. The main
    // animation is then looped on the action track, as PlayRigAnimGraphics does.
    for (auto [track, name] : {std::pair{2, &source->browName}, {3, &source->eyeName}, {4, &source->mouthName}})
      if (!name->empty()) rigAnimationState->setAnimation(track, *name, false);
    if (!source->animationName.empty()) rigAnimationState->setAnimation(5, source->animationName, true);
  }
}

// Doesn't wait for an animation: the portrait is dressed and the flowchart goes straight on.
void CharacterThumbnail::OnEnter() {
  SetCostume();
  Continue();
}

// An unknown position is logged and the portrait stays where it is, hidden or shown as before.
void CharacterThumbnail::SetPosition(const std::string& position, bool bottom) {
  if (!stage) return;
  auto it = stage->positions.find(position);
  if (it == stage->positions.end()) {
    Engine::Log::Error("{}: the stage has no position '{}'", gameObject().name(), position);
    return;
  }
  Engine::Object* object = skeletonAnimation.object();
  if (!object) return;
  // The x offset applies in both cases, the y offset only when bottom is false. A position of
  // (100, 50) with offsets (10, -20) gives (110, 30), or (110, 50) at the bottom.
  object->rect().anchoredPosition = {it->second.x + offsets.x, it->second.y + (bottom ? 0 : offsets.y)};
  object->rect().z = 0;
  HideShowCharacters(true);
}

void CharacterThumbnail::HideShowCharacters(bool set) {
  if (Engine::Object* object = skeletonAnimation.object()) object->SetActive(set);
}

// The name goes into the record, where the loop reads it on each round. While the object is
// inactive no loop is started.
void CharacterThumbnail::StartBlinkAnimation(const std::string& name) {
  if (skeletonThumbnail) skeletonThumbnail->blinkAnimationName = name;
  if (!gameObject().activeInHierarchy()) return;
  if (CR_running) StopRoutine(blinkRoutine);
  CR_running = true;
  blinkRoutine = StartRoutine(BlinkRoutine());
}

void CharacterThumbnail::StopBlinkAnimation() {
  if (CR_running) StopRoutine(blinkRoutine);
  CR_running = false;
}

Engine::Routine CharacterThumbnail::BlinkRoutine() {
  while (true) {
    Engine::AnimationState* state = rigAnimationState ? rigAnimationState : skeletonAnimation.state();
    std::string name = skeletonThumbnail ? skeletonThumbnail->blinkAnimationName : std::string();
    if (state && !name.empty()) state->setAnimation(StoryRigCommand::BlinkTrack, name, false);
    // The record's delays win over those of the command. They are clamped as for the figures, so
    // the pause is never below the shortest and the range never reversed.
    float low = skeletonThumbnail ? skeletonThumbnail->minimumDelay : minimumDelay;
    float high = skeletonThumbnail ? skeletonThumbnail->maximumDelay : maximumDelay;
    low = std::clamp(low, ShortestBlinkPause, LongestBlinkPause);
    high = std::clamp(high, low, LongestBlinkPause);
    co_await Engine::Wait(runtime().random().Range(low, high));
  }
}

// Queues on the given track. Before the first SetCostume no state has been taken yet, so the
// view's own is used.
void CharacterThumbnail::StartActionAnimation(int trackNumber, const std::string& name, float delay, bool loopIt) {
  Engine::AnimationState* state = rigAnimationState ? rigAnimationState : skeletonAnimation.state();
  if (state) state->addAnimation(trackNumber, name, loopIt, delay);
}
