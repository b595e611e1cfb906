/*
 * Feeds rig files to the loader and checks the data it builds, the errors it reports with file,
 * line and column, and the warnings about unused parts. One intact figure is the base: the error
 * table edits a single spot of its text per case, parses the result and works out the expected
 * position from the edited text. Other tests build rigs from strings, to reach the count, depth
 * and size limits or to follow a weighted mesh from JSON to drawn vertices. A parse without a
 * Resources object has no image files to look up, so those rigs may name images that do not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/DrawList.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonInstance.h"
#include "tests/engine/skeleton/RigFixture.h"

using namespace Engine;

namespace {

// Bones and slots refer to each other by index in file order: the arm is bone 2, its parent the
// hip is bone 1, and the Arm slot names bone 2. Reordering the figure's bones would break these
// numbers.
TEST(SkeletonLoader, ReadsTheFigure) {
  auto data = RigTest::Figure();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name(), "figure");
  ASSERT_EQ(data->bones().size(), 3u);
  EXPECT_EQ(data->bones()[2].parent, 1);
  EXPECT_FLOAT_EQ(data->bones()[2].length, 100);
  EXPECT_EQ(data->findSlot("Arm")->bone, 2);
  ASSERT_TRUE(data->findSkin("Front/Coat/Long"));
  const Attachment* eye = data->defaultSkin()->findAttachment(data->findSlotIndex("Eye"), "eye");
  ASSERT_TRUE(eye);
  EXPECT_EQ(eye->type, AttachmentType::Mesh);
  // Checked before its width is read, because an attachment may carry no image.
  ASSERT_TRUE(eye->image);
  EXPECT_EQ(eye->image->width, 4);
  const Animation* wave = data->findAnimation("Arm/Wave");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->durationMicros(), 1'000'000);
  EXPECT_EQ(data->findAnimation("Eye/Squint")->timelines()[0].kind, TimelineKind::Deform);
  EXPECT_EQ(data->findAnimation("Eye/Squint")->timelines()[0].slotIndex, data->findSlotIndex("Eye"));
}

// One row of the error table: the first occurrence of from is replaced by to, and the parse must
// then fail at the text at with the given message.
struct BadRig {
  const char* what;
  std::string from, to;
  /// The reported position is where this text starts in the changed file.
  std::string at;
  // Matched directly after the position, so it must begin where the logged message begins but may
  // stop early, as the row for the unknown curve does.
  std::string message;
};

class SkeletonLoaderErrors : public ::testing::TestWithParam<BadRig> {};

TEST_P(SkeletonLoaderErrors, RefusesWithFileLineAndColumn) {
  const BadRig& c = GetParam();
  std::string text = RigTest::FigureText();
  // If the figure was edited and a row's text is gone, the test stops here. Otherwise it would go
  // on to parse an unchanged, valid rig.
  size_t from = text.find(c.from);
  ASSERT_NE(from, std::string::npos) << c.from;
  text.replace(from, c.from.size(), c.to);
  // The search starts a little before the edit because the reported spot can precede it: for the
  // second root, the error points at the brace two characters ahead of the replaced text. Starting
  // nearby also skips equal text far above. The check against 40 keeps the unsigned subtraction
  // from wrapping round to a huge offset.
  size_t at = text.find(c.at, from >= 40 ? from - 40 : 0);
  ASSERT_NE(at, std::string::npos) << c.at;
  // Taken from the edited text, since a replacement can change the columns that follow it.
  TextPosition p = PositionOfOffset(text, at);

  Resources resources(RigTest::Root());
  LogCapture log;
  // Resources is passed here so that the image rows can be judged against the files in the test
  // rig folder.
  EXPECT_FALSE(SkeletonLoader::Parse(text, "Rigs/figure.json", &resources)) << c.what;
  std::string expected = "Rigs/figure.json:" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": ";
  EXPECT_TRUE(log.Contains(expected + c.message)) << c.what << "\nexpected: " << expected << c.message
                                                  << "\nlog:\n" << log.text();
  // Besides the precise error, a closing line must say that the whole rig was refused.
  EXPECT_TRUE(log.Contains("Rigs/figure.json: rig refused")) << log.text();
}

// Some rows depend on arithmetic. The weights 0.5 and 0.4 of vertex 2, counted from 0, add up to
// 0.9 and not 1. Four vertices and two bones need 8 weights, and the short row gives 7. A deform
// of 3 numbers from offset 7 would reach 10 in a mesh of 8. The cycle needs no search of its own:
// a parent must come earlier in the list, so a loop of bones always breaks that rule somewhere.
INSTANTIATE_TEST_SUITE_P(
    Table, SkeletonLoaderErrors,
    ::testing::Values(
        BadRig{"foreign format", "\"swoonix-rig\"", "\"other\"", "\"other\"", "not a rig file"},
        BadRig{"future version", "\"version\": 1", "\"version\": 2", "2,", "unsupported rig version"},
        BadRig{"unknown parent", "\"parent\": \"hip\", \"length\"", "\"parent\": \"hop\", \"length\"", "\"hop\"",
               "no bone named \"hop\""},
        BadRig{"parent after child (a cycle)", "\"parent\": \"root\", \"y\": 100", "\"parent\": \"arm\", \"y\": 100",
               "\"arm\", \"y\"", "the parent \"arm\" must come before bone \"hip\""},
        BadRig{"second root", "\"name\": \"hip\", \"parent\": \"root\",", "\"name\": \"hip\",", "{ \"name\": \"hip\"",
               "bone \"hip\" needs a parent"},
        BadRig{"duplicate bone", "\"name\": \"arm\", \"parent\"", "\"name\": \"hip\", \"parent\"", "\"hip\", \"parent\": \"hip\"",
               "a second bone named \"hip\""},
        BadRig{"slot on a missing bone", "\"bone\": \"arm\"", "\"bone\": \"leg\"", "\"leg\"", "no bone named \"leg\""},
        BadRig{"skin names a missing slot", "\"Arm\": { \"arm\": { \"type\": \"region\", \"image\": \"arm.png\"",
               "\"Leg\": { \"arm\": { \"type\": \"region\", \"image\": \"arm.png\"", "{ \"arm\": { \"type\"",
               "skin \"default\" names a slot \"Leg\" that does not exist"},
        BadRig{"missing image", "\"arm.png\"", "\"leg.png\"", "\"leg.png\"", "image \"leg.png\" does not exist"},
        BadRig{"image outside the content", "\"arm.png\"", "\"../../../x.png\"", "\"../../../x.png\"",
               "image \"../../../x.png\" is not a path inside the content"},
        BadRig{"image not a png", "\"arm.png\"", "\"arm.bmp\"", "\"arm.bmp\"", "image \"arm.bmp\" is not a .png"},
        BadRig{"animation names a missing bone", "\"Arm/Wave\": {\n      \"bones\": { \"arm\"",
               "\"Arm/Wave\": {\n      \"bones\": { \"leg\"", "{ \"rotate\"",
               "animation \"Arm/Wave\" names a bone \"leg\" that does not exist"},
        BadRig{"animation names a missing slot", "\"slots\": { \"Eye\": { \"attachment\"",
               "\"slots\": { \"Lid\": { \"attachment\"", "{ \"attachment\"",
               "animation \"Eye/Blink\" names a slot \"Lid\" that does not exist"},
        BadRig{"keys out of order", "{ \"time\": 0, \"name\": null }", "{ \"time\": 0.5, \"name\": null }", "0.25",
               "keys must be in ascending time"},
        BadRig{"time beyond the limit", "{ \"time\": 0.25, \"name\"", "{ \"time\": 4000, \"name\"", "4000",
               "4000 is out of range (0 to 3600)"},
        BadRig{"size beyond the limit", "\"length\": 100", "\"length\": 1e300", "1e300", "1e+300 is out of range (0 to 100000)"},
        BadRig{"bad colour", "\"color\": \"ffffffff\" }", "\"color\": \"fff\" }", "\"fff\"",
               "expected a colour \"rrggbbaa\""},
        BadRig{"triangle index past the vertices", "\"triangles\": [0,1,2, 0,2,3]", "\"triangles\": [0,1,2, 0,2,9]",
               "9]", "a triangle index must name one of the 4 vertices"},
        BadRig{"uvs do not match the vertices", "\"uvs\": [0,0, 1,0, 1,1, 0,1]", "\"uvs\": [0,0, 1,0, 1,1]",
               "[0,0, 1,0, 1,1]", "a mesh needs one u,v pair per vertex"},
        BadRig{"weights that do not add up", "\"triangles\": [0,1,2, 0,2,3] }",
               "\"triangles\": [0,1,2, 0,2,3], \"bones\": [\"hip\", \"arm\"], \"weights\": [1,0, 1,0, 0.5,0.4, 0,1] }",
               "0.5,0.4", "the weights of vertex 2 add up to 0.9"},
        BadRig{"weights for an unknown bone", "\"triangles\": [0,1,2, 0,2,3] }",
               "\"triangles\": [0,1,2, 0,2,3], \"bones\": [\"hip\", \"elbow\"], \"weights\": [1,0, 1,0, 1,0, 1,0] }",
               "\"elbow\"", "a weighted mesh's bone must be a bone of the rig"},
        BadRig{"a weight short", "\"triangles\": [0,1,2, 0,2,3] }",
               "\"triangles\": [0,1,2, 0,2,3], \"bones\": [\"hip\", \"arm\"], \"weights\": [1,0, 1,0, 1,0, 1] }",
               "[1,0, 1,0, 1,0, 1]", "a weighted mesh needs one weight per vertex and bone (8 numbers, not 7)"},
        BadRig{"deform in a missing skin", "\"deform\": { \"default\"", "\"deform\": { \"nope\"", "{ \"Eye\": { \"eye\": [",
               "animation \"Eye/Squint\" deforms in a skin \"nope\" that does not exist"},
        BadRig{"deform past the mesh", "\"offset\": 1, \"vertices\": [-20", "\"offset\": 7, \"vertices\": [-20",
               "[-20, 0, -20]", "offset 7 and 3 numbers run past the mesh's 8 vertex numbers"},
        BadRig{"undeclared event", "\"name\": \"step\", \"int\": 2", "\"name\": \"jump\", \"int\": 2", "\"jump\"",
               "animation \"Arm/Wave\" raises an event \"jump\" that is not declared"},
        BadRig{"unknown curve", "\"curve\": \"stepped\"", "\"curve\": \"bouncy\"", "\"bouncy\"",
               "a curve is \"linear\", \"stepped\""},
        BadRig{"bezier handle outside 0..1", "[0.5, 0, 0.5, 1]", "[1.5, 0, 0.5, 1]", "1.5", "1.5 is out of range (0 to 1)"},
        BadRig{"control character in a name", "\"name\": \"figure\"", "\"name\": \"fig\\u0001ure\"", "\"fig",
               "a name must not contain control characters"},
        BadRig{"duplicate member", "\"height\": 300,", "\"height\": 300, \"height\": 1,", "1,\n  \"images\"",
               "syntax error: a second member named \"height\""},
        BadRig{"syntax error", "\"height\": 300,", "\"height\": 300", "\"images\"",
               "syntax error: a ',' or '}' was expected after a member"}),
    [](const ::testing::TestParamInfo<BadRig>& param) {
      // Test names may hold letters, digits and underscores, so the description is rewritten:
      // "parent after child (a cycle)" becomes parent_after_child__a_cycle_. Two descriptions that
      // differ in punctuation alone would collide, and the names must be unique.
      std::string name = param.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      // The cast in the loop above is needed because isalnum is undefined for negative values,
      // which a plain char can hold.
      return name;
    });

// An arm of two bones: the upper along x from (0, 100), the forearm from its x 50. The mesh's
// vertices are written in the upper bone's space; the middle one is held half by each bone.
TEST(SkeletonLoader, AWeightedMeshBendsWithItsBonesAndNeedsNoSlotOnThem) {
  // The weights are grouped by vertex, in the order of the bones list: the first vertex is 1 on
  // upper, the second 0.5 on each bone, the third 1 on fore. No slot sits on fore; the mesh alone
  // refers to it.
  std::string text = R"({"format": "swoonix-rig", "version": 1, "name": "arm", "height": 200, "images": "x",
    "bones": [{"name": "root"}, {"name": "upper", "parent": "root", "y": 100},
              {"name": "fore", "parent": "upper", "x": 50}],
    "slots": [{"name": "Arm", "bone": "upper", "attachment": "arm"}],
    "skins": {"default": {"Arm": {"arm": {"type": "mesh", "image": "arm.png",
      "vertices": [0,0, 50,0, 100,10], "uvs": [0,0, 0.5,0, 1,1], "triangles": [0,1,2],
      "bones": ["upper", "fore"], "weights": [1,0, 0.5,0.5, 0,1]}}}},
    "animations": {"Bend": {"bones": {"fore": {"rotate": [{"time": 0, "value": 90}]}}}}})";
  std::vector<RigDiagnostic> found;
  auto data = SkeletonLoader::Parse(text, "arm.json", nullptr, &found, true);
  ASSERT_TRUE(data);
  // Being named by a weighted mesh counts as use, so no diagnostic may mention the forearm bone.
  for (const RigDiagnostic& d : found) EXPECT_EQ(d.message.find("fore"), std::string::npos) << d.ToString();

  // Builds a new skeleton per call, so the bend cannot leak into the straight pose. The order is
  // fixed: the setup pose attaches the mesh, the rotation is set, the world transforms are
  // computed from it, and then drawing reads them. Vertex positions come back in drawing order.
  auto posed = [&](bool bend) {
    Skeleton skeleton(data);
    skeleton.setSlotsToSetupPose();
    if (bend) skeleton.findBone("fore")->rotation = 90;
    skeleton.updateWorldTransform();
    std::vector<DrawCommand> out;
    DrawSkeleton(skeleton, Affine2{}, Color::White(), out);
    std::vector<Vec2> at;
    for (const DrawCommand& c : out)
      for (const DrawVertex& v : c.vertices) at.push_back(v.position);
    return at;
  };
  std::vector<Vec2> straight = posed(false), bent = posed(true);
  // An ASSERT, since the checks below index the three vertices.
  ASSERT_EQ(bent.size(), 3u);
  // Unbent, the third vertex (100, 10) is only shifted by the upper bone's position (0, 100),
  // giving (100, 110).
  EXPECT_NEAR(straight[2].x, 100, 1e-3);
  EXPECT_NEAR(straight[2].y, 110, 1e-3);
  // The shoulder stays, the hand turns about the elbow: (50, 10) of the forearm is (40, 50)
  // from the shoulder; the vertex on the elbow, held by both, stays on it.
  EXPECT_NEAR(bent[0].x, 0, 1e-3);
  EXPECT_NEAR(bent[0].y, 100, 1e-3);
  // Both bones place this vertex at (50, 100), as it lies on the forearm's origin, so the
  // half-and-half blend does not move it.
  EXPECT_NEAR(bent[1].x, 50, 1e-3);
  EXPECT_NEAR(bent[1].y, 100, 1e-3);
  // Turning (50, 10) by 90 degrees gives (-10, 50). Adding the elbow at (50, 0) and the shoulder
  // at (0, 100) gives (40, 150).
  EXPECT_NEAR(bent[2].x, 40, 1e-3);
  EXPECT_NEAR(bent[2].y, 150, 1e-3);
}

TEST(SkeletonLoader, RefusesRigsBeyondTheCountLimits) {
  std::string bones = "{ \"name\": \"root\" }";
  // With the root this makes 257 bones, one over the limit. Each hangs directly from the root, so
  // nothing but the count is wrong.
  for (int i = 0; i < 256; ++i) bones += ", { \"name\": \"b" + std::to_string(i) + "\", \"parent\": \"root\" }";
  std::string text = "{ \"format\": \"swoonix-rig\", \"version\": 1, \"bones\": [" + bones + "] }";
  LogCapture log;
  EXPECT_FALSE(SkeletonLoader::Parse(text, "many.json"));
  // Column 51 is the opening bracket of the bones array: the error points at the list, not at the
  // bone that went over.
  EXPECT_TRUE(log.Contains("many.json:1:51: too many bones (257; at most 256)")) << log.text();

  log.Clear();
  // Column 66 still lies among the 100 opening brackets, so the parser gives up on the way down,
  // before it meets a closing one.
  EXPECT_FALSE(SkeletonLoader::Parse(std::string(100, '[') + std::string(100, ']'), "deep.json"));
  EXPECT_TRUE(log.Contains("deep.json:1:66: syntax error: values nested too deeply")) << log.text();

  // The content is nothing but spaces, yet the message is about size and not syntax, which shows
  // that the length is checked before any parsing.
  std::string huge(RigLimits::FileBytes + 1, ' ');
  log.Clear();
  EXPECT_FALSE(SkeletonLoader::Parse(huge, "huge.json"));
  EXPECT_TRUE(log.Contains("huge.json:1:1: the file is 8388609 bytes; a rig may have at most 8388608")) << log.text();
}

TEST(SkeletonLoader, DeformKeysStaySparse) {
  // A file of tiny deform keys on a large mesh must not grow into full vertex arrays per key.
  std::string verts, uvs, keys;
  // Places the vertices on a grid 50 wide, so vertex 123 is at (23, 2). The 2048 vertices make
  // 4096 numbers, the length a full array per key would have.
  for (int i = 0; i < 2048; ++i) {
    verts += (i ? "," : "") + std::to_string(i % 50) + "," + std::to_string(i / 50);
    uvs += i ? ",0,0" : "0,0";
  }
  // Key i is timed at i thousandths of a second, up to 3.999 s, which keeps the times ascending as
  // the loader demands.
  for (int i = 0; i < 4000; ++i) keys += (i ? "," : "") + std::string("{\"time\":") + std::to_string(i) + "e-3,\"vertices\":[1]}";
  std::string text = R"({"format":"swoonix-rig","version":1,"bones":[{"name":"root"}],
    "slots":[{"name":"S","bone":"root","attachment":"m"}],
    "skins":{"default":{"S":{"m":{"type":"mesh","image":"m.png","vertices":[)" + verts + R"(],"uvs":[)" + uvs +
                     R"(],"triangles":[0,1,2]}}}},
    "animations":{"A":{"deform":{"default":{"S":{"m":[)" + keys + "]}}}}}}";
  auto data = SkeletonLoader::Parse(text, "sparse.json");
  ASSERT_TRUE(data);
  const Timeline& t = data->findAnimation("A")->timelines()[0];
  // Stored in full, 4000 keys of 4096 numbers would come to over 16 million floats. At two per key
  // they come to 8000.
  ASSERT_EQ(t.deforms.size(), 4000u);
  EXPECT_EQ(t.deforms[0].size(), 2u);  // the offset and one number
}

TEST(SkeletonLoader, DiagnosticsNameUnusedParts) {
  std::string text = RigTest::FigureText();
  // Replaces exactly the 12 characters up to and including the space after the brace, so "step"
  // stays as the second event. No line break is added, which leaves the line numbers below
  // unchanged.
  text.replace(text.find("\"events\": { \"step\""), 12, "\"events\": { \"unheard\": {}, ");
  text.replace(text.find("{ \"name\": \"Eye\", \"bone\""), 0, "{ \"name\": \"Spare\", \"bone\": \"hip\" },\n    ");
  std::vector<RigDiagnostic> found;
  auto data = SkeletonLoader::Parse(text, "figure.json", nullptr, &found, true);
  // Unused parts are warnings, so the rig must still load.
  ASSERT_TRUE(data);
  std::string all;
  for (auto& d : found) all += d.ToString() + "\n";
  EXPECT_NE(all.find("figure.json:15:5: warning: slot \"Spare\" has no attachment in any skin"), std::string::npos) << all;
  EXPECT_NE(all.find("warning: event \"unheard\" is never raised"), std::string::npos) << all;
  // Exactly two, so the unedited parts of the figure draw no warning of their own.
  EXPECT_EQ(found.size(), 2u) << all;
}

}  // namespace
