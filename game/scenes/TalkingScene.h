#pragma once
#include "engine/core/Scene.h"

// "TalkingScene": the girl of "Character_Selected" in her worn costume on her room's background,
// her lines typed in a say panel under her name, the answers above it, and the love meter's heart.
//
// Object paths: "Canvas/Background", "Canvas/Stage/Talk" (TalkingManager, ConversationReader,
// DialogueManager; the girl's figure "<n>.<id>" under it), "Canvas/SayPanel/{NameText,StoryText}",
// "Canvas/Choices/Choice<i>/Answer<i>" (the answers' buttons), "Canvas/Reaction".
void BuildTalkingScene(Engine::Scene& scene);
