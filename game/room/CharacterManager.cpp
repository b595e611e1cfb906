/*
 * Keeps a roster of characters of which one is on show, slides between them, and lets the player
 * preview, buy and wear costume items on the shown one. Awake collects the templates and Start
 * spawns a figure for each; from then on `selected` is the shared index into `character`, and
 * entries are dropped from `templates` and `character` together so that their indexes agree.
 * Swipes, arrows and the selection view all end in the same steps: change `selected`, make her
 * buttons if needed, refresh the list, start the slide, store the choice. A clicked item is
 * previewed by ChangeCostume, and UseCostume then has the figure save it.
 */
#include "game/room/CharacterManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DialogController.h"
#include "game/shared/Toast.h"
#include "game/infra/LocalizedText.h"
#include "game/infra/UITransition.h"
#include "game/room/CharacterSelect.h"
#include "game/room/CostumeButtons.h"
#include "game/room/Composers.h"
#include "game/room/SkinManager.h"
#include "game/room/UIRoomManager.h"
#include "game/room/Unlocker.h"
#include "game/shared/Currency.h"

namespace {

// OutBack runs a little past its target before settling, so a figure briefly overshoots at the end
// of each half of the slide.
constexpr Engine::EaseType Ease = Engine::EaseType::OutBack;
constexpr Engine::Color Cyan{0, 1, 1, 1};
constexpr Engine::Color Grey{0.5f, 0.5f, 0.5f, 1};
constexpr Engine::Color KeyInk = Engine::Color::Hex(0xc59cff);
constexpr Engine::Color DiamondInk = Engine::Color::Hex(0x3fd8ea);

// SpawnCostume makes the buttons in this order. A kind missing here gets no buttons, and each kind
// listed needs a case in ItemsOf, whose result is used there without a null check.
constexpr CostumeType Kinds[] = {CostumeType::outfit, CostumeType::hair,     CostumeType::jacket,
                                 CostumeType::shoes,  CostumeType::accessories, CostumeType::hat,
                                 CostumeType::earrings, CostumeType::glasses};

// The pointer leads into the SkinManager itself, so it is good only while that figure lives. Null
// comes back just for a value outside the enum.
std::vector<KindsOfCostume>* ItemsOf(SkinManager& m, CostumeType type) {
  switch (type) {
    case CostumeType::outfit: return &m.outfit;
    case CostumeType::hair: return &m.hair;
    case CostumeType::accessories: return &m.accessories;
    case CostumeType::jacket: return &m.jacket;
    case CostumeType::shoes: return &m.shoes;
    case CostumeType::hat: return &m.hat;
    case CostumeType::earrings: return &m.earrings;
    case CostumeType::glasses: return &m.glasses;
  }
  return nullptr;
}

// Gives the address of the index, not its value, so that ChangeCostume can write the previewed
// item straight into the figure.
int* SelectedOf(SkinManager& m, CostumeType type) {
  switch (type) {
    case CostumeType::outfit: return &m.outfitSelected;
    case CostumeType::hair: return &m.hairSelected;
    case CostumeType::accessories: return &m.accesoriesSelected;
    case CostumeType::jacket: return &m.jacketSelected;
    case CostumeType::shoes: return &m.shoesSelected;
    case CostumeType::hat: return &m.hatSelected;
    case CostumeType::earrings: return &m.earringsSelected;
    case CostumeType::glasses: return &m.glassesSelected;
  }
  return nullptr;
}

// Changes the look alone: grey with white text for a worn item, cyan with black text for one that
// can be put on. The button's ability to be pressed is not touched.
void SetUseLook(const DescriptionComponent& d, bool worn) {
  if (d.useImage) d.useImage->color = worn ? Grey : Cyan;
  if (d.useText) {
    d.useText->SetText(worn ? LocalizedText::Lookup("room_costume_used", "Used")
                            : LocalizedText::Lookup("room_costume_use", "Use"));
    d.useText->color = worn ? Engine::Color::White() : Engine::Color::Black();
  }
}

}  // namespace

