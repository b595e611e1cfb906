/*
 * Draws one currency's balance and redraws it whenever the balance signal fires.
 */
#include "game/economy/CurrencyBallanceGlyph.h"

#include <string>

#include "game/economy/CurrencyController.h"

void CurrencyBallanceGlyph::Start() {
  if (!label) label = GetComponent<Engine::Label>();
  Refresh();
  changed_ = CurrencyController::onBalanceChanged.Connect([this] { Refresh(); });
}

void CurrencyBallanceGlyph::Refresh() {
  if (!label) return;
  // Taken once, before the first shrink, so later refreshes measure from the full size and a
  // shorter number grows back.
  if (fullSize_ <= 0) fullSize_ = label->fontSize;
  label->SetText(std::to_string(CurrencyController::GetBalance(currencyIndex)));
  label->fontSize = fullSize_;
  float room = label->rect().rect().width;
  float wide = label->preferredWidth();
  // Size 40 with room for 100 and a text 125 wide gives 32.
  if (room > 0 && wide > room) label->fontSize = fullSize_ * room / wide;
}
