// SwoonixChattingSystem: script files, history, replay, restore, reset and restart.
#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/chat/ChatKeys.h"
#include "game/chat/ChatStepAnchor.h"
#include "game/chat/SwoonixChattingItem.h"
#include "game/chat/SwoonixChattingSystem.h"
#include "game/chat/SwoonixVoiceChat.h"
#include "game/shared/Language.h"

// ---------------------------------------------------------------------------------------------
// Script files.

bool SwoonixChattingSystem::SearchEpisode(const std::string& episodeSelected, bool reset) {
  const ChatEpisode* episode = chatData.SearchEpisode(episodeSelected);
  if (!episode) {
    // Nothing changes: the position, the history and the episode bookkeeping stay as they are.
    Engine::Log::Warn("SearchEpisode: no episode {} for {} in {}/{}", Engine::Log::Quote(episodeSelected), characterID,
                      chattingDataPath, multiLangSelected);
    return false;
  }
  ReadString(*episode);
  if (reset) {
    Engine::Prefs& prefs = runtime().prefs();
    prefs.SetInt(ChatKeys::EpisodeBeginning(characterID), static_cast<int>(historyConversation.size()));
    conversationStepNum = 0;
    prefs.SetInt(ChatKeys::StepNumber(characterID), 0);
    SaveStepFingerprint();
  }
  return true;
}

void SwoonixChattingSystem::ReadString(const ChatEpisode& chatDataTarget) {
  runtime().prefs().SetString(ChatKeys::EpisodeSelected(characterID), chatDataTarget.name);
  conversationText = chatDataTarget.conversationText;
  fixedConversationStep = chatDataTarget.fixedConversationStep;
  SwoonixChatLibrary::RegisterLabels(optionChattings, chatDataTarget);
  jumpChain_.clear();
  jumpCycleReported_ = false;
  const auto& files = chatData.chatData();
  currentEpisodeIndex_ = -1;
  for (size_t i = 0; i < files.size(); ++i) {
    if (&files[i] == &chatDataTarget) currentEpisodeIndex_ = static_cast<int>(i);
  }
}

const ChatEpisode* SwoonixChattingSystem::currentEpisode() const {
  const auto& files = chatData.chatData();
  if (currentEpisodeIndex_ < 0 || currentEpisodeIndex_ >= static_cast<int>(files.size())) return nullptr;
  return &files[static_cast<size_t>(currentEpisodeIndex_)];
}

// ---------------------------------------------------------------------------------------------
// History.

void SwoonixChattingSystem::LoadHistoryData() {
  if (test) return;
  Engine::Prefs& prefs = runtime().prefs();
  historyConversation.clear();
  // The stored count is trusted only as far as entries exist: a damaged or edited store may say
  // anything. Entries are read from 0 until one is missing (or the count is reached); a count that
  // disagrees is repaired to what was found.
  const int stored = historyconversationAmount;
  const int wanted = stored >= 0 ? std::min(stored, Engine::Limits::MaxHistoryEntries) : Engine::Limits::MaxHistoryEntries;
  // One key buffer for every entry: only the number at its end changes.
  std::string key = ChatKeys::HistoryEntry(characterID, 0);
  const size_t prefix = key.size() - 1;
  int tooLong = 0;
  historyConversation.reserve(static_cast<size_t>(wanted));
  for (int i = 0; i < wanted; ++i) {
    key.resize(prefix);
    key += std::to_string(i);
    const std::string* entry = prefs.FindString(key);
    if (!entry) {
      // An entry of another type is there but unreadable: it counts, as an empty line.
      if (!prefs.HasKey(key)) break;
      historyConversation.emplace_back();
      continue;
    }
    // Kept (the count stays true) but never laid out: no script line is this long.
    if (entry->size() > Engine::Limits::MaxMessageBytes) {
      ++tooLong;
      historyConversation.emplace_back();
      continue;
    }
    historyConversation.push_back(*entry);
  }
  const int found = static_cast<int>(historyConversation.size());
  if (tooLong > 0) {
    Engine::Log::Warn("{}: {} history entries longer than {} bytes are not shown", characterID, tooLong,
                      Engine::Limits::MaxMessageBytes);
  }
  if (found != stored) {
    Engine::Log::Warn("{}: the stored history count {} disagrees with the {} entries found; repaired to {}",
                      characterID, stored, found, found);
    historyconversationAmount = historyconversationAmountTemp = found;
    prefs.SetInt(ChatKeys::HistoryAmount(characterID), found);
  }
  // The episode beginning lies within the history.
  const int beginning = prefs.GetInt(ChatKeys::EpisodeBeginning(characterID), 0);
  if (beginning < 0 || beginning > found) {
    int repaired = std::clamp(beginning, 0, found);
    Engine::Log::Warn("{}: the stored episode beginning {} lies outside the {} history entries; repaired to {}",
                      characterID, beginning, found, repaired);
    prefs.SetInt(ChatKeys::EpisodeBeginning(characterID), repaired);
  }
}