std::vector<Engine::Object*>& Character::Buttons(CostumeType type) {
  switch (type) {
    case CostumeType::outfit: return outfits;
    case CostumeType::hair: return hairs;
    case CostumeType::accessories: return accessories;
    case CostumeType::jacket: return jacket;
    case CostumeType::shoes: return shoes;
    case CostumeType::hat: return hat;
    case CostumeType::earrings: return earrings;
    case CostumeType::glasses: return glasses;
  }
  // A reference must lead somewhere, so a value outside the enum falls back to the outfits.
  return outfits;
}

// ---------------------------------------------------------------------------------------------
// Loading and set-up

void CharacterManager::Awake() { LoadCharacterResource(); }

void CharacterManager::LoadCharacterResource() {
  // Emptied first so that a second call replaces the list instead of doubling it.
  templates.clear();
  // Where the roster rests, in both modes: the menu's hero stands below the emblem's centre, and
  // a slide must bring him back there.
  characterPosition = rect().anchoredPosition;
  if (mainMenu) {
    for (const RosterTemplate& t : RosterTemplates::All(runtime()))
      if (t.name == HeroTemplate || t.name == HeroBigTemplate) templates.push_back(t);
    // The normal figure first, the big one second, whatever their places say.
    std::stable_sort(templates.begin(), templates.end(),
                     [](const RosterTemplate& a, const RosterTemplate&) { return a.name == HeroTemplate; });
    return;
  }
  templates = RosterTemplates::Girls(runtime());
}

void CharacterManager::Start() {
  // Has to come first: Next and UpdateArrowButtons below work on the entries it makes.
  Setup();
  started_ = true;
  // The scene's fader uncovers the screen by itself when the scene starts.
  if (mainMenu) {
    // With both hero figures present and `selected` at 0, a stored 1 makes Next move on to index
    // 1, the big figure, and record that choice. A key never written reads as 0 and leaves the
    // normal figure.
    if (runtime().prefs().GetInt(CharacterStoryKey, 0) == 1) {
      if (uiInformation) uiInformation->gameObject().SetActive(true);
      Next();
    } else if (uiInformation) {
      uiInformation->gameObject().SetActive(false);
    }
  }
  // Next has done this already on the story path; the other paths still need it.
  UpdateArrowButtons();
}

// Makes one entry per template before SpawnCharacters, which walks both lists by the same index.
// Buttons are made before SetDefaultCharacter filters them, and UseCostume comes last because
// SetDefaultCharacter clears the selected button it looks at.
void CharacterManager::Setup() {
  character.clear();
  for (const RosterTemplate& t : templates) {
    Character entry;
    entry.name = t.name;
    character.push_back(std::move(entry));
  }
  if (uiManager) {
    if (Engine::Image* use = uiManager->descriptionComponent.useImage) use->color = Cyan;
  }
  // Must stay ahead of the clamp: an empty roster would give it the bounds 0 and -1, and
  // std::clamp requires the lower not to exceed the upper.
  if (character.empty()) return;
  // An index beyond the roster is pulled to its end: 7 with four templates becomes 3.
  selected = std::clamp(selected, 0, static_cast<int>(character.size()) - 1);
  SpawnCharacters();
  SpawnCostume();
  // Before the first change `direction` is None, so this shows the figure at once, without a
  // slide.
  SetDefaultCharacter();
  UseCostume();
}

