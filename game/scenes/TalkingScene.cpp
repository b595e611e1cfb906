/*
 * Lays out the talking scene as a tree of objects and hands the dialogue manager what it works
 * with. The manager is created early, on the stage, and its fields are filled one after another as
 * the say panel, the answer stack, the heart effect and the scene services come into being.
 * Nothing is spoken or animated here; the builder only places objects and sets fields. The canvas
 * children are added from the background forward, ending with the reaction.
 */
#include "game/scenes/TalkingScene.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/infra/BaseController.h"
#include "game/infra/UITransition.h"
#include "game/room/Talking.h"
#include "game/scenes/LanguageFollower.h"
#include "game/scenes/RoomScene.h"
#include "game/scenes/SceneParts.h"
#include "game/shared/Music.h"
#include "game/shared/sfxManager.h"
#include "game/story/StoryStaging.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color WallTop = Color::Hex(0x5a2a5e);
constexpr Color WallBottom = Color::Hex(0xc9708f);
// As the story stages' say box.
constexpr Color PanelFace = Color::Hex(0x2a0e40, 0.92f);
constexpr Color PanelRim = Color::Hex(0xffb3cf);
constexpr Color StoryInk = Color::Hex(0xfff4f8);
constexpr Color NameInk = Color::Hex(0xffc1d9);
constexpr Color ChoiceFace = Color::Hex(0xff4f8b);
// The say panel and the answer buttons take their boxes, rims and offsets from these two sizes, so
// a change here moves the dependent sums below with it.
constexpr Vec2 PanelSize{1000, 380};
constexpr Vec2 ChoiceSize{900, 120};
// Her feet, from the canvas centre, and her size: her face stands clear above the say panel.
constexpr float FeetY = -1180;
constexpr float FigureScale = 1.7f;
// As the room's energy.
constexpr int MaxEnergy = 5;

// Gives back a function that dresses an empty object as one answer. The dialogue manager keeps it
// as its template, so nothing is built until an answer is needed.
Engine::Prefab MakeChoiceButton() {
  return [](Object& root) {
    root.rect().sizeDelta = ChoiceSize;
    // The stack that holds the answers arranges them by preferred size, so the button states its
    // own.
    auto& element = root.AddComponent<Engine::LayoutElement>();
    element.preferredHeight = ChoiceSize.y;
    element.preferredWidth = ChoiceSize.x;
    // Added before the button so that it lies behind it. At 908 by 128 against the button's 900 by
    // 120, it shows as an edge of 4 units all round.
    AddShape(root, "Rim", Shape::Capsule, PanelRim, Centre, ChoiceSize + Vec2{8, 8}, {0, 0});
    Engine::Button& button =
        AddButton(root, "Button", "", 42, ChoiceFace, Centre, ChoiceSize, {0, 0}, "", nullptr, Shape::Capsule);
    (void)button;
    root.AddComponent<ChoiceButton>();
  };
}

// The like / dislike heart beside her face.
CustomParticle& BuildReaction(Object& canvas) {
  // One parent holds the whole heart, the two halves and the sparkles, so moving or scaling it
  // carries them together. The halves sit 60 units left and right of the middle.
  Object& reaction = Place(canvas, "Reaction", Centre, {400, 400}, {260, 420});
  Object& love = Place(reaction, "Love", Centre, {400, 400}, {0, 0});
  AddHeart(love, "Heart", Color::Hex(0xff4f8b), 380, {0, 0});
  Object& left = Place(reaction, "HeartLeft", Centre, {200, 400}, {-60, 0});
  AddHeart(left, "Half", Color::Hex(0x8a3fb0), 220, {0, 0});
  Object& right = Place(reaction, "HeartRight", Centre, {200, 400}, {60, 0});
  AddHeart(right, "Half", Color::Hex(0x8a3fb0), 220, {0, 0});
  // Sparkles around the heart: a few for a liked answer, a shower for a much liked one. They sit
  // in the reaction, so they go when it shrinks away.
  auto sparkles = [&](const char* name, float rate, float size) {
    Engine::ParticleEmitter& emitter = Place(reaction, name, Centre, {10, 10}, {0, 0}).AddComponent<Engine::ParticleEmitter>();
    emitter.color = Color::Hex(0xffd1e3);
    // Rate times lifetime gives the number alive at once: 25 a second for 0.8 seconds is about 20
    // sparkles, 90 a second about 72.
    emitter.emissionRate = rate;
    emitter.lifetime = 0.8f;
    emitter.startSize = size;
    emitter.endSize = 6;
    emitter.minSpeed = 300;
    emitter.maxSpeed = 700;
    emitter.gravity = {0, -300};
    return &emitter;
  };
  CustomParticle& particle = reaction.AddComponent<CustomParticle>();
  particle.loveParticle1 = sparkles("LikeSparkles", 25, 36);
  particle.loveParticle2 = sparkles("StrongLikeSparkles", 90, 56);
  particle.Love = &love;
  particle.heartLeft = &left;
  particle.heartRight = &right;
  // The halves start inactive so that the broken heart is not seen before a dislike.
  left.SetActive(false);
  right.SetActive(false);
  return particle;
}

}  // namespace

