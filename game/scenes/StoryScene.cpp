#include "game/scenes/StoryScene.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/flowchart/Flowchart.h"
#include "engine/flowchart/SayDialog.h"
#include "engine/flowchart/Stage.h"
#include "engine/flowchart/StoryCamera.h"
#include "engine/flowchart/StoryMusic.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/scenes/InfraPrefabs.h"
#include "game/scenes/AdControllers.h"
#include "game/infra/UITransition.h"
#include "game/infra/VariableManager.h"
#include "game/scenes/SceneParts.h"
#include "game/shared/Language.h"
#include "game/story/ClueDialogs.h"
#include "game/story/GameController.h"
#include "game/story/StoryBackdrop.h"
#include "game/story/StoryProp.h"
#include "game/story/StoryKeys.h"
#include "game/story/StoryLayout.h"
#include "game/story/StoryMenu.h"
#include "game/story/StoryMethods.h"
#include "game/story/PlayRigAnim.h"
#include "game/scenes/StoryPhone.h"
#include "game/scenes/StoryPortraitArt.h"
#include "game/story/StoryStaging.h"
#include "game/room/RigTemplates.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/UiSkeletonView.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using Engine::Color;
using Engine::Object;
using Engine::Vec2;
using namespace SceneParts;

constexpr Color PanelFace = Color::Hex(0x2a0e40, 0.92f);
constexpr Color PanelRim = Color::Hex(0xffb3cf);
constexpr Color StoryInk = Color::Hex(0xfff4f8);
constexpr Color MenuFace = Color::Hex(0x4a1d5e);
// The world is larger than the screen so that a zoomed or moved view still has a background.
constexpr Vec2 WorldSize{1800, 2800};
constexpr Vec2 PanelSize{1000, 380};

// The story's phone hides the say box by fading its "DialogBg": the rim, the name and the line go
// with it, so a box put away never lingers as an empty frame with a faint "...".
class SayBoxFollowsBackground : public Engine::Component {
 public:
  Engine::Image* background = nullptr;
  Engine::CanvasGroup* group = nullptr;
  void LateUpdate() override {
    if (background && group) group->alpha = background->color.a > 0 ? 1.f : 0.f;
  }
};

Color ColorOr(const std::string& text, Color fallback) {
  Color c;
  return ParseColor(text, c) ? c : fallback;
}

// A prop of a background under `parent` (the place, or its group in front of the figures).
void AddProp(Engine::Runtime& runtime, Object& parent, const StoryPropRecord& p, size_t index) {
  auto sprite = OptionalSprite(runtime, p.image);
  auto motion = ParseStoryPropMotion(p.motion);
  if (!sprite || !motion) return;
  Vec2 at{std::clamp(p.x, -5000.f, 5000.f), std::clamp(p.y, -5000.f, 5000.f)};
  Object& o = Place(parent, "Prop" + std::to_string(index + 1), Centre,
                    {static_cast<float>(sprite->width), static_cast<float>(sprite->height)}, at);
  o.rect().pivot = {0.5f, std::clamp(p.pivotY, 0.f, 1.f)};
  Engine::Image& image = o.AddComponent<Engine::Image>();
  image.sprite = sprite;
  image.raycastTarget = false;
  StoryProp& prop = o.AddComponent<StoryProp>();
  prop.motion = *motion;
  prop.rest = at;
  prop.scale = std::clamp(p.scale, 0.05f, 8.f);
  prop.period = std::clamp(p.period, 0.1f, Engine::Limits::MaxStoryPropPeriodSeconds);
  prop.delay = std::clamp(p.delay, 0.f, Engine::Limits::MaxStoryPropPeriodSeconds);
  prop.amount = std::clamp(p.amount, -Engine::Limits::MaxStoryPropAmount, Engine::Limits::MaxStoryPropAmount);
  prop.image = &image;
  prop.Pose(0);
}

