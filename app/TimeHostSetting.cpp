/*
 * Copies the current config, replaces the one field and stores it whole.
 */
#include "app/TimeHostSetting.h"

#include "game/shared/ConfigController.h"

void UseTimeServiceHost(const std::string& host) {
  GameConfig settings = ConfigController::Config();
  settings.timeServiceHost = host;
  ConfigController::SetConfig(settings);
}
