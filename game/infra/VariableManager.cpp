#include "game/infra/VariableManager.h"

#include "engine/core/Runtime.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/prefs/Prefs.h"
#include "game/shared/Language.h"

void VariableManager::Start() {
  if (!flowchart) flowchart = GetComponent<Engine::Flowchart>();
  if (!flowchart) return;
  // The stored text as it is: any value other than "en" reads as Indonesian elsewhere too.
  flowchart->SetStringVariable(LangVariable, runtime().prefs().GetString(Language::PrefKey, Language::Indonesian));
}