// The backgrounds, each with its props behind the figures; the props in front of them go under
// `foreground`, which the caller puts over the figures.
void BuildBackground(Engine::Runtime& runtime, Object& world, Object& foreground, const StoryLayout& layout) {
  Object& bg = Place(world, "Background", Centre, WorldSize, {0, 0});
  StoryBackdrop& backdrop = runtime.CreateObject("Backdrop").AddComponent<StoryBackdrop>();
  for (size_t i = 0; i < layout.backgrounds.size() && i < 16; ++i) {
    const StoryBackgroundRecord& b = layout.backgrounds[i];
    auto sprite = OptionalSprite(runtime, b.image);
    if (!sprite) continue;
    Object& place = Place(bg, b.name, Centre, WorldSize, {0, 0});
    Engine::Image& image = place.AddComponent<Engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    StoryBackdrop::Entry entry{b.name, &image, nullptr, nullptr};
    bool first = backdrop.backgrounds.empty();
    if (!b.props.empty()) {
      entry.group = &place.AddComponent<Engine::CanvasGroup>();
      Object* front = nullptr;
      size_t count = std::min(b.props.size(), Engine::Limits::MaxStoryPropsPerBackground);
      for (size_t k = 0; k < count; ++k) {
        if (b.props[k].front && !front) {
          front = &Place(foreground, b.name, Centre, WorldSize, {0, 0});
          entry.front = &front->AddComponent<Engine::CanvasGroup>();
          front->SetActive(first);
        }
        AddProp(runtime, b.props[k].front ? *front : place, b.props[k], k);
      }
    }
    backdrop.backgrounds.push_back(entry);
    place.SetActive(first);
  }
  if (!backdrop.backgrounds.empty()) return;
  auto sprite = layout.background.empty() ? nullptr : OptionalSprite(runtime, layout.background);
  if (sprite) {
    Engine::Image& image = bg.AddComponent<Engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = false;
    return;
  }
  AddGradient(bg, "Sky", ColorOr(layout.backgroundTop, Color::Hex(0x8fc9ec)),
              ColorOr(layout.backgroundBottom, Color::Hex(0xf7dcb0)));
}

void BuildSayDialog(Engine::Runtime& runtime, Object& canvas, Engine::SayDialog& dialog) {
  // Behind the box: a tap anywhere on the screen goes on.
  Object& catcher = canvas.CreateChild("SayClickArea");
  catcher.rect().Stretch();
  Engine::Image& hit = catcher.AddComponent<Engine::Image>();
  hit.color = Color::Clear();
  catcher.AddComponent<Engine::SayClickArea>().dialog = &dialog;
  catcher.SetActive(false);

  Object& panel = Place(canvas, "SayPanel", Bottom, PanelSize, {0, PanelSize.y / 2 + 40});
  AddShape(panel, "Rim", Shape::Rect, PanelRim, Centre, PanelSize + Vec2{8, 8}, {0, 0});
  Engine::Image& face = AddFill(panel, "DialogBg", PanelFace, Centre, PanelSize, {0, 0});
  face.gameObject().AddComponent<Engine::SayClickArea>().dialog = &dialog;
  Engine::Label& name = AddText(panel, "NameText", "", 48, Color::White(), Top, {900, 70}, {0, -55});
  name.bold = true;
  name.alignment = Engine::TextAnchor::MiddleLeft;
  Engine::Label& story = AddText(panel, "StoryText", "", 44, StoryInk, Top, {900, 250}, {0, -225});
  story.alignment = Engine::TextAnchor::UpperLeft;
  story.wrap = true;
  Object& mark = Place(panel, "ContinueMark", BottomLeft, {40, 40}, {PanelSize.x - 50, 40});
  AddGem(mark, "Gem", PanelRim, 34, {0, 0});
  mark.SetActive(false);
  SayBoxFollowsBackground& follow = panel.AddComponent<SayBoxFollowsBackground>();
  follow.background = &face;
  follow.group = &panel.AddComponent<Engine::CanvasGroup>();
  panel.SetActive(false);
  (void)runtime;

  dialog.panel = &panel;
  dialog.nameText = &name;
  dialog.storyText = &story;
  dialog.continueMark = &mark;
  dialog.clickArea = &catcher;
}

