#pragma once
#include "engine/core/Object.h"
#include "game/economy/DialogController.h"

// Templates of the small dialogs, laid out with DialogLayout (object names in quotes):
// "Panel" with "Title", "Message" and the answer buttons "Ok", or "Yes" and "No".
Engine::Prefab MakeOkDialog();
Engine::Prefab MakeYesNoDialog();
Engine::Prefab MakeQuitGameDialog();
Engine::Prefab MakeRateDialog();
// An ok dialog with a big "Amount" label (RewardedVideoDialog::SetAmount).
Engine::Prefab MakeRewardedVideoDialog();
// The clue dialog's frame: an ok dialog whose "Message" shows the clue text.
Engine::Prefab MakeOpenClueDialog();
// A yes/no dialog asking to remove the episode's adverts.
Engine::Prefab MakeRemoveAdsDialog();

// Every dialog type the game opens, with the templates above and the three shops.
void RegisterDefaultDialogs(DialogController& controller);
