#pragma once
#include "engine/core/Object.h"

// The service layer's master object, built once and kept across scenes: a canvas drawn above
// the scenes' own (sort order DialogSortOrder) that holds the dialogs, with the GameMaster
// marker, the DialogController (every default template registered), and the Music and Sound
// services on the children "Music" and "Sound". Clips are read from "Audio/Music/<type>",
// "Audio/Sound/Click" and "Audio/Sound/<effect>" when the content has them.
inline constexpr int DialogSortOrder = 100;
Engine::Prefab MakeGameMaster();