// Each character with a rig gets a figure "<name>Figure" (a canvas skeleton with its PlayRigAnim)
// that the hijack manager puts in place of her portrait; every character gets the zoom commands
// "<name>Zoom" and "<name>ZoomReset".
void BuildFigures(Engine::Runtime& runtime, Object& stageRoot, Object& stageObject, Engine::Stage& stage,
                  const StoryLayout& layout) {
  StageHijackManager& hijack = stageObject.AddComponent<StageHijackManager>();
  hijack.stage = &stage;
  for (const StoryCharacterRecord& c : layout.characters) {
    Object& zoomIn = runtime.CreateObject(c.name + "Zoom");
    CharacterZoom& zoom = zoomIn.AddComponent<CharacterZoom>();
    zoom.stage = &stage;
    zoom.character = c.name;
    zoom.scaleCharacterUI = {1.25f, 1.25f, 1};
    zoom.enableMove = true;
    // Down as it grows: the face stays on screen and the feet go behind the say box.
    zoom.moveCharacterUI = {0, -280, 0};
    CharacterZoom& reset = runtime.CreateObject(c.name + "ZoomReset").AddComponent<CharacterZoom>();
    reset.stage = &stage;
    reset.character = c.name;
    reset.status = RotateZoomType::SetCharacterToDefault;

    const StoryRigRecord& r = c.rig;
    if (r.rigTemplate.empty()) continue;
    auto data = RigTemplates::Load(r.rigTemplate);
    if (!data) continue;
    // The figure stands in a holder of scale 1 that takes the portrait's place: zooms scale and
    // reset that holder, so the figure keeps its own scale under them.
    Object& stand = stageRoot.CreateChild(c.name + "Stand");
    stand.rect().sizeDelta = {0, 0};
    Object& figure = stand.CreateChild(c.FigureObject());
    figure.rect().sizeDelta = {0, 0};
    Engine::UiSkeletonView& view = figure.AddComponent<Engine::UiSkeletonView>();
    view.setSkeletonDataAsset(data);
    view.raycastTarget = false;
    PlayRigAnim& anim = figure.AddComponent<PlayRigAnim>();
    anim.id = r.id;
    anim.characterName = c.name;
    anim.baseSkin = r.baseSkin;
    anim.eyeSkin = r.eyeSkin;
    anim.browSkin = r.browSkin;
    anim.hairSkin = r.hairSkin;
    anim.outfitSkin = r.outfitSkin;
    anim.pantsSkin = r.pantsSkin;
    anim.jacketSkin = r.jacketSkin;
    anim.shoeSkin = r.shoeSkin;
    anim.blushSkin = r.blushSkin;
    anim.lipstickSkin = r.lipstickSkin;
    anim.makeupSkin = r.makeupSkin;
    // A jacket she was dressed in in the room is worn here too.
    if (const std::string* jacket = runtime.prefs().FindString(c.name + "-Outfit-Jacket"); jacket && !jacket->empty())
      anim.jacketSkin = *jacket;
    anim.animationName = r.animationName;
    anim.idleAnimationName = r.idleAnimationName;
    anim.browName = r.browName;
    anim.eyeName = r.eyeName;
    anim.mouthName = r.mouthName;
    anim.loop = r.loop;
    anim.blinkAnimationName = r.blinkAnimationName;
    anim.startBlinkAnimation = !r.blinkAnimationName.empty();
    anim.onEnter = true;
    anim.waitUntilFinished = false;
    float scale = r.scale > 0 && r.scale <= 4 ? r.scale : 1;
    anim.scaleX = anim.scaleY = scale;
    anim.scaleZ = 1;
    // The rig's root is at the feet: it stands on the bottom of the portrait's rect, while the
    // figure's object sits at the rect's centre as a portrait's parts do (so zooms move it alike).
    if (Engine::Skeleton* skeleton = view.skeleton()) skeleton->y = -stage.portraitSize.y / 2 / scale;

    WorldspaceCharacter& record = hijack.worldspaceCharacters.emplace_back();
    record.plotCharacter = c.name;
    record.worldSpaceCharacter = &stand;
    // Hidden until her portrait is first shown: the hijack manager then shows the figure.
    record.hidden = true;
    figure.SetActive(false);
    Engine::Ref<Engine::UiSkeletonView> figureView = &view;
    Color dim = stage.dimColor;
    record.displayCharacterEvent.Connect([figureView](WorldspaceCharacter&) {
      if (figureView) figureView->gameObject().SetActive(true);
    });
    record.hideCharacterEvent.Connect([figureView](WorldspaceCharacter&) {
      if (figureView) figureView->gameObject().SetActive(false);
    });
    // The stage tints the portrait holder's graphics the same way: a tint, not a second colour.
    record.dimCharacterEvent.Connect([figureView, dim](WorldspaceCharacter&) {
      if (figureView) figureView->SetTint(dim);
    });
    record.undimCharacterEvent.Connect([figureView](WorldspaceCharacter&) {
      if (figureView) figureView->SetTint(Color::White());
    });
  }
}

