/*
 * Pairs each enter with at most one continue, passing the stored token back to the flowchart.
 */
#include "engine/flowchart/Command.h"

#include "engine/flowchart/Flowchart.h"

namespace Engine {

void Command::Enter(Flowchart& flowchart, uint64_t token) {
  flowchart_ = &flowchart;
  token_ = token;
  executing_ = true;
  OnEnter();
}

void Command::Continue() {
  if (!executing_) return;
  // Cleared first, so a re-entry during ContinueToken keeps its own flag.
  executing_ = false;
  if (Flowchart* f = GetFlowchart()) f->ContinueToken(token_);
}

Flowchart* Command::GetFlowchart() const { return static_cast<Flowchart*>(flowchart_.Get()); }

}  // namespace Engine
