#pragma once

// Whether the device reports a network: GameConfig.networkReachable unless a test or tool set
// it for the current runtime.
class Reachability {
 public:
  static bool IsReachable();
  static void SetReachable(bool reachable);
};
