#pragma once
#include "engine/core/Scene.h"

// The episode map "selectEpisode" (object names in quotes), built from "Story/EpisodeMap.json":
// the root "SelectEpisode" carries the SelectEpisodeController; the canvas "Canvas" holds
// "Background", "TopBar" with "BackButton", "Title" and the key pill "KeyButton" (its balance
// "KeyBalance" and "+" "KeyPlus" open the key shop), the start call "StartLabel" (its
// language from "MultiLangSelectEpisode"), and "Worlds" with one group "World<w>" per
// world: a card "Card" with its title "Title", and "Entries" with one "Entry<e>" each (a
// WorldItem): "Name", the play button "Play<w+1>" (image), "Restart<w+1>" and
// "Unlock<w+1>". World groups are the only children of "Worlds": the map's layout numbers
// the episodes.
void BuildSelectEpisode(Engine::Scene& scene);
