#pragma once
#include <string>

/// Makes `host` the time service's host of the current runtime (GameConfig's `timeServiceHost`),
/// keeping the content's other settings. Apart from GameSetup, whose GameConfig() function
/// would hide the settings type of that name.
void UseTimeServiceHost(const std::string& host);