void SwoonixChattingSystem::SaveHistoryData() {
  if (test) return;
  Engine::Prefs& prefs = runtime().prefs();
  int count = static_cast<int>(historyConversation.size());
  // Entries are only ever appended (or cut back, their keys deleted), so the newest is the only
  // one not stored yet: saving costs the same at entry 10 and at entry 10,000.
  if (count > 0) {
    prefs.SetString(ChatKeys::HistoryEntry(characterID, count - 1), historyConversation.back());
  }
  historyconversationAmountTemp = count;
  prefs.SetInt(ChatKeys::HistoryAmount(characterID), count);
}

void SwoonixChattingSystem::SetHistoryData(const std::string& historyTarget) {
  historyConversation.push_back(historyTarget);
  historyconversationAmount = static_cast<int>(historyConversation.size());
  SaveHistoryData();
}

void SwoonixChattingSystem::SaveStepFingerprint() {
  if (test) return;
  Engine::Prefs& prefs = runtime().prefs();
  const std::string key = ChatKeys::StepFingerprint(characterID);
  int anchor = ChatStepAnchor::AnchorStep(conversationStepNum, lastCommandNextEpisode == 1);
  if (anchor < 0 || !currentEpisode()) {
    prefs.DeleteKey(key);
    return;
  }
  prefs.SetString(key, ChatStepAnchor::Of(fixedConversationStep, anchor, multiLangSelected).ToString());
}

void SwoonixChattingSystem::ReanchorStoredPosition() {
  if (test) return;
  Engine::Prefs& prefs = runtime().prefs();
  const ChatEpisode* episode = currentEpisode();
  const std::string* stored = prefs.FindString(ChatKeys::StepFingerprint(characterID));
  // A save from before fingerprints, or a file that is missing today: the number is all there is.
  if (!stored || !episode) return;
  std::optional<ChatStepAnchor::Fingerprint> fingerprint = ChatStepAnchor::Fingerprint::Parse(*stored);
  if (!fingerprint) {
    Engine::Log::Warn("{}: the stored step fingerprint {} is not one; the position {} is kept", characterID,
                      Engine::Log::Quote(*stored), conversationStepNum);
    return;
  }
  // The other language's file has the same steps under other texts: the number holds there.
  if (fingerprint->language != multiLangSelected) return;
  const int size = static_cast<int>(historyConversation.size());
  const int beginning = std::clamp(prefs.GetInt(ChatKeys::EpisodeBeginning(characterID), 0), 0, size);
  std::span<const std::string> played(historyConversation.data() + beginning, static_cast<size_t>(size - beginning));
  ChatStepAnchor::Result r =
      ChatStepAnchor::Reanchor(fixedConversationStep, conversationStepNum, lastCommandNextEpisode == 1, *fingerprint,
                               played);
  if (r.outcome == ChatStepAnchor::Outcome::Kept) return;
  const int from = conversationStepNum;
  switch (r.outcome) {
    case ChatStepAnchor::Outcome::Moved:
      Engine::Log::Warn("{}: the script changed under the save; its step {} is now step {} ({}), resumed there",
                        characterID, ChatStepAnchor::AnchorStep(from, lastCommandNextEpisode == 1), r.anchorStep,
                        episode->Where(r.anchorStep));
      break;
    case ChatStepAnchor::Outcome::Earlier:
      Engine::Log::Warn("{}: the script changed under the save; its step at position {} is gone, resumed after the "
                        "last line still there ({})",
                        characterID, from, episode->Where(r.anchorStep));
      break;
    default:
      Engine::Log::Warn("{}: the script changed under the save; nothing of position {} is left, resumed at the start "
                        "of {}",
                        characterID, from, episode->name);
      break;
  }
  conversationStepNum = r.position;
  lastCommandNextEpisode = r.nextEpisodePending ? 1 : 0;
  prefs.SetInt(ChatKeys::StepNumber(characterID), conversationStepNum);
  prefs.SetInt(ChatKeys::LastCommandNextEpisode(characterID), lastCommandNextEpisode);
  SaveStepFingerprint();
}