void CharacterManager::SpawnCharacters() {
  for (size_t i = 0; i < templates.size(); ++i) {
    Character& entry = character[i];
    // Made active so that each composes itself and loads her items now; then all but the
    // shown one are put away.
    Engine::Object* object = CharacterTemplates::Spawn(runtime(), templates[i].name, &gameObject(), true);
    if (!object || !object->GetComponent<SkinManager>()) {
      Engine::Log::Error("{}: the room cannot show this character; left out", templates[i].name);
      // characterObject stays null, which is the mark the loop below removes entries by.
      continue;
    }
    entry.characterObject = object;
    SkinManager& skin = *object->GetComponent<SkinManager>();
    // From here on the entry goes by the figure's own nameID; the panel's object name, the name on
    // screen and the stored selection all use it.
    entry.name = skin.nameID;
    skin.SortNum = templates[i].SortNum;
    if (!mainMenu) object->AddComponent<Unlocker>();
    if (scrollParent && scrollPanelTemplate)
      entry.costumeScrollPanel = &runtime().Instantiate(scrollPanelTemplate, scrollParent, entry.name + "Costumes");
    bool shown = static_cast<int>(i) == selected;
    object->SetActive(shown);
    if (entry.costumeScrollPanel) entry.costumeScrollPanel->SetActive(shown);
  }
  // A template that could not be shown leaves no entry behind.
  for (size_t i = character.size(); i-- > 0;) {
    // The walk runs backwards so that an erase shifts only entries already visited.
    if (character[i].characterObject) continue;
    character.erase(character.begin() + static_cast<std::ptrdiff_t>(i));
    templates.erase(templates.begin() + static_cast<std::ptrdiff_t>(i));
    // Keeps the same character selected when one before her goes: with `selected` at 2, dropping
    // entry 0 makes it 1. If the selected entry itself goes, the index passes to the one after
    // her, and the clamp below covers the case where she was last.
    if (selected > static_cast<int>(i)) --selected;
  }
  if (!character.empty()) selected = std::clamp(selected, 0, static_cast<int>(character.size()) - 1);
}

// An index outside the roster gives null, so callers can pass `selected` even when the roster is
// empty.
SkinManager* CharacterManager::SkinOf(int index) const {
  if (index < 0 || index >= static_cast<int>(character.size())) return nullptr;
  Engine::Object* o = character[static_cast<size_t>(index)].characterObject;
  return o ? o->GetComponent<SkinManager>() : nullptr;
}

SkinManager* CharacterManager::Shown() const { return SkinOf(selected); }

// ---------------------------------------------------------------------------------------------
// Changing the shown character

void CharacterManager::SetDefaultCharacter() {
  // All of this already works with the new `selected`, while during a slide the old figure stays
  // on screen until the midpoint. The name, the buttons and the onCharacterChanged listener
  // therefore change ahead of the picture.
  ShowAvailableCostume();
  StartChangeTransition();
  if (uiInformation && selected < static_cast<int>(character.size()))
    uiInformation->SetName(character[static_cast<size_t>(selected)].name);
  if (onCharacterChanged) onCharacterChanged();
}

void CharacterManager::WriteSelectedKeys() {
  // Also catches the empty roster, where `selected` is 0 and there is no name to store.
  if (selected >= static_cast<int>(character.size())) return;
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetInt(CharacterSelectedIdKey, selected);
  prefs.SetString(CharacterSelectedKey, character[static_cast<size_t>(selected)].name);
}

// Wraps at the end: with three characters, 2 goes to 0. `direction` is set before
// SetDefaultCharacter because the slide reads it, and SpawnCostume runs before it because the
// filtering there needs the buttons to exist.
void CharacterManager::Next() {
  if (character.empty()) return;
  direction = Swipes::Right;
  temp = selected;
  selected = selected + 1 >= static_cast<int>(character.size()) ? 0 : selected + 1;
  UpdateArrowButtons();
  SpawnCostume();
  SetDefaultCharacter();
  WriteSelectedKeys();
  Engine::Log::Info("{}", character[static_cast<size_t>(selected)].name);
}

// The mirror of Next: with three characters, 0 goes to 2, and the roster leaves to the left.
void CharacterManager::Previous() {
  if (character.empty()) return;
  direction = Swipes::Left;
  temp = selected;
  selected = selected == 0 ? static_cast<int>(character.size()) - 1 : selected - 1;
  UpdateArrowButtons();
  SpawnCostume();
  SetDefaultCharacter();
  WriteSelectedKeys();
  Engine::Log::Info("{}", character[static_cast<size_t>(selected)].name);
}