void BuildTalkingScene(Engine::Scene& scene) {
  Engine::Runtime& runtime = scene.runtime();
  Object& root = runtime.CreateObject("TalkingScene");
  BaseController& controller = root.AddComponent<BaseController>();
  controller.sceneName = "TalkingScene";
  controller.music = Music::Type::Room;
  root.AddComponent<LanguageFollower>();
  runtime.Instantiate(MakeSfxManager(), nullptr, "sfxManager");

  Object& canvas = Engine::Canvas::Create(runtime, "Canvas").gameObject();
  AddRoomBackground(runtime, canvas, WallTop, WallBottom);

  // A stage of no size has its origin at her feet, so the scale grows the figure upward from
  // there: a point 100 units above her feet lands 170 units above them on the canvas.
  Object& stage = Place(canvas, "Stage", Centre, {0, 0}, {0, FeetY});
  stage.rect().localScale = {FigureScale, FigureScale, 1};
  Object& talk = stage.CreateChild("Talk");
  // The three components share one object, and the dialogue manager reaches the other two through
  // the pointers set here.
  TalkingManager& manager = talk.AddComponent<TalkingManager>();
  ConversationReader& reader = talk.AddComponent<ConversationReader>();
  DialogueManager& dialogue = talk.AddComponent<DialogueManager>();
  dialogue.manager = &manager;
  dialogue.thisConversation = &reader;
  dialogue.maxEnergy = MaxEnergy;

  // Half the height plus 60 puts the panel's centre 250 units above the bottom edge, which keeps a
  // margin of 60 below it.
  Object& panel = Place(canvas, "SayPanel", Bottom, PanelSize, {0, PanelSize.y / 2 + 60});
  AddShape(panel, "Rim", Shape::Rect, PanelRim, Centre, PanelSize + Vec2{8, 8}, {0, 0});
  Engine::Image& face = AddFill(panel, "DialogBg", PanelFace, Centre, PanelSize, {0, 0});
  // The panel face takes no taps, so it does not block what lies behind it.
  face.raycastTarget = false;
  Engine::Label& name = AddText(panel, "NameText", "", 50, NameInk, Top, {900, 70}, {0, -55});
  name.bold = true;
  name.alignment = Engine::TextAnchor::MiddleLeft;
  Engine::Label& line = AddText(panel, "StoryText", "", 44, StoryInk, Top, {900, 250}, {0, -225});
  line.alignment = Engine::TextAnchor::UpperLeft;
  line.wrap = true;
  dialogue.DialoguePanel = &panel;
  dialogue.nameText = &name;
  dialogue.dialogueText = &line;

  // Room for three answers: three buttons of 120 and two gaps of 28 make 416 of the 440 units.
  // Fewer answers gather at the lower end.
  Object& choices = Place(canvas, "Choices", Bottom, {ChoiceSize.x, 3 * ChoiceSize.y + 80}, {0, 330});
  Engine::AddStack(choices, 28, {}, false).childAlignment = Engine::TextAnchor::LowerCenter;
  dialogue.choiceContainer = &choices;
  dialogue.choiceButtonTemplate = MakeChoiceButton();

  dialogue.loveParameter = &BuildReaction(canvas);

  UITransition& fader = AddSceneServices(runtime, controller);
  dialogue.transition = &fader;
}
