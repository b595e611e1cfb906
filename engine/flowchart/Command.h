#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Flowchart;

/// A story command on a scene object, entered by a flowchart (`enter OBJECT` in an episode).
/// `OnEnter` does the command's work and calls `Continue` when the flowchart may go on, at
/// once or later. Each enter carries a token: `Continue` counts once per enter, and a
/// `Continue` after the flowchart moved on (or with nothing entered) is ignored.
class Command : public Component {
 public:
  /// Called by the flowchart; remembers who entered and with which token, then `OnEnter`.
  void Enter(Flowchart& flowchart, uint64_t token);
  virtual void OnEnter() { Continue(); }
  /// Hands control back to the flowchart that entered this command.
  void Continue();
  /// The editor's one-line description.
  virtual std::string GetSummary() const { return {}; }
  virtual Color GetButtonColor() const { return Color::White(); }

  /// Entered and not yet continued.
  bool IsExecuting() const { return executing_; }
  Flowchart* GetFlowchart() const;
  /// The token of the last enter.
  uint64_t enterToken() const { return token_; }

 private:
  Ref<Component> flowchart_;
  uint64_t token_ = 0;
  bool executing_ = false;
};

}  // namespace Engine
