/*
 * Runs the scene in which the hero picks an outfit and then a hairstyle. Awake gives the figure
 * its rig and base look; Start loads the selection, puts the free defaults in front of the lists
 * and plays the first step. PlayStep walks through numbered steps, moved on by taps or, while the
 * player is choosing, by the end of the use animation. Browsing changes an index and swipes the
 * figure, and SetCostume dresses it from both indices. Buying records a paid key in the prefs,
 * which stays until SaveCostume stores the look in the last step.
 */
#include "game/room/TovanCostumeSelectionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/Shortage.h"
#include "game/infra/UITransition.h"
#include "game/room/RigTemplates.h"
#include "game/room/RosterTemplates.h"
#include "game/room/SkinManager.h"
#include "game/room/TovanSelectionCharacters.h"
#include "game/shared/Currency.h"
#include "game/shared/Language.h"

namespace {

// Takes null, as SetText below does, so a step can run in a scene that lacks some of the widgets.
void SetShown(Engine::Object* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(Engine::Label* label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void TovanCostumeSelectionManager::Awake() { LoadHeroTemplate(); }

// The hero's template (the first of the room's order whose nameID is `selectedCharacters`) gives
// the figure its rig, its size and the base of its look.
void TovanCostumeSelectionManager::LoadHeroTemplate() {
  if (!characterTarget) return;
  struct Found {
    int sortNum;
    std::string name;
  };
  std::vector<Found> names;
  for (const std::string& name : CharacterTemplates::List(runtime())) {
    int sortNum = 0;
    RosterTemplates::ParseSortNum(name, sortNum);
    names.push_back({sortNum, name});
  }
  // The sort is stable, so templates with the same number keep the order in which List gave them,
  // and the first match below is the same on each run with the same listing.
  std::stable_sort(names.begin(), names.end(), [](const Found& a, const Found& b) { return a.sortNum < b.sortNum; });
  for (const Found& f : names) {
    const std::string path = std::string(TemplateFolder) + "/" + f.name + ".json";
    auto json = runtime().resources().LoadJson(path);
    if (!json || !json->is_object()) continue;
    CharacterTemplate t;
    Engine::ReadRecord(*json, t, path);
    if (t.nameID != selectedCharacters) continue;
    // Three sources for the rig, each tried only when the one before gave nothing: the bundle, the
    // template's own rig file, then the character's fallback by nameID.
    std::shared_ptr<const Engine::SkeletonData> data = RigTemplates::FromBundle(t.nameID);
    if (!data && !t.rigTemplate.empty()) data = RigTemplates::Load(t.rigTemplate);
    if (!data) data = RigTemplates::ForCharacter(t.nameID);
    FigureView view = characterTarget->view();
    if (view) view.setData(data);
    float scale = 1;
    // Without a rig template the scale stays 1. Otherwise it is held between 0.1 and 4, so a
    // template scale of 6 shows the figure at 4.
    if (const RigTemplate* rig = t.rigTemplate.empty() ? nullptr : RigTemplates::Find(t.rigTemplate))
      scale = std::clamp(rig->scale, 0.1f, 4.f);
    characterTarget->gameObject().rect().localScale = {scale, scale, 1};
    characterTarget->nameID = t.nameID;
    // The whole base model is replaced first and its body set after; the other way round the
    // template's skinDefault would be lost. Start later puts the record's three body skins over
    // this one.
    characterTarget->baseModel = t.baseModel;
    characterTarget->baseModel.defaultBody = t.skinDefault;
    if (!t.baseCharacterAnimation.empty()) characterTarget->poseAnimation = t.baseCharacterAnimation;
    return;
  }
  Engine::Log::Error("{}: no character template names \"{}\"; the figure stays bare", TemplateFolder,
                     Engine::Log::Quote(selectedCharacters));
}

void TovanCostumeSelectionManager::Start() {
  Engine::Prefs& prefs = runtime().prefs();
  tovanCostumeSelections = TovanCostumeSelections::LoadAll(runtime().resources());
  selectedCostumeSelection = prefs.GetString(SelectionKey, DefaultSelection);
  sceneName = prefs.GetString(NextSceneKey, DefaultNextScene);
  if (!runtime().scenes().Has(sceneName)) {
    Engine::Log::Error("CostumeSelection: the next scene {} does not exist; the player goes back to {}",
                       Engine::Log::Quote(sceneName), FallbackScene);
    sceneName = FallbackScene;
  }
  SetCostumeSelection();
  // Step 7 is past the last step, so PlayStep returns at once and taps do nothing while Update
  // starts the way out.
  if (!hasSelection) {
    // Nothing to choose from: the player is not held here.
    Engine::Log::Error("{}: no selection record; the hero goes on as he is", tovanCostumeSelectionPath);
    step = 7;
    leaveAtOnce_ = true;
    return;
  }
  // The order matters: the lists are copied, then the defaults go in at index 0, and only then are
  // the paid keys read. PaidKey counts places in these longer lists, so reading earlier would miss
  // the last item and any later shift would match keys to the wrong item.
  SetCostumeData();
  AddDefaultCostume();
  for (bool hair : {false, true}) {
    const size_t count = hair ? hairList.size() : outfitList.size();
    for (size_t i = 0; i < count; ++i)
      if (std::string key = PaidKey(hair, static_cast<int>(i)); prefs.GetInt(key, 0) != 0) prepaid_.insert(key);
  }
  state = CostumeSelectionState::selectionOutfit;
  UseCostumePanel(false, 0);
  // The record decides the hero's body, brow and eye skins, over those of the template loaded in
  // Awake. They are set before SetCostume dresses the figure.
  if (characterTarget) {
    characterTarget->baseModel.defaultBody.baseSkin = selectedSelection.bodySkin;
    characterTarget->baseModel.defaultBody.eyelidsSkin = selectedSelection.browSkin;
    characterTarget->baseModel.defaultBody.eyesSkin = selectedSelection.eyeSkin;
  }
  SetCostume(false);
  SetCostumeInformationPanel();
  // Must come before the first swipe, since SwipeCharacters puts the figure back to startPos each
  // time.
  SetStartPos();
  PlayStep();
}

void TovanCostumeSelectionManager::Update() {
  // On the first frame, once the fader has started (its own start would take over a fade begun
  // before it).
  if (!leaveAtOnce_ || !uITransition) return;
  // Cleared before the fade begins, so later frames don't start it again.
  leaveAtOnce_ = false;
  uITransition->FadeOut(sceneName);
}

// Falls back to DefaultSelection by calling itself once: on the second pass the name equals the
// default, so the function returns whether or not a record was found. The name is changed along
// with the data because PaidKey is built from it.
void TovanCostumeSelectionManager::SetCostumeSelection() {
  hasSelection = false;
  for (const auto& [name, data] : tovanCostumeSelections) {
    if (name != selectedCostumeSelection) continue;
    selectedSelection = data;  // the last of a name wins
    hasSelection = true;
  }
  if (hasSelection || selectedCostumeSelection == DefaultSelection) return;
  Engine::Log::Error("{}: no selection {}; {} is used", tovanCostumeSelectionPath,
                     Engine::Log::Quote(selectedCostumeSelection), DefaultSelection);
  selectedCostumeSelection = DefaultSelection;
  SetCostumeSelection();
}

void TovanCostumeSelectionManager::SetCostumeData() {
  hairList = selectedSelection.hairList;
  outfitList = selectedSelection.outfitList;
}

// Makes index 0 of both lists the record's own default, free whatever price the file gives it.
// Three listed hairs become four entries, and the first listed one sits at index 1. Both indices
// start at 0, so the hero begins in the defaults, and neither list is empty from here on.
void TovanCostumeSelectionManager::AddDefaultCostume() {
  HairData hair = selectedSelection.hairDefault;
  hair.price = 0;
  hair.isDiamond = false;
  hairList.insert(hairList.begin(), hair);
  OutfitData outfit = selectedSelection.outfitDefault;
  outfit.price = 0;
  outfit.isDiamond = false;
  outfitList.insert(outfitList.begin(), outfit);
  costumeSelected = 0;
  hairSelected = 0;
}

void TovanCostumeSelectionManager::SetStartPos() {
  if (characterTarget) startPos = characterTarget->gameObject().rect().anchoredPosition;
}

std::string TovanCostumeSelectionManager::Spoken(const char* english, const char* indonesian) const {
  return Language::IsEnglish(runtime().prefs()) ? english : indonesian;
}

// Switches between the full figure and the close view of the hair. Besides toggling the two view
// objects it scales and moves figureStage, so the figure's own position, which the swipe animates,
// is left alone.
void TovanCostumeSelectionManager::SetView(bool hair) {
  SetShown(cameraViewZoomOut, !hair);
  SetShown(cameraViewZoomHair, hair);
  if (figureStage) {
    const float s = hair ? zoomHairScale : zoomOutScale;
    figureStage->localScale = {s, s, 1};
    figureStage->anchoredPosition = hair ? zoomHairAt : zoomOutAt;
  }
}

// Grows a box from nothing to full size. With no box it returns before touching the timeline and
// `then` is not run; HideBox differs, running `then` even without a box so that the steps behind
// it still go on. Both share boxes_, so starting one replaces the other.
void TovanCostumeSelectionManager::ShowBox(Engine::Object* box, float duration, std::function<void()> then) {
  if (!box) return;
  box->rect().localScale = {0, 0, 1};
  boxes_.Kill();
  boxes_ = runtime().tweens().CreateSequence();
  boxes_.SetLink(*this);
  boxes_.Insert(0, Engine::Tweens::Scale(box->rect(), 1.f, duration));
  if (then) boxes_.InsertCallback(duration, std::move(then));
}

void TovanCostumeSelectionManager::HideBox(Engine::Object* box, float duration, std::function<void()> then) {
  boxes_.Kill();
  boxes_ = runtime().tweens().CreateSequence();
  boxes_.SetLink(*this);
  if (box) boxes_.Insert(0, Engine::Tweens::Scale(box->rect(), 0.f, duration));
  if (then) boxes_.InsertCallback(duration, std::move(then));
}

// Taps count only while canStep is set. Steps 1 and 3 clear it, so a tap can't skip past a choice;
// the end of the use animation sets it again.
void TovanCostumeSelectionManager::OnTap() {
  if (canStep) PlayStep();
}

// Plays a step whatever the value is; the value decides only whether taps count afterwards, and
// the step played may clear it again.
void TovanCostumeSelectionManager::SetStep(bool value) {
  canStep = value;
  PlayStep();
}

// Steps 0 and 1 lead into the outfit choice, 2 and 3 into the hair choice, 4 and 5 say goodbye,
// and 6 saves and leaves. The counter goes up before the step runs, so each step plays once and
// calls after step 6 do nothing. The callbacks check `self` because the box animations outlast
// this call.
void TovanCostumeSelectionManager::PlayStep() {
  Engine::Ref<TovanCostumeSelectionManager> self = this;
  const int now = step;
  if (now > 6) return;
  ++step;
  switch (now) {
    case 0:
      SetView(false);
      SetShown(equipCostumeContainer, false);
      SetShown(textBox, true);
      SetText(characterDialogText, Spoken("Prepare for my looks...", "Mempersiapkan penampilan..."));
      ShowBox(textBox, 0.5f);
      break;
    // The outfit choice opens once the text box has shrunk. The text set in this callback is
    // hidden right away and is first seen in step 4, which shows the same box without setting a
    // text.
    case 1:
      HideBox(textBox, 0.5f, [self] {
        if (!self) return;
        SetText(self->characterDialogText, self->Spoken("I think this looks good..", "Sepertinya sudah oke nih.."));
        SetShown(self->equipCostumeContainer, true);
        SetShown(self->textBox, false);
      });
      if (uITransition) uITransition->FadeOutFadeIn();
      canStep = false;
      break;
    // Reached from the end of the outfit's use animation. The figure is hidden while the question
    // about the hair is on screen, and step 3 brings it back in the close view.
    case 2:
      SetShown(equipCostumeContainer, false);
      if (uITransition) uITransition->FadeOutFadeIn();
      if (characterTarget) characterTarget->gameObject().SetActive(false);
      SetShown(dialogBox, true);
      SetText(dialogBoxText, Spoken("Interesting! How about your hairstyle?", "Menarik! Bagaimana dengan bagian rambut?"));
      ShowBox(dialogBox, 0.5f);
      break;
    case 3:
      SetView(true);
      if (characterTarget) characterTarget->gameObject().SetActive(true);
      HideBox(dialogBox, 0.5f, [self] {
        if (!self) return;
        SetShown(self->dialogBox, false);
        SetShown(self->equipCostumeContainer, true);
      });
      if (uITransition) uITransition->FadeOutFadeIn();
      canStep = false;
      break;
    // Reached from the end of the hair's use animation; from here taps move the steps on again.
    case 4:
      SetView(false);
      SetShown(equipCostumeContainer, false);
      SetShown(textBox, true);
      ShowBox(textBox, 0.25f);
      break;
    case 5:
      SetShown(equipCostumeContainer, false);
      SetShown(textBox, true);
      HideBox(textBox, 0.25f, [self] {
        if (!self) return;
        SetText(self->dialogBoxText, "Good luck bro...");
        SetShown(self->dialogBox, true);
        self->ShowBox(self->dialogBox, 0.25f);
      });
      break;
    // The look is saved before the box starts to shrink, so it is already in the prefs when the
    // fade to the next scene begins.
    case 6:
      SaveCostume();
      HideBox(dialogBox, 0.25f, [self] {
        if (self && self->uITransition) self->uITransition->FadeOut(self->sceneName);
      });
      break;
    default:
      break;
  }
}

void TovanCostumeSelectionManager::ChangeCostume(int val) {
  // A choice being used keeps the item it was paid for.
  if (using_) return;
  SwipeCharacters(val < 0);
  if (state != CostumeSelectionState::selectionOutfit || outfitList.empty()) return;
  const int n = static_cast<int>(outfitList.size());
  // Wraps in both directions. In C++ the remainder of a negative number is negative, so n is added
  // before the second %: with 4 outfits, index 0 and val -1 give -1, then 3; index 3 and val 1
  // give 4, then 0.
  costumeSelected = ((costumeSelected + val) % n + n) % n;
}

void TovanCostumeSelectionManager::ChangeHair(int val) {
  if (using_) return;
  SwipeCharacters(val < 0);
  if (state != CostumeSelectionState::selectionHair || hairList.empty()) return;
  const int n = static_cast<int>(hairList.size());
  hairSelected = ((hairSelected + val) % n + n) % n;
}

// The figure slides out for 0.25 s, is dressed unseen, jumps to the opposite side and slides back
// in from 0.5 to 0.75 s. With startPos.x 0 and a swipeDistance of 500, a swipe to the left goes to
// -500, jumps to 500 and returns to 0. The clothes change in the callback, which therefore reads
// the index the caller sets after this call.
void TovanCostumeSelectionManager::SwipeCharacters(bool toLeft) {
  if (!characterTarget) {
    SetCostume(false);
    return;
  }
  Engine::RectTransform& rect = characterTarget->gameObject().rect();
  const float side = toLeft ? -swipeDistance : swipeDistance;
  swipe_.Kill();
  // A quick second swipe may catch the figure halfway, so it starts again from the resting place
  // and doesn't drift.
  rect.anchoredPosition = startPos;
  swipe_ = runtime().tweens().CreateSequence();
  swipe_.SetLink(*this);
  swipe_.Insert(0, Engine::Tweens::MoveX(rect, startPos.x + side, 0.25f));
  Engine::Ref<TovanCostumeSelectionManager> self = this;
  Engine::Ref<Engine::Object> figure = &characterTarget->gameObject();
  swipe_.InsertCallback(0.25f, [self, figure, side] {
    if (!self) return;
    self->SetCostume(false);
    if (figure) figure->rect().anchoredPosition.x = self->startPos.x - side;
  });
  swipe_.Insert(0.5f, Engine::Tweens::MoveX(rect, startPos.x, 0.25f));
}

// Dresses the figure from both indices together, so the chosen outfit stays on while hairs are
// browsed. The indices are used without a range check: AddDefaultCostume sets them to 0 and the
// two change methods wrap them, and new code that moves them has to keep them inside the lists.
void TovanCostumeSelectionManager::SetCostume(bool) {
  if (characterTarget && !hairList.empty() && !outfitList.empty()) {
    TovanSelectionCharacters& c = *characterTarget;
    const HairData& hair = hairList[static_cast<size_t>(hairSelected)];
    const OutfitData& o = outfitList[static_cast<size_t>(costumeSelected)];
    c.characterHair = hair.hair;
    c.characterClothes = o.shirt;
    c.characterPants = o.pants;
    c.characterJacket = o.jacket;
    c.characterShocks = o.shock;
    c.characterShoes = o.shoe;
    c.characterAccHat = o.hat;
    c.characterAccEarrings = o.earrings;
    c.characterAccGlasses = o.glasses;
    c.characterAccNeckless = o.necklace;
    c.SetCostume();
  }
  SetCostumeInformationPanel();
}

// Shows the item of the current state, and returns without changing a label when the state is none
// or its list is empty. Exactly one of the buy and free buttons is shown, decided by the price
// after a prepaid item has been set to 0. The price label is written only for an item that costs
// something.
void TovanCostumeSelectionManager::SetCostumeInformationPanel() {
  std::string name, description, type;
  int price = 0;
  bool diamond = false;
  const bool hair = state == CostumeSelectionState::selectionHair;
  const int index = hair ? hairSelected : costumeSelected;
  if (state == CostumeSelectionState::selectionHair && !hairList.empty()) {
    const HairData& h = hairList[static_cast<size_t>(hairSelected)];
    name = h.hairName;
    description = h.hairDescription;
    type = h.hairType;
    price = h.price;
    diamond = h.isDiamond;
  } else if (state == CostumeSelectionState::selectionOutfit && !outfitList.empty()) {
    const OutfitData& o = outfitList[static_cast<size_t>(costumeSelected)];
    name = o.outfitName;
    description = o.outfitDescription;
    type = o.outfitType;
    price = o.price;
    diamond = o.isDiamond;
  } else {
    return;
  }
  // Paid on a visit a kill ended: his already, so it is offered free.
  if (prepaid_.count(PaidKey(hair, index))) price = 0;
  if (onItemsChanged) onItemsChanged();
  SetText(costumeName, name);
  SetText(costumeDescription, description);
  SetText(costumeType, type);
  SetShown(buyButton, price != 0);
  SetShown(freeButon, price == 0);
  if (price != 0) {
    SetText(costumePrice, std::to_string(price));
    if (costumePriceImage) {
      const auto& sprite = diamond ? diamondSprites : coinSprites;
      if (sprite) costumePriceImage->sprite = sprite;
    }
  }
}

void TovanCostumeSelectionManager::BuyAndUseCostume() {
  // The buy panel is still shrinking away (and the use playing): a second press is the same
  // confirm, not a second purchase.
  if (using_) return;
  int price = 0;
  bool diamond = false;
  const bool hair = state == CostumeSelectionState::selectionHair;
  const int index = hair ? hairSelected : costumeSelected;
  if (state == CostumeSelectionState::selectionHair && !hairList.empty()) {
    const HairData& h = hairList[static_cast<size_t>(hairSelected)];
    price = h.price;
    diamond = h.isDiamond;
  } else if (state == CostumeSelectionState::selectionOutfit && !outfitList.empty()) {
    const OutfitData& o = outfitList[static_cast<size_t>(costumeSelected)];
    price = o.price;
    diamond = o.isDiamond;
  } else {
    return;
  }
  const std::string paid = PaidKey(hair, index);
  // The erase both asks and uses up: for a prepaid item it removes the key and returns 1, so
  // nothing is charged. For a free item the price test fails first and prepaid_ isn't touched.
  if (price != 0 && prepaid_.erase(paid) == 0) {
    const int currency = diamond ? Currency::Diamond : Currency::Coin;
    // Too little money sends the player to the shop and ends here, with nothing debited, no key
    // written and the panel still open.
    if (CurrencyController::GetBalance(currency) < price) {
      Shortage::ToShop(currency);
      return;
    }
    // A failed debit also stops here, so a paid key is never written without the money having been
    // taken.
    if (!CurrencyController::DebitBalance(currency, price)) return;
    // In the debit's frame: the one commit holds both.
    runtime().prefs().SetInt(paid, 1);
  }
  UseCostumePanel(true, 0.25f);
}

// With `set` it plays the use animation, which ends by moving the scene on. Without it the buy
// panel comes back: at once when d is 0 or less, else over d seconds with the selected panel
// shrinking after it. While using_ is true, browsing and buying are ignored.
void TovanCostumeSelectionManager::UseCostumePanel(bool set, float d) {
  if (!set && d <= 0) {
    // At once, and without touching the timeline: the use's own end calls this.
    using_ = false;
    if (panelBuyItem) panelBuyItem->localScale = {1, 1, 1};
    if (panelSelected) panelSelected->localScale = {0, 0, 1};
    return;
  }
  use_.Kill();
  use_ = runtime().tweens().CreateSequence();
  use_.SetLink(*this);
  Engine::Ref<TovanCostumeSelectionManager> self = this;
  if (!set) {
    using_ = false;
    if (panelBuyItem) use_.Insert(0, Engine::Tweens::Scale(*panelBuyItem, 1.f, d));
    if (panelSelected) use_.Insert(d, Engine::Tweens::Scale(*panelSelected, 0.f, d));
    return;
  }
  using_ = true;
  SetText(usedText, state == CostumeSelectionState::selectionHair ? "Hair Chosen!" : "Outfit chosen!");
  if (flashImage) {
    Engine::Ref<Engine::Image> flash = flashImage;
    const float alphas[] = {1, 0, 1, 0};
    // Flashes twice: the alpha is 1, 0, 1, 0 at 0, 0.01, 0.02 and 0.03 s, and ends at 0 so the
    // image doesn't stay over the scene.
    for (int i = 0; i < 4; ++i) {
      const float a = alphas[i];
      use_.InsertCallback(0.01f * static_cast<float>(i), [flash, a] {
        if (flash) flash->color.a = a;
      });
    }
  }
  // Remembered because the panel is moved down to panelDropY below; the last callback puts it back
  // so that the next use starts from the same height.
  const float height = panelSelected ? panelSelected->anchoredPosition.y : 0;
  if (panelSelected) {
    Engine::RectTransform* selected = panelSelected;
    Engine::Ref<Engine::Object> selectedObject = &selected->object();
    use_.InsertCallback(0.04f, [selectedObject] {
      if (selectedObject) selectedObject->rect().localScale = {0, 0, 1};
    });
    // With the d of 0.25 that buying passes, the buy panel shrinks from 0.04 to 0.29 s, the
    // selected panel grows until 0.54, rests, drops from 1.29 to 1.54 and is hidden, and the last
    // callback runs at 1.79.
    use_.Insert(0.29f, Engine::Tweens::Scale(*selected, 1.f, d));
    use_.Insert(0.29f + 4 * d, Engine::Tweens::MoveY(*selected, panelDropY, d));
    use_.InsertCallback(0.29f + 5 * d, [selectedObject] {
      if (selectedObject) selectedObject->rect().localScale = {0, 0, 1};
    });
  }
  if (panelBuyItem) use_.Insert(0.04f, Engine::Tweens::Scale(*panelBuyItem, 0.f, d));
  Engine::Ref<Engine::Object> selectedObject = panelSelected ? &panelSelected->object() : nullptr;
  // Plays the step after the choice: 2 after the outfit, 4 after the hair. After the outfit it
  // then switches the state to hair and resets the panels at once, so the hair choice opens with
  // its buy panel at full size. That call has to use a d of 0, since a longer one would kill the
  // timeline this callback runs in.
  use_.InsertCallback(0.29f + 6 * d, [self, selectedObject, height] {
    if (!self) return;
    if (selectedObject) selectedObject->rect().anchoredPosition.y = height;
    self->using_ = false;
    self->canStep = true;
    self->PlayStep();
    if (self->state == CostumeSelectionState::selectionHair) {
      self->SetCostume(false);
    } else {
      self->state = CostumeSelectionState::selectionHair;
      self->UseCostumePanel(false, 0);
      self->SetCostume(false);
    }
  });
}

void TovanCostumeSelectionManager::SetState(CostumeSelectionState value) {
  state = value;
  UseCostumePanel(false, 0);
}

// Clears the paid keys of all items in both lists, not just those worn, so a later visit to this
// selection starts with nothing prepaid.
void TovanCostumeSelectionManager::SaveCostume() {
  Engine::Prefs& prefs = runtime().prefs();
  if (characterTarget) characterTarget->SaveSelectionCostumeData(prefs);
  // The look is stored: what was paid for this visit is worn, not owed.
  for (bool hair : {false, true}) {
    const size_t count = hair ? hairList.size() : outfitList.size();
    for (size_t i = 0; i < count; ++i) prefs.DeleteKey(PaidKey(hair, static_cast<int>(i)));
  }
}

// Hair 2 of a selection named "Summer" gives "Tovan_Costume_Selection_Paid_Summer_Hair_2". The
// index is the place in the list with the default at 0, and the key may outlive the visit, so
// reordering a record's items makes a stored key stand for another item.
std::string TovanCostumeSelectionManager::PaidKey(bool hair, int index) const {
  return "Tovan_Costume_Selection_Paid_" + selectedCostumeSelection + (hair ? "_Hair_" : "_Outfit_") +
         std::to_string(index);
}