void SwoonixChattingSystem::ReanchorMissingEpisode(const std::string& missing) {
  if (test || missing.empty() || chatData.chatData().empty()) return;
  Engine::Prefs& prefs = runtime().prefs();
  // Only a save made in this language on a file this language had: a file that one language
  // lacks today must not move a save made in the other.
  const std::string* stored = prefs.FindString(ChatKeys::StepFingerprint(characterID));
  std::optional<ChatStepAnchor::Fingerprint> fingerprint;
  if (stored) fingerprint = ChatStepAnchor::Fingerprint::Parse(*stored);
  if (!fingerprint || fingerprint->language != multiLangSelected) return;
  const int size = static_cast<int>(historyConversation.size());
  const int beginning = std::clamp(prefs.GetInt(ChatKeys::EpisodeBeginning(characterID), 0), 0, size);
  std::span<const std::string> played(historyConversation.data() + beginning, static_cast<size_t>(size - beginning));
  const auto& files = chatData.chatData();
  ChatStepAnchor::Found found = ChatStepAnchor::FindInFiles(files, played);
  const ChatEpisode& episode = files[static_cast<size_t>(std::max(found.file, 0))];
  ReadString(episode);
  conversationStepNum = found.file >= 0 ? found.step + 1 : 0;
  if (found.file >= 0) {
    Engine::Log::Warn("{}: the save's episode {} is gone from the script; resumed after the last line still there ({})",
                      characterID, Engine::Log::Quote(missing), episode.Where(found.step));
  } else {
    Engine::Log::Warn("{}: the save's episode {} is gone from the script and no other has its lines; resumed at the "
                      "start of {}",
                      characterID, Engine::Log::Quote(missing), Engine::Log::Quote(episode.name));
  }
  lastCommandNextEpisode = 0;
  prefs.SetInt(ChatKeys::StepNumber(characterID), conversationStepNum);
  prefs.SetInt(ChatKeys::LastCommandNextEpisode(characterID), 0);
  SaveStepFingerprint();
}

int SwoonixChattingSystem::CheckIndexOfConversationStepHistory(const std::string& target) const {
  auto it = std::find(historyConversation.begin(), historyConversation.end(), target);
  return it == historyConversation.end() ? 0 : static_cast<int>(it - historyConversation.begin());
}

void SwoonixChattingSystem::SetupChattingItemHistory() {
  // The screen is rebuilt from the history, however often the panel is shown.
  SetChattingItemToPool(-1);
  Engine::Prefs& prefs = runtime().prefs();
  const int size = static_cast<int>(historyConversation.size());
  int beginning = std::clamp(prefs.GetInt(ChatKeys::EpisodeBeginning(characterID), 0), 0, size);
  int start = 0;
  if (beginning - HistoryWindow > 0) {
    start = beginning - HistoryWindow;
    prefs.SetInt(ChatKeys::LimitDeduct(characterID), start);
  }
  // Lines that are not bubbles are said once, with a count, not once per line.
  replayUnknown_ = 0;
  replayFirstUnknown_ = -1;
  for (int i = start; i < size; ++i) {
    PlayChatting(historyConversation[static_cast<size_t>(i)], true, i);
    // The chat opens at its newest message: the older bubbles are parked as they come, so that
    // a long history needs no more items than the newest ones.
    AdmitSlots(true);
  }
  if (replayUnknown_ > 0) {
    Engine::Log::Warn("{}: {} history entries are not bubbles and are not shown (the first: entry {}, {})",
                      characterID, replayUnknown_, replayFirstUnknown_,
                      Engine::Log::Quote(historyConversation[static_cast<size_t>(replayFirstUnknown_)]));
  }
  spawnHistoryIndex_ = -1;
  // Before the panel's first start (the hub shows it, then it starts) the value is not read yet:
  // writing it then would lose a pending episode change.
  if (started()) prefs.SetInt(ChatKeys::LastCommandNextEpisode(characterID), lastCommandNextEpisode);
  ScrollToBottom();
}

void SwoonixChattingSystem::CheckChattingHistory(bool) {
  // A file not yet begun is started by the hub or by a tap.
  if (conversationStepNum == 0 && lastCommandNextEpisode != 1) return;
  // A "setnextepisode" does not advance the position: it is the step itself that is pending.
  // The position was clamped when read, so the subtraction cannot overflow.
  int index = lastCommandNextEpisode == 1 ? conversationStepNum : conversationStepNum - 1;
  if (index < 0 || index >= static_cast<int>(fixedConversationStep.size())) {
    Engine::Log::Warn("Check history command not found : step {} is outside {}", index, Where(index));
    SetStateToWait();
    return;
  }
  ChatStep step =
      SwoonixChatScript::ReadStep(fixedConversationStep[static_cast<size_t>(index)], index, characterID, Where(index));
  switch (step.command) {
    case ChatCommand::SetCooldown:
      CommandCooldown(step, true);
      break;
    case ChatCommand::SetNextEpisode:
      CommandNextEpisode(step);
      break;
    case ChatCommand::SpawnChatBtn:
      // Pressed already (its line is the newest of the history) but quit before the next step: a
      // paid reply is not offered, nor charged, again.
      if (!historyConversation.empty() && historyConversation.back() == ChatStepAnchor::ReplyLine(step.sentence)) {
        StartAndContinueChatting();
        break;
      }
      ClearChoiceList();
      CommandSpawnChatButton(step, false);
      break;
    case ChatCommand::SpawnChat:
      // The replay shows that message already: sending it again would show it twice.
      StartAndContinueChatting();
      break;
    case ChatCommand::SpawnChoice:
      ClearChoiceList();
      if (choiceContainer) choiceContainer->SetActive(true);
      CommandSpawnChoice(step);
      break;
    default:
      Engine::Log::Info("Check history command not found : {}", step.rawWord);
      SetStateToWait();
      break;
  }
}

