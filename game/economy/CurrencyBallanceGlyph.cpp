#include "game/economy/CurrencyBallanceGlyph.h"

#include <string>

#include "game/economy/CurrencyController.h"

void CurrencyBallanceGlyph::Start() {
  if (!label) label = GetComponent<Engine::Label>();
  Refresh();
  changed_ = CurrencyController::onBalanceChanged.Connect([this] { Refresh(); });
}

void CurrencyBallanceGlyph::Refresh() {
  if (label) label->SetText(std::to_string(CurrencyController::GetBalance(currencyIndex)));
}