void CharacterManager::ChangeCharacter(int id) {
  if (id < 0 || id >= static_cast<int>(character.size())) return;
  direction = Swipes::Right;
  temp = selected;
  // Choosing the character already shown starts no slide, yet the choice is still written to prefs
  // below.
  if (id != selected) {
    selected = id;
    SpawnCostume();
    SetDefaultCharacter();
  }
  WriteSelectedKeys();
}

// The arrows disappear at the ends of the menu's roster, although Next and Previous themselves
// wrap, so a swipe can still go round. An empty roster has `last` at -1 and hides both.
void CharacterManager::UpdateArrowButtons() {
  if (!mainMenu) return;
  const int last = static_cast<int>(character.size()) - 1;
  if (leftButton) leftButton->SetActive(selected > 0);
  if (rightButton) rightButton->SetActive(selected < last);
}

void CharacterManager::ShowOnly(int index) {
  for (size_t i = 0; i < character.size(); ++i) {
    bool shown = static_cast<int>(i) == index;
    if (character[i].characterObject) character[i].characterObject->SetActive(shown);
    if (character[i].costumeScrollPanel) character[i].costumeScrollPanel->SetActive(shown);
  }
}

void CharacterManager::StartChangeTransition() {
  // No sideways direction means nothing to slide, so the swap happens at once.
  if (direction != Swipes::Left && direction != Swipes::Right) {
    ShowOnly(selected);
    return;
  }
  const float d = baseAnimationDuration;
  const float x0 = characterPosition.x;
  // Out the way the player pushed, in from the other side.
  const float out = direction == Swipes::Left ? x0 - SlideDistance : x0 + SlideDistance;
  // With x0 at 0, a Left change goes out to -1080, reappears at 1080 and comes back to 0; Right
  // does the reverse.
  const float in = direction == Swipes::Left ? x0 + SlideDistance : x0 - SlideDistance;
  Engine::Object* select = uiManager ? uiManager->characterSelectPanel : nullptr;
  // One transition at a time: a change during one takes over from where the roster stands, and
  // the swap reads `selected` when it happens, so the last change is the one shown.
  transition_.Kill();
  // Stays hidden until the closing callback. If another change kills this sequence, the callback
  // of the new one brings the panel back.
  if (select) select->SetActive(false);
  // The callbacks run later, when this component may be gone, so they hold a Ref and test it
  // before touching anything.
  Engine::Ref<CharacterManager> self = this;
  transition_ = runtime().tweens().CreateSequence();
  transition_.SetLink(*this);
  // The first half fills 0 to d and the second d to 2d. With d at 0.25 the swap falls at 0.25
  // seconds, while the roster is a full SlideDistance away, and the slide ends at 0.5.
  transition_.Insert(0, Engine::Tweens::MoveX(rect(), out, d).SetEase(Ease));
  transition_.InsertCallback(d, [self, in] {
    if (!self) return;
    self->ShowOnly(self->selected);
    self->rect().anchoredPosition = {in, self->characterPosition.y};
  });
  transition_.Insert(d, Engine::Tweens::MoveX(rect(), x0, d).SetEase(Ease));
  transition_.InsertCallback(2 * d, [self, select = Engine::Ref<Engine::Object>(select)] {
    if (!self) return;
    // Sets the exact resting place, so no remainder of the easing carries over into the next
    // slide.
    self->rect().anchoredPosition = self->characterPosition;
    // Ends the lock SwipeDetection sets when a swipe flips the roster.
    self->canSwipe = true;
    if (auto* s = select.Get()) s->SetActive(true);
  });
}

// ---------------------------------------------------------------------------------------------
// Swipes

void CharacterManager::Update() {
  // A swipe over a dialog or the selection view is not meant for the girl behind them.
  const bool covered = (DialogController::instance && DialogController::instance->IsDialogShowing()) ||
                       (transitionManager && transitionManager->girlSelectionUI &&
                        transitionManager->girlSelectionUI->activeInHierarchy());
  if (covered) {
    // Forgets a drag begun before the cover appeared; after it closes, a finger still held does
    // nothing until it is pressed anew.
    swipeTracked_ = false;
    return;
  }
  if (input) SwipeDetection();
}