// The like / dislike reaction over the stage: a heart, or two halves of one.
void BuildReaction(Object& canvas) {
  Object& reaction = Place(canvas, "Reaction", Centre, {400, 400}, {0, 450});
  Object& love = Place(reaction, "Love", Centre, {400, 400}, {0, 0});
  AddHeart(love, "Heart", Color::Hex(0xff4f8b), 380, {0, 0});
  Object& left = Place(reaction, "HeartLeft", Centre, {200, 400}, {-60, 0});
  AddHeart(left, "Half", Color::Hex(0x8a3fb0), 220, {0, 0});
  Object& right = Place(reaction, "HeartRight", Centre, {200, 400}, {60, 0});
  AddHeart(right, "Half", Color::Hex(0x8a3fb0), 220, {0, 0});
  CustomParticle& particle = reaction.AddComponent<CustomParticle>();
  particle.Love = &love;
  particle.heartLeft = &left;
  particle.heartRight = &right;
  left.SetActive(false);
  right.SetActive(false);
}

// The scene is the episode being played; a replay with skip-intro starts at the block stored
// under "SkipIntroBlock", and each checkpoint block that starts is stored under "CurrBlockName".
void ApplySkipIntro(Engine::Prefs& prefs, const std::string& sceneName, const StoryLayout& layout,
                    Engine::Flowchart& flowchart) {
  prefs.SetString(StoryKeys::CurrentSceneName, sceneName);
  std::string resumeAt = prefs.GetString(StoryKeys::SkipIntroBlock, "");
  bool resume = prefs.GetInt(StoryKeys::SkipIntro, 0) == 1 && !resumeAt.empty() && flowchart.HasBlock(resumeAt);
  // A save from before an edit that renamed or removed the block: the episode plays from its start.
  if (prefs.GetInt(StoryKeys::SkipIntro, 0) == 1 && !resumeAt.empty() && !resume) {
    Engine::Log::Warn("{}: the stored resume block {} is not a block of this scene any more; it starts at its "
                      "start block",
                      sceneName, Engine::Log::Quote(resumeAt));
  }
  if (resume) flowchart.startBlock = resumeAt;
  else prefs.SetString(StoryKeys::CurrBlockName, "");
  std::vector<std::string> checkpoints = layout.checkpointBlocks;
  Engine::Prefs* store = &prefs;
  flowchart.onBlockStarted = [store, checkpoints](const std::string& block) {
    if (std::find(checkpoints.begin(), checkpoints.end(), block) != checkpoints.end())
      store->SetString(StoryKeys::CurrBlockName, block);
  };
}

}  // namespace

