#pragma once
#include "engine/core/Object.h"
#include "game/infra/MultiLangManager.h"

// Builders of the infrastructure's scene parts (object names in quotes).

// Sort order of the canvas the scene fader belongs on: above the dialogs.
inline constexpr int TransitionSortOrder = 200;

// The scene fader: "UITransition" covering the screen, with the wipe "TransitionImage"
// (pivot at the left edge) and the loading picture "LoadingImage" with its "Label". Built
// covering, so that the scene starts covered and fades in.
Engine::Prefab MakeUITransition();
// The tap sparkle: "UIClick" with its "ParticleClick" effect; put it under a canvas.
Engine::Prefab MakeTapSparkle();
// A root object carrying the LocalizationManager (it keeps itself across scenes).
Engine::Prefab MakeLocalizationManager();
// The main menu's language panel under `parent`, inactive until opened: "LanguagePanel" with
// "Title" (textChooseLanguage), "Indonesian" and "English"; wired to `manager`.
Engine::Object& BuildLanguagePanel(Engine::Object& parent, MultiLangManager& manager);