// False for as long as a drag is followed. Release, a cover and a completed flip each clear the
// flag and so turn the answer back to true.
bool CharacterManager::WaitsForChange() const { return !swipeTracked_; }

// Measures the drag on every call while the pointer is held, so the flip comes as soon as the
// finger has travelled far enough, not on release.
void CharacterManager::SwipeDetection() {
  Engine::InputSystem& in = runtime().input();
  if (in.GetPointerDown()) {
    fingerStart = in.pointerPosition();
    swipeTracked_ = true;
  }
  if (!in.GetPointer()) {
    swipeTracked_ = false;
    return;
  }
  if (!swipeTracked_) return;
  fingerEnd = in.pointerPosition();
  // Screen space is y down; the angles are read y up.
  currentSwipe = {fingerEnd.x - fingerStart.x, fingerStart.y - fingerEnd.y};
  // A short drag, or one made during a slide, stays tracked: it can still flip once it is long
  // enough and `canSwipe` is true again.
  if (std::hypot(currentSwipe.x, currentSwipe.y) < minSwipeLength || !canSwipe) return;
  // The angle as a fraction of pi: 0 is right, 0.5 up, -0.5 down, and 1 or -1 left. A drag from
  // (600, 800) to (300, 760) gives (-300, 40), about 303 long, and t is about 0.96, which is Left.
  const double t = std::atan2(currentSwipe.y, currentSwipe.x) / std::numbers::pi;
  // Each direction owns 45 degrees around its axis. The diagonals between, such as t = 0.25, match
  // no branch and leave the drag running. Up and Down just record the direction; Next and Previous
  // overwrite it before a slide reads it.
  if (t > 0.375 && t < 0.625) {
    direction = Swipes::Up;
  } else if (t > -0.625 && t < -0.375) {
    direction = Swipes::Down;
  } else if (t < -0.875 || t > 0.875) {
    Engine::Log::Info("Left");
    // Locked before Previous, whose slide unlocks it at its end.
    canSwipe = false;
    // One flip per swipe: a finger still held after the slide must travel again.
    swipeTracked_ = false;
    Previous();
  } else if (t > -0.125 && t < 0.125) {
    Engine::Log::Info("Right");
    canSwipe = false;
    swipeTracked_ = false;
    Next();
  }
}

// ---------------------------------------------------------------------------------------------
// Costumes

void CharacterManager::SpawnCostume() {
  if (selected < 0 || selected >= static_cast<int>(character.size())) return;
  Character& entry = character[static_cast<size_t>(selected)];
  SkinManager* skin = Shown();
  if (entry.inputed || !skin) return;
  // Buttons are made once per character. The mark is set before the panel and template are
  // checked, so a character lacking either is not tried again.
  entry.inputed = true;
  Engine::Object* content = entry.costumeScrollPanel ? entry.costumeScrollPanel->Find("Viewport/Content") : nullptr;
  // A panel without that child takes the buttons directly.
  if (!content) content = entry.costumeScrollPanel;
  if (!content || !costumeButtonTemplate) return;
  for (CostumeType kind : Kinds) {
    std::vector<KindsOfCostume>& items = *ItemsOf(*skin, kind);
    std::vector<Engine::Object*>& buttons = entry.Buttons(kind);
    for (size_t k = 0; k < items.size(); ++k) {
      const KindsOfCostume& item = items[k];
      Engine::Object& object = runtime().Instantiate(
          costumeButtonTemplate, content, std::string(CostumeKeyWord(kind)) + "_" + item.name);
      buttons.push_back(&object);
      // Made hidden; ShowAvailableCostume turns on those of the selected kind.
      object.SetActive(false);
      ButtonChangeCostume* b = object.GetComponent<ButtonChangeCostume>();
      if (!b) continue;
      b->type = kind;
      // The id is the item's place in its kind's list, and ChangeCostume uses it as the index back
      // into that list.
      b->id = static_cast<int>(k);
      b->nameID = skin->nameID;
      b->bought = item.bought;
      b->unlocked = item.unlocked;
      b->price = item.price;
      b->manager = this;
      b->test = test;
      // Needs type, id and nameID for its prefs keys, and takes the item's own flags as defaults,
      // so it must follow those assignments.
      b->Load();
      if (mainMenu) {
        // Counted after Load, so stored purchases are included. SpawnCostume runs once per
        // character, so no button is counted twice.
        if (b->bought == 1) ++totalCostumeOwned;
        if (b->unlocked == 1) ++totalCostumeUnlocked;
      }
      // An item that puts nothing on shows a mark, not a bare figure.
      const std::vector<std::string> worn = item.WornNames();
      // True for an empty list as well, so an item with no names at all also gets the mark.
      const bool nothing = std::all_of(worn.begin(), worn.end(), [](const std::string& n) { return n.empty(); });
      if (b->noneMark) b->noneMark->SetActive(nothing);
      if (b->icon) {
        b->icon->SetActive(!nothing);
        if (IconManager* icon = b->icon->GetComponent<IconManager>()) {
          icon->character = skin;
          // Points into the figure's own item list, which must not be reallocated while the icon
          // uses it.
          icon->costumeTarget = &item;
        }
      }
    }
  }
}