void BuildStoryScene(Engine::Scene& scene, const std::string& sceneName) {
  Engine::Runtime& runtime = scene.runtime();
  StoryContent content = LoadStoryContent(runtime.resources(), sceneName);
  for (const Engine::EpisodeDiagnostic& d : content.diagnostics) Engine::Log::Error("{}", d.ToString());
  const StoryLayout& layout = content.layout;

  // The episode scene's controller: the spend operations and adverts episodes invoke.
  Object& root = runtime.CreateObject("GameController");
  GameController& controller = root.AddComponent<GameController>();
  controller.sceneName = sceneName;
  // Every ten minutes of play an interstitial, unless the episode's adverts were bought away;
  // the advert controllers live on from the first scene that made them.
  EnsureAdControllers(runtime);
  root.AddComponent<MobileAdController>();

  Engine::Canvas& canvasComponent = Engine::Canvas::Create(runtime, "Canvas");
  Object& canvas = canvasComponent.gameObject();
  Object& world = Place(canvas, "World", Centre, WorldSize, {0, 0});
  Object& foreground = Place(world, "Foreground", Centre, WorldSize, {0, 0});
  BuildBackground(runtime, world, foreground, layout);
  Object& stageRoot = Place(world, "Figures", Centre, {1080, 1920}, {0, 0});
  // Tables and crowds in front of the figures.
  foreground.SetAsLastSibling();

  Object& stageObject = runtime.CreateObject("Stage");
  Engine::Stage& stage = stageObject.AddComponent<Engine::Stage>();
  stage.portraitRoot = &stageRoot;
  stage.dimNonSpeakers = true;
  for (const StoryPositionRecord& p : layout.positions) stage.positions[p.name] = {p.x, p.y};
  for (const StoryCharacterRecord& c : layout.characters) {
    Engine::StoryCharacter character;
    character.name = c.name;
    character.displayName = c.displayName.empty() ? c.name : c.displayName;
    character.nameColor = ColorOr(c.color, Color::White());
    character.portraits["default"] = nullptr;
    for (const StoryPortraitRecord& p : c.portraits)
      character.portraits[p.name] = p.image.empty() ? nullptr : OptionalSprite(runtime, p.image);
    stage.characters.push_back(std::move(character));
  }
  stageRoot.AddComponent<Engine::CanvasGroup>();
  BuildFigures(runtime, stageRoot, stageObject, stage, layout);
  std::vector<StoryCharacterRecord> looks = layout.characters;
  stage.drawPortrait = [looks](Object& look, const Engine::StoryCharacter& character, const std::string& portrait) {
    for (const StoryCharacterRecord& c : looks)
      if (c.name == character.name) DrawStoryPortrait(look, c, portrait);
  };

  Engine::Object& dialogObject = runtime.CreateObject("SayDialog");
  Engine::SayDialog& dialog = dialogObject.AddComponent<Engine::SayDialog>();
  dialog.writingSpeed = layout.writingSpeed >= 0 && layout.writingSpeed <= 1000 ? layout.writingSpeed : 45;
  BuildSayDialog(runtime, canvas, dialog);
  if (auto tick = runtime.resources().Exists("Audio/Story/Sfx/SayNext.ogg")
                      ? runtime.resources().LoadAudioClip("Audio/Story/Sfx/SayNext")
                      : nullptr) {
    Engine::AudioSource& voice = dialogObject.AddComponent<Engine::AudioSource>();
    Engine::Ref<Engine::AudioSource> voiceRef = &voice;
    dialog.onContinued = [voiceRef, tick] {
      if (voiceRef) voiceRef->PlayOneShot(tick, 0.6f);
    };
  }

  Engine::Button& menu = AddButton(canvas, "MenuButton", "Menu", 40, MenuFace, Top, {200, 90}, {-420, -80}, "",
                                   nullptr, Shape::Capsule);

  Object& fade = canvas.CreateChild("ScreenFader");
  fade.rect().Stretch();
  Engine::Image& fadeImage = fade.AddComponent<Engine::Image>();
  fadeImage.color = Color::Clear();
  fade.SetActive(false);

  Engine::StoryCamera& camera = runtime.CreateObject("StoryCamera").AddComponent<Engine::StoryCamera>();
  camera.world = &world;
  camera.fader = &fadeImage;
  for (const StoryViewRecord& v : layout.views) camera.views[v.name] = {{v.x, v.y}, v.zoom};
  std::string startView = !layout.startView.empty() ? layout.startView : layout.views.empty() ? "" : layout.views[0].name;
  camera.ApplyView(startView);

  StoryCameraSystem& cameraSystem = camera.gameObject().AddComponent<StoryCameraSystem>();
  cameraSystem.mainCamera = &camera;
  dialogObject.AddComponent<DialogCaller>().storyCameraSystem = &cameraSystem;
  runtime.CreateObject("Particles").AddComponent<ParticleStorySystem>();
  BuildReaction(canvas);

  Engine::StoryMusic& music = runtime.CreateObject("StoryMusic").AddComponent<Engine::StoryMusic>();
  for (const StoryMusicRecord& m : layout.music) music.tracks[m.name] = m.clip;

  Object& flowObject = runtime.CreateObject("Flowchart");
  Engine::Flowchart& flowchart = flowObject.AddComponent<Engine::Flowchart>();
  flowchart.episode = content.episode;
  // What an episode keeps (what was bought in it) is stored per scene.
  flowchart.keptScope = sceneName;
  flowchart.translation = content.TableFor(Language::Current(runtime.prefs()));
  flowchart.methods = &StoryMethods();
  flowchart.sayDialog = &dialog;
  flowchart.stage = &stage;
  flowchart.camera = &camera;
  flowchart.music = &music;
  flowObject.AddComponent<VariableManager>().flowchart = &flowchart;
  BuildStoryPhone(runtime, canvas, dialog, flowchart, sceneName);
  ApplySkipIntro(runtime.prefs(), sceneName, layout, flowchart);

  UITransition& fader = AddSceneServices(runtime, controller);
  // The same button once more above the fader, shown while a fade covers the screen.
  Engine::Canvas& overFade = Engine::Canvas::Create(runtime, "MenuOverFade", TransitionSortOrder + 1);
  Engine::Button& menuOverFade = AddButton(overFade.gameObject(), "MenuButton", "Menu", 40, MenuFace, Top, {200, 90},
                                           {-420, -80}, "", nullptr, Shape::Capsule);
  StoryMenu& storyMenu = menu.gameObject().AddComponent<StoryMenu>();
  storyMenu.button = &menu;
  storyMenu.overFade = &overFade.gameObject();
  storyMenu.overFadeButton = &menuOverFade;
  storyMenu.fader = &fader;
  storyMenu.flowchart = &flowchart;
  storyMenu.music = &music;
  Engine::Ref<UITransition> faderRef = &fader;
  Engine::Ref<StoryMenu> menuRef = &storyMenu;
  flowchart.onLoadScene = [faderRef, menuRef, sceneName](const std::string& target) {
    // On the way out to the menu the episode changes nothing.
    if (menuRef && menuRef->leaving()) return;
    if (faderRef) faderRef->FadeOut(target);
    else Engine::Log::Error("{}: no fader to change to '{}'", sceneName, target);
  };
  if (!content.loaded)
    AddText(canvas, "LoadError", "Cerita ini tidak dapat dimuat.", 52, Color::White(), Centre, {1000, 120}, {0, 200});
}

int RegisterStoryScenes(Engine::Runtime& runtime) {
  Engine::Resources& resources = runtime.resources();
  Engine::SceneRegistry& registry = runtime.scenes();
  int count = 0;
  if (!resources.Exists(StoryPaths::Root)) return 0;
  for (const std::string& name : resources.ListFolders(StoryPaths::Root)) {
    if (!IsStorySceneName(name)) {
      Engine::Log::Error("{}/{}: not a story scene name (letters, digits and '_'); skipped", StoryPaths::Root, name);
      continue;
    }
    if (registry.Has(name)) {
      Engine::Log::Error("{}/{}: a built-in scene has that name; skipped", StoryPaths::Root, name);
      continue;
    }
    if (!resources.Exists(StoryPaths::Episode(name)) || !resources.Exists(StoryPaths::Layout(name))) {
      Engine::Log::Error("{}/{}: needs episode.txt and layout.json; skipped", StoryPaths::Root, name);
      continue;
    }
    registry.Register(name, [name](Engine::Scene& scene) { BuildStoryScene(scene, name); });
    ++count;
  }
  return count;
}
