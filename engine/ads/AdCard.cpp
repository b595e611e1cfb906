/*
 * Builds an advert card on a canvas of its own and runs its countdown. Open creates the objects
 * and returns the card, Start stamps the clock, and Update completes the card once the watch time
 * is over. Completing and closing are separate one-way steps: a reward is earned only by
 * completing, so closing early ends the card without one. The countdown follows unscaled time, so
 * the game's time scale does not affect it.
 */
#include "engine/ads/AdCard.h"

#include <cmath>

#include "engine/ads/AdSimulator.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace Engine {

namespace {

Object& Child(Object& parent, const std::string& name, Vec2 size, Vec2 at) {
  Object& o = parent.CreateChild(name);
  o.rect().SetSize(size);
  o.rect().anchoredPosition = at;
  return o;
}

Label& Text(Object& parent, const std::string& name, const std::string& text, float size, Vec2 box, Vec2 at,
            Color color) {
  Label& label = Child(parent, name, box, at).AddComponent<Label>();
  label.SetText(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = TextAnchor::MiddleCenter;
  // Lets taps pass through to what lies beneath; the Close label covers its whole button and would
  // otherwise take the button's taps.
  label.raycastTarget = false;
  return label;
}

}  // namespace

// Falls back to the English text when there is no lookup or it returns an empty string. The first
// {name} left in the result is then replaced by the number: "Ends in {name} s" with "5" gives
// "Ends in 5 s".
std::string AdCard::Say(const std::string& key, const std::string& english, const std::string& number) const {
  std::string text = texts_ ? texts_(key, english, number) : english;
  if (text.empty()) text = english;
  if (size_t at = text.find("{name}"); at != std::string::npos) text.replace(at, 6, number);
  return text;
}

AdCard& AdCard::Open(Runtime& runtime, const std::string& unit, const std::string& network, bool rewarded,
                     double watchSeconds, Texts texts) {
  Canvas& canvas = Canvas::Create(runtime, "AdCanvas", AdSimulator::CardSortOrder);
  Object& root = canvas.gameObject();
  runtime.DontDestroyOnLoad(root);
  // The backdrop takes every tap meant for the game underneath.
  Object& backdrop = root.CreateChild("Backdrop");
  backdrop.rect().Stretch();
  backdrop.AddComponent<Image>().color = Color::Hex(0x0b0614, 0.96f);

  Object& cardObject = Child(backdrop, "Card", {860, 1100}, {0, 0});
  cardObject.AddComponent<Image>().color = Color::Hex(0xfdf6ff);
  Object& band = Child(cardObject, "Band", {860, 260}, {0, 420});
  band.AddComponent<Image>().color = Color::Hex(rewarded ? 0x3fbf6a : 0x6a2f86);
  band.GetComponent<Image>()->raycastTarget = false;
  // Sits on the canvas root, so that destroying its object in Close takes the backdrop and the
  // whole card with it.
  AdCard& card = root.AddComponent<AdCard>();
  // Must come before the first Say, or the labels built below would get the English text.
  card.texts_ = std::move(texts);
  Label& title = Text(cardObject, "Title",
                      rewarded ? card.Say("ad_title_rewarded", "Rewarded advert") : card.Say("ad_title", "Advert"), 54,
                      {600, 120}, {-110, 400}, Color::White());
  title.bold = true;
  title.wrap = false;
  Label& body = Text(cardObject, "Body", card.Say("ad_body", "A message from the house.\nThank you for playing!"), 44,
                     {760, 300}, {0, 100}, Color::Hex(0x2a0e40));
  body.wrap = true;
  Label& count = Text(cardObject, "Countdown", "", 52, {760, 120}, {0, -190}, Color::Hex(0x6a2f86));

  // In the corner, away from where the game's buttons were: a double tap that opened the
  // advert must not close it.
  Object& closeObject = Child(cardObject, "Close", {200, 90}, {310, 490});
  closeObject.AddComponent<Image>().color = Color::Hex(0xff4f8b);
  Button& close = closeObject.AddComponent<Button>();
  Text(closeObject, "Label", card.Say("ad_close", "Close"), 40, {200, 90}, {0, 0}, Color::White()).bold = true;

  card.unit = unit;
  card.network = network;
  card.rewarded = rewarded;
  card.watchSeconds = watchSeconds;
  card.countdown = &count;
  card.closeButton = &close;
  // The handler checks this reference before using the card, which may be gone by the time of a
  // click.
  Ref<AdCard> self = &card;
  close.onClick.Connect([self] {
    if (self) self->Close();
  });
  card.Refresh();
  return card;
}

// With 5 s to watch, a start at 12 and a clock at 14.5, this gives 2.5. Before Start has run, the
// full time remains; the result never goes below zero.
double AdCard::remaining() const {
  if (completed_) return 0;
  double elapsed = startedAt_ < 0 ? 0 : time().unscaledTime() - startedAt_;
  return watchSeconds - elapsed > 0 ? watchSeconds - elapsed : 0;
}

void AdCard::Start() { startedAt_ = time().unscaledTime(); }

void AdCard::Update() {
  if (!completed_ && startedAt_ >= 0 && remaining() <= 0) Complete();
  Refresh();
}

void AdCard::Refresh() {
  if (!countdown) return;
  // Rounded up, so 2.1 s left shows 3 and zero appears only when the time is over.
  auto seconds = static_cast<int>(std::ceil(remaining()));
  std::string n = std::to_string(seconds);
  if (rewarded)
    countdown->SetText(completed_ ? Say("ad_reward_earned", "Reward earned")
                                  : Say("ad_reward_in", "Reward in {name} s", n));
  else
    countdown->SetText(completed_ ? Say("ad_thanks", "Thanks for watching") : Say("ad_ends_in", "Ends in {name} s", n));
}

void AdCard::Complete() {
  // A closed card can no longer complete, so no reward is granted after Close.
  if (completed_ || closed_) return;
  completed_ = true;
  if (rewarded) {
    earned_ = true;
    if (onEarned) onEarned();
  }
  Refresh();
}

void AdCard::Close() {
  if (closed_) return;
  // Set before the callback, so a handler that calls Close again returns at once. The object is
  // destroyed last, which lets the handler still read the card.
  closed_ = true;
  if (onClosed) onClosed();
  runtime().Destroy(gameObject());
}

}  // namespace Engine