void CharacterManager::SetCostumeButton(std::vector<Engine::Object*>* objects, bool set) {
  if (!objects) return;
  for (Engine::Object* o : *objects)
    if (o) o->SetActive(set);
}

void CharacterManager::UsedTemporaryCostume() {
  if (SkinManager* skin = Shown()) skin->setup();
}

void CharacterManager::ShowAvailableCostume() {
  UsedTemporaryCostume();
  if (selected >= 0 && selected < static_cast<int>(character.size())) {
    Character& entry = character[static_cast<size_t>(selected)];
    for (CostumeType kind : Kinds) {
      SetCostumeButton(&entry.Buttons(kind), kind == selectedType);
      if (kind != selectedType) continue;
      for (Engine::Object* o : entry.Buttons(kind)) {
        ButtonChangeCostume* b = o ? o->GetComponent<ButtonChangeCostume>() : nullptr;
        if (!b) continue;
        // Goes back to the stored choice, so the mark left by a preview that was not kept
        // disappears.
        b->RefreshUsed();
        // A locked item is not offered (a test scene shows it).
        if (b->unlocked == 0 && !b->test) o->SetActive(false);
      }
    }
  }
  if (uiManager) {
    // With no button selected, Buy does nothing and UseCostume is not held back by an item that
    // was merely previewed.
    uiManager->descriptionComponent.selectedCostumeButton = nullptr;
    uiManager->CloseDescription();
  }
}

// Makes `used` exclusive within one kind: the clicked button gets 1 and its siblings 0, whether or
// not the item is owned. A null button clears them all.
void CharacterManager::BroadcastButtonCostume(Character& entry, CostumeType type, ButtonChangeCostume* button) {
  for (Engine::Object* o : entry.Buttons(type)) {
    ButtonChangeCostume* b = o ? o->GetComponent<ButtonChangeCostume>() : nullptr;
    if (!b) continue;
    b->used = button && b->id == button->id ? 1 : 0;
    b->CheckButton();
  }
}

