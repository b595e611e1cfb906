#pragma once
#include "engine/core/Scene.h"

// "RoomScene": the girls of the room one at a time on the room's background, the costume shop
// beside the shown girl, and the selection view of every girl.
//
// Object paths: "Canvas/Background", "Canvas/GirlSelected/Stage/Roster/<n>.<id>" (the figures),
// "Canvas/GirlSelected/CharacterSelect/{Previous,Next,Name}", "Canvas/GirlSelected/Stage/Lock/Text",
// "Canvas/GirlSelected/Actions/{CostumeButton,ChatButton,TalkButton,GirlsButton}",
// "Canvas/GirlSelected/CostumePanel/{Tabs/<Kind>,CloseButton,Costumes/<id>Costumes/...}",
// "Canvas/GirlSelected/CostumePanel/Description/{BuyButton,UseButton}", "Canvas/TopBar/{BackButton,...}",
// "Canvas/GirlSelection/Grid/<id>Button".
void BuildRoomScene(Engine::Scene& scene);
