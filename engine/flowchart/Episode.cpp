/*
 * Gives steps their script words and answers lookups on a parsed episode. Blocks are found through
 * the name index, variables by scanning the declarations, and neither lookup changes the episode.
 */
#include "engine/flowchart/Episode.h"

namespace Engine {

const char* StepWord(StepKind kind) {
  switch (kind) {
    case StepKind::Say: return "say";
    case StepKind::Wait: return "wait";
    case StepKind::If: return "if";
    case StepKind::ElseIf: return "elseif";
    case StepKind::Else: return "else";
    case StepKind::End: return "end";
    case StepKind::Set: return "set";
    case StepKind::GetPref: return "getpref";
    case StepKind::SetPref: return "setpref";
    case StepKind::Call: return "call";
    case StepKind::Jump: return "jump";
    case StepKind::Stop: return "stop";
    case StepKind::MusicPlay: return "music play";
    case StepKind::MusicStop: return "music stop";
    case StepKind::PortraitShow: return "portrait show";
    case StepKind::PortraitHide: return "portrait hide";
    case StepKind::PortraitDim: return "portrait dim";
    case StepKind::PortraitUndim: return "portrait undim";
    case StepKind::PortraitMove: return "portrait move";
    case StepKind::StageShow: return "stage show";
    case StepKind::StageHide: return "stage hide";
    case StepKind::ViewMove: return "view move";
    case StepKind::ViewFade: return "view fade";
    case StepKind::FadeScreen: return "fade";
    case StepKind::Invoke: return "invoke";
    case StepKind::Enter: return "enter";
    case StepKind::LoadScene: return "loadscene";
    case StepKind::SayInput: return "sayinput";
  }
  // Every enumerator returns above, so only a value cast from outside the enum gets here.
  return "?";
}

// Trusts blockIndex to agree with blocks: the stored position is returned without a range check.
int Episode::FindBlock(const std::string& name) const {
  auto it = blockIndex.find(name);
  return it == blockIndex.end() ? -1 : it->second;
}

const VariableDecl* Episode::FindVariable(const std::string& name) const {
  // The first declaration wins if a name occurs twice. The pointer refers into the vector, so it
  // lasts only while variables is unchanged.
  for (const VariableDecl& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

size_t Episode::StepCount() const {
  size_t n = 0;
  for (const Block& b : blocks) n += b.steps.size();
  return n;
}

}  // namespace Engine