void SwoonixChattingSystem::ResetStory() {
  CancelLiveStep();
  Engine::Prefs& prefs = runtime().prefs();
  conversationStepNum = 0;
  prefs.SetInt(ChatKeys::StepNumber(characterID), 0);

  int size = static_cast<int>(historyConversation.size());
  int beginning = std::clamp(prefs.GetInt(ChatKeys::EpisodeBeginning(characterID), 0), 0, size);
  int deduct = prefs.GetInt(ChatKeys::LimitDeduct(characterID), 0);
  // A deduction left from before a restart may exceed the beginning: keep within [0, beginning].
  int keep = std::clamp(deduct > 0 ? beginning - deduct : beginning, 0, beginning);
  historyconversationAmountTemp = keep;
  prefs.SetInt(ChatKeys::HistoryAmount(characterID), beginning);

  int stored = std::max(historyconversationAmount, size);
  historyConversation.resize(static_cast<size_t>(beginning));
  for (int i = beginning; i < stored; ++i) prefs.DeleteKey(ChatKeys::HistoryEntry(characterID, i));
  historyconversationAmount = beginning;
  prefs.SetInt(ChatKeys::EndConversationData(characterID), 0);
  SaveStepFingerprint();

  ClearChoiceList();
  // The earlier episodes' items stay: those showing an entry before the beginning.
  int onScreen = 0;
  while (onScreen < static_cast<int>(chattingItemTemp.size())) {
    int entry = SlotEntry(static_cast<size_t>(onScreen));
    if (entry < 0 || entry >= beginning) break;
    ++onScreen;
  }
  SetChattingItemToPool(onScreen);
  CheckEndConversation();
  StartAndContinueChatting();
}

void SwoonixChattingSystem::RestartStory() {
  CancelLiveStep();
  Engine::Prefs& prefs = runtime().prefs();
  prefs.SetString(ChatKeys::FirstLanguage(characterID), Language::Current(prefs));
  conversationStepNum = 0;
  prefs.SetInt(ChatKeys::StepNumber(characterID), 0);
  historyconversationAmountTemp = 0;
  prefs.SetInt(ChatKeys::HistoryAmount(characterID), 0);

  int stored = std::max(historyconversationAmount, static_cast<int>(historyConversation.size()));
  historyConversation.clear();
  fixedConversationStep = {};
  prefs.SetString(ChatKeys::EpisodeSelected(characterID), "");
  for (int i = 0; i < stored; ++i) prefs.DeleteKey(ChatKeys::HistoryEntry(characterID, i));
  historyconversationAmount = 0;

  prefs.SetInt(ChatKeys::EndConversationData(characterID), 0);
  prefs.SetInt(ChatKeys::EpisodeBeginning(characterID), 0);
  // The deduction belonged to the old history.
  prefs.DeleteKey(ChatKeys::LimitDeduct(characterID));
  lastCommandNextEpisode = 0;
  prefs.SetInt(ChatKeys::LastCommandNextEpisode(characterID), 0);
  SaveStepFingerprint();

  ClearChoiceList();
  SetChattingItemToPool(0);
  CheckEndConversation();
  if (!chatData.chatData().empty()) SearchEpisode(chatData.chatData().front().name, false);
  StartAndContinueChatting();
}

void SwoonixChattingSystem::SetChattingItemToPool(int reset) {
  if (reset < 0) {
    for (const auto& ref : chattingItemTemp) {
      if (SwoonixChattingItem* item = ref.Get()) item->BackToPoolContainer();
    }
    chattingItemTemp.clear();
    TruncateParking(0);
    listVoiceChat.clear();
    ReturnTypingBubble();
    return;
  }
  for (size_t i = static_cast<size_t>(reset); i < chattingItemTemp.size(); ++i) {
    if (SwoonixChattingItem* item = chattingItemTemp[i].Get()) item->BackToPoolContainer();
  }
  if (static_cast<size_t>(reset) < chattingItemTemp.size()) chattingItemTemp.resize(static_cast<size_t>(reset));
  TruncateParking(reset);
  // Voice notes that went back to the pool are no longer this panel's.
  std::erase_if(listVoiceChat,
                [](const Engine::Ref<SwoonixVoiceChat>& voice) { return !voice || !voice->gameObject().activeSelf(); });
}
