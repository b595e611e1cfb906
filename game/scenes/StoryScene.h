#pragma once
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

// A story scene, built from "Story/<scene>/episode.txt" and its layout record (object names in
// quotes): the root "GameController" with the episode's controller; the canvas "Canvas" holding "World" (the
// camera moves and zooms it) with "Background" and "Figures" (a child per character
// on stage), the say dialog's tap catcher "SayClickArea", the box "SayPanel" ("NameText",
// "StoryText", "ContinueMark"), the "MenuButton" back to the main menu and the camera's
// "ScreenFader"; the objects "Flowchart" (with VariableManager), "SayDialog", "Stage",
// "StoryCamera", "StoryMusic"; the canvas "MenuOverFade" above the scene fader with a second
// "MenuButton" shown while a fade runs (StoryMenu); and the scene services. Lines show in
// "LangPref"'s language.
void BuildStoryScene(Engine::Scene& scene, const std::string& name);

// Registers every story scene the content holds (a folder "Story/<name>" with an episode and
// a layout, named by IsStorySceneName and not a built-in scene). Returns how many.
int RegisterStoryScenes(Engine::Runtime& runtime);
