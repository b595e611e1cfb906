#pragma once
#include <string>
#include <vector>

// The look of a room character: names of skins of the shared skeleton, one per layer. An empty
// name means the layer shows nothing.

enum class CostumeType { outfit = 0, hair = 1, accessories = 2, jacket = 3, shoes = 4, hat = 5, earrings = 6, glasses = 7 };
inline constexpr int CostumeTypeCount = 8;

// The key word of a kind in preference keys: "Outfit", "Hair", "Accessories", ...
const char* CostumeKeyWord(CostumeType type);
// A stored or authored kind number; out of range is logged (with `where`) and read as outfit.
CostumeType CostumeTypeFromInt(int value, const std::string& where);

struct BaseSkin {
  std::string baseSkin, eyelidsSkin, eyesSkin, blushSkin;
  template <class V> void Fields(V& v) {
    v("baseSkin", baseSkin);
    v("eyelidsSkin", eyelidsSkin);
    v("eyesSkin", eyesSkin);
    v("blushSkin", blushSkin);
  }
};

struct Outfit {
  std::string JacketSkin, clothesSkin, pantsSkin, shocksSkin, shoesSkin;
  template <class V> void Fields(V& v) {
    v("JacketSkin", JacketSkin);
    v("clothesSkin", clothesSkin);
    v("pantsSkin", pantsSkin);
    v("shocksSkin", shocksSkin);
    v("shoesSkin", shoesSkin);
  }
};

struct Hair {
  std::string hairSkin;
  template <class V> void Fields(V& v) { v("hairSkin", hairSkin); }
};

struct Accessories {
  std::string accessoriesSkin, hatSkin, earringsSkin, glassesSkin;
  template <class V> void Fields(V& v) {
    v("accessoriesSkin", accessoriesSkin);
    v("hatSkin", hatSkin);
    v("earringsSkin", earringsSkin);
    v("glassesSkin", glassesSkin);
  }
};

struct Model {
  BaseSkin defaultBody;
  Hair hair;
  Outfit outfit;
  Accessories accessories;
  template <class V> void Fields(V& v) {
    v("defaultBody", defaultBody);
    v("hair", hair);
    v("outfit", outfit);
    v("accessories", accessories);
  }
};

struct Expression {
  std::string mouthExpression, eyesExpression;
  template <class V> void Fields(V& v) {
    v("mouthExpression", mouthExpression);
    v("eyesExpression", eyesExpression);
  }
};

struct ListAnimation {
  std::vector<std::string> animCombo;
  template <class V> void Fields(V& v) { v("animCombo", animCombo); }
};

struct ComboAnimations {
  std::vector<ListAnimation> animationData;
  std::vector<std::string> comboSentence;
  template <class V> void Fields(V& v) {
    v("animationData", animationData);
    v("comboSentence", comboSentence);
  }
};

struct FlirtDialogue {
  std::vector<std::string> checkPointDialogue, checkPointDialogueEN, winDialogue, winDialogueEN, loseDialogue,
      loseDialogueEN;
  template <class V> void Fields(V& v) {
    v("checkPointDialogue", checkPointDialogue);
    v("checkPointDialogueEN", checkPointDialogueEN);
    v("winDialogue", winDialogue);
    v("winDialogueEN", winDialogueEN);
    v("loseDialogue", loseDialogue);
    v("loseDialogueEN", loseDialogueEN);
  }
};

// The record "Room/Characters/<id>/Costume/Bikini/BikinCostume": item names for the log lines of
// the flirt stages.
struct FlirtCostume {
  std::string bikini, pants, jacket, accessories;
  template <class V> void Fields(V& v) {
    v("bikini", bikini);
    v("pants", pants);
    v("jacket", jacket);
    v("accessories", accessories);
  }
};
