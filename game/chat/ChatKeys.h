/*
 * Builds the names under which the chat app's values are stored: fixed ones as constants, and ones
 * per character, or per character and item, by formatting an id into a pattern. The functions hold
 * no state and touch no preferences; a caller gets a fresh string and does the reading or writing
 * itself. The patterns are the stored names letter for letter, so a changed separator, capital or
 * odd spelling leaves values saved earlier out of reach under the new name.
 */
#pragma once
#include <fmt/format.h>

#include <string>
#include <string_view>

// The preference keys of the chat app, built by plain concatenation as they are stored.
struct ChatKeys {
  // Not a whole key but a part of four: HistoryEntry, HistoryAmount, StepNumber and
  // StepFingerprint build it in, so a change here moves all of them at once. HistoryEntry("Aira",
  // 3) gives "AiraHistory_Conversation_Data_3", with no separator after the id.
  static constexpr std::string_view HistoryName = "History_Conversation_Data";
  // From here down to GirlsCharacterSelectedMatched the names hold no id: one value for the whole
  // app, not one per character.
  static constexpr std::string_view Tutorial1 = "Swoonix_Tutorial1";
  static constexpr std::string_view Tutorial2 = "Swoonix_Tutorial2";
  static constexpr std::string_view MessageNewInfo = "Message_New_Info";
  static constexpr std::string_view ShowListChatting = "ShowListChatting";
  static constexpr std::string_view FirstChatting = "Swoonix_First_Chatting";
  static constexpr std::string_view Match3GirlsSelected = "Match3_Girls_Selected";
  static constexpr std::string_view PlotSceneTarget = "Swoonix_Plot_Scene_Target";
  static constexpr std::string_view CostumeSelectionNextScene = "Tovan_Costume_Selection_NextScene";
  static constexpr std::string_view CostumeSelectionScene = "Tovan_Costume_Selection_Scene";
  static constexpr std::string_view GirlsCharacterSelected = "GirlsCharacter_Selected";
  static constexpr std::string_view GirlsCharacterSelectedMatched = "GirlsCharacter_Selected_Matched";

  // id + "History_Conversation_Data" + "_" + i.
  static std::string HistoryEntry(std::string_view id, int i) { return fmt::format("{}{}_{}", id, HistoryName, i); }
  // id + "Temp_Amount_" + "History_Conversation_Data".
  static std::string HistoryAmount(std::string_view id) { return fmt::format("{}Temp_Amount_{}", id, HistoryName); }
  // "StepNumber_" + "History_Conversation_Data" + "_" + id.
  static std::string StepNumber(std::string_view id) { return fmt::format("StepNumber_{}_{}", HistoryName, id); }
  // "StepFingerprint_" + "History_Conversation_Data" + "_" + id: what the position stands on, so
  // that a save finds its step again after the script was edited (ChatStepAnchor).
  static std::string StepFingerprint(std::string_view id) {
    return fmt::format("StepFingerprint_{}_{}", HistoryName, id);
  }
  static std::string EpisodeBeginning(std::string_view id) {
    return fmt::format("EpisodeBeginningConversationStepNum_{}", id);
  }
  // Ends in the whole EpisodeBeginning key, so the two are told apart only by comparing full
  // names, not by searching for a part.
  static std::string LimitDeduct(std::string_view id) {
    return fmt::format("LimitDeductEpisodeBeginningConversationStepNum_{}", id);
  }
  static std::string LastCommandNextEpisode(std::string_view id) {
    return fmt::format("lastCommandNextEpisode_{}", id);
  }
  static std::string EpisodeSelected(std::string_view id) { return fmt::format("{}_Swoonix_Episode_Selected", id); }
  // The id follows "Data" with no underscore, unlike most keys here: "Aira" gives
  // "Chatting_EndConversation_DataAira".
  static std::string EndConversationData(std::string_view id) {
    return fmt::format("Chatting_EndConversation_Data{}", id);
  }
  static std::string EndConversationState(std::string_view id) {
    return fmt::format("Chatting_EndConversation_State{}", id);
  }
  // Method and key share the spelling "massage"; the one in the string is what a saved value is
  // found by.
  static std::string EndConversationMassage(std::string_view id) {
    return fmt::format("Chatting_EndConversation_massage{}", id);
  }
  static std::string FirstLanguage(std::string_view id) { return fmt::format("First_Chat_Character_Language_{}", id); }
  static std::string SkipIdentity(std::string_view id) { return fmt::format("Swoonix_Skip_Identity_{}", id); }
  static std::string SkipPrice(std::string_view id) { return fmt::format("Swoonix_Skip_Price_{}", id); }
  static std::string NotificationSentence(std::string_view id) {
    return fmt::format("Swoonix_Notification_Sentence_{}", id);
  }
  static std::string NotificationSended(std::string_view id) {
    return fmt::format("{}_Swoonix_Notification_Sended", id);
  }
  static std::string StoryBlock(std::string_view id) { return fmt::format("{}_SwoonixStory_Block", id); }
  static std::string FinishStoryKey(std::string_view id) { return fmt::format("{}_SwoonixFinishStory_key", id); }
  static std::string AutoStart(std::string_view id) { return fmt::format("{}_Swoonix_AutoStart", id); }
  static std::string NewMessage(std::string_view id) { return fmt::format("{}_New_Message", id); }
  // id + "_Album_" + picture name: the chat's ownership of a picture.
  static std::string ChatAlbum(std::string_view id, std::string_view picture) {
    return fmt::format("{}_Album_{}", id, picture);
  }
  // id + "_Voice_" + clip name: the chat's ownership of a voice note.
  static std::string ChatVoice(std::string_view id, std::string_view clip) {
    // "_Voice_" here against "_Album_" in ChatAlbum keeps a clip and a picture of the same name
    // from sharing one ownership value.
    return fmt::format("{}_Voice_{}", id, clip);
  }
  static std::string ButtonSortingOrder(std::string_view id) {
    return fmt::format("Swoonix_Button_SortingOrder{}", id);
  }
  static std::string ButtonLastSentence(std::string_view id) {
    return fmt::format("Swoonix_Button_LastSentence_{}", id);
  }
  static std::string CharacterCooldown(std::string_view id) { return fmt::format("CharacterChatting_Cooldown_{}", id); }
};