void CharacterManager::ChangeCostume(CostumeType type, int target, int bought, int price,
                                     ButtonChangeCostume* button) {
  SkinManager* skin = Shown();
  if (!skin || selected >= static_cast<int>(character.size())) return;
  std::vector<KindsOfCostume>& items = *ItemsOf(*skin, type);
  // Checked before any button, panel or index is changed, so a bad target has no effect.
  if (target < 0 || target >= static_cast<int>(items.size())) return;
  BroadcastButtonCostume(character[static_cast<size_t>(selected)], type, button);
  DescriptionComponent* d = uiManager ? &uiManager->descriptionComponent : nullptr;
  if (d) {
    d->selectedCostumeButton = button;
    if (bought != 0) {
      if (d->buyButton) d->buyButton->SetActive(false);
      if (d->useButton) d->useButton->SetActive(true);
      SetUseLook(*d, skin->CheckCostume(type, target));
    } else {
      // A negative price marks an item that is not for sale; Buy refuses it.
      if (d->buyPriceText) d->buyPriceText->SetText(price < 0 ? "-" : std::to_string(price));
      if (d->buyImage) {
        // 9 shows diamonds and 10 shows keys, the same split Buy charges by; the two must change
        // together.
        auto sprite = price > 9 ? keySprites : diamondSprites;
        d->buyImage->sprite = sprite;
        // Without art the currency shows by its colour.
        d->buyImage->color = sprite ? Engine::Color::White() : price > 9 ? KeyInk : DiamondInk;
      }
      if (d->buyButton) d->buyButton->SetActive(true);
      if (d->useButton) d->useButton->SetActive(false);
    }
  }
  *SelectedOf(*skin, type) = target;
  const KindsOfCostume& item = items[static_cast<size_t>(target)];
  if (d && d->tittleCostumeText) d->tittleCostumeText->SetText(LocalizedText::Lookup(item.costumeTittle, item.costumeTittle));
  if (d && d->descriptionText) d->descriptionText->SetText(LocalizedText::Lookup(item.description, item.description));
  // The new index is already in the figure by now. This is a preview; UseCostume is the step that
  // calls SaveCostume.
  skin->SetCostume();
  if (uiManager) uiManager->ShowDescription();
}

void CharacterManager::Buy() {
  if (!uiManager) return;
  ButtonChangeCostume* button = uiManager->descriptionComponent.selectedCostumeButton;
  if (!button) return;
  // Owned already (a second press, or a press after the purchase): nothing to pay.
  if (button->bought != 0) return;
  if (button->price < 0) {
    Engine::Log::Warn("{}: {} item {} has no price; not sold", button->nameID, CostumeKeyWord(button->type), button->id);
    return;
  }
  const bool keys = button->price >= 10;
  const int currency = keys ? Currency::Key : Currency::Diamond;
  // Too small a balance ends here with a message and the matching shop, before ownership or the
  // figure changes.
  if (CurrencyController::GetBalance(currency) < button->price) {
    if (Toast::instance)
      Toast::instance->ShowMessage(keys ? LocalizedText::Lookup("room_not_enough_key", "Not enough Key")
                                        : LocalizedText::Lookup("room_not_enough_diamond", "Not enough Diamond"),
                                   2, ToastType::toast_Default);
    if (DialogController::instance)
      DialogController::instance->ShowDialog(keys ? DialogType::ShopKey : DialogType::ShopDiamond,
                                             DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    return;
  }
  // A refused payment leaves the item unowned.
  if (!CurrencyController::Pay(currency, button->price)) return;
  // Set before OnClicked, which passes it to ChangeCostume, so the panel swaps Buy for Use, and
  // then saves it to prefs.
  button->bought = 1;
  button->OnClicked();
  // The count stops at 1 << 20, which is 1048576.
  totalCostumeOwned = std::min(totalCostumeOwned + 1, 1 << 20);
  if (Toast::instance)
    Toast::instance->ShowMessage(LocalizedText::Lookup("room_costume_bought", "Costume successfully bought."), 2,
                                 ToastType::toast_Costume);
  // Puts the purchase on at once; the ownership check there passes because `bought` is now 1.
  UseCostume();
}

void CharacterManager::UseCostume() {
  SkinManager* skin = Shown();
  if (!skin) return;
  if (uiManager) {
    // No selected button is fine: Setup gets here that way and saves what the figure has.
    ButtonChangeCostume* b = uiManager->descriptionComponent.selectedCostumeButton;
    // Only an owned item becomes the worn one.
    if (b && b->bought == 0) return;
  }
  skin->SaveCostume();
  if (uiManager) SetUseLook(uiManager->descriptionComponent, true);
}
