/*
 * Sets the episode map's play picture and start label from the stored language, once at start and
 * again on each call of refreshSelectEpisode.
 */
#include "game/infra/MultiLangSelectEpisode.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/Language.h"

MultiLangSelectEpisode* MultiLangSelectEpisode::instance = nullptr;

void MultiLangSelectEpisode::Awake() {
  if (!Engine::ClaimSingleInstance(instance, *this)) return;
}

void MultiLangSelectEpisode::OnDestroy() {
  Engine::ReleaseSingleInstance(instance, *this);
}

void MultiLangSelectEpisode::Start() { refreshSelectEpisode(); }

// Widgets left unset are skipped, so either can be missing.
void MultiLangSelectEpisode::refreshSelectEpisode() {
  bool english = Language::IsEnglish(runtime().prefs());
  if (imagePlay) imagePlay->sprite = english ? spritePlayEN : spritePlayID;
  if (textStartLabel) textStartLabel->SetText(english ? "START BRO" : "MULAI BRO");
}
