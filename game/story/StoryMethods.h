#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/flowchart/MethodRegistry.h"

// The methods of the game's components that episodes may `invoke`, one registry for the run.
// Subsystems add theirs in StoryMethods.cpp as they are built.
const Engine::MethodRegistry& StoryMethods();

// The objects every story scene holds that episodes may name, with their components.
std::map<std::string, std::set<std::string>> StorySceneObjects();
