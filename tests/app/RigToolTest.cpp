// The rig tools through the real executable: a posed figure drawn offscreen, and the checker.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>

#include "engine/resources/FileText.h"
#include "tests/app/AppProcess.h"
#include "tests/app/ScreenCheck.h"

namespace {

bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

const std::filesystem::path Figure = std::filesystem::path(SWOONIX_TEST_DATA) / "rigs/Rigs/figure.json";
const Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255};

// `rig show` fits the figure's bounds (rig units, y up) into 90 % of a 200 x 400 picture.
struct Fit {
  float x0, y0, x1, y1;
  SDL_Point At(float x, float y) const {
    float scale = std::min(180 / (x1 - x0), 360 / (y1 - y0));
    return {static_cast<int>(100 + (x - (x0 + x1) / 2) * scale), static_cast<int>(200 - (y - (y0 + y1) / 2) * scale)};
  }
};

TEST(RigTool, ShowDrawsThePoseWhereTheBonesPutIt) {
  ScratchDir dir;
  struct Case {
    const char* anim;
    const char* time;
    Fit fit;
    // Rig points and the part expected there: the arm bone sits 150 up; its 100-long arm hangs
    // down under Arm/Down and points up at the end of Arm/Wave; the eye mesh is at 170..190.
    std::vector<std::pair<SDL_FPoint, Rgb>> probes;
  };
  for (const Case& c :
       {Case{"Arm/Down", "0.25", {-20, 0, 20, 200}, {{{0, 100}, Green}, {{0, 60}, Green}, {{15, 100}, Red}, {{0, 180}, Blue}}},
        Case{"Arm/Wave", "1", {-20, 0, 20, 250}, {{{0, 240}, Green}, {{0, 160}, Green}, {{0, 100}, Red}, {{0, 180}, Blue}}}}) {
    std::filesystem::path out = dir.path() / (std::string(c.anim).substr(4) + ".png");
    AppRun run = RunApp({"rig", "show", Figure.string(), "--anim", c.anim, "--time", c.time, "--size", "200x400",
                         "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Png png(out);
    ASSERT_TRUE(png.ok());
    for (const auto& [p, colour] : c.probes) {
      SDL_Point at = c.fit.At(p.x, p.y);
      EXPECT_EQ(png.At(at.x, at.y), colour) << c.anim << " at rig (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST(RigTool, ShowComposesSkinsInOrder) {
  ScratchDir dir;
  const Rgb Yellow{255, 255, 0};
  auto out = dir.path() / "coat.png";
  // The long coat (80 wide) layered over the short one: the body is yellow to its wider edge.
  AppRun run = RunApp({"rig", "show", Figure.string(), "--skin", "Front/Coat,Front/Coat/Long", "--size", "200x400",
                       "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Png png(out);
  ASSERT_TRUE(png.ok());
  // Bounds: the coat 80 x 220 centred on the hip (y -10..210) and the arm to x 100.
  Fit fit{-40, -10, 100, 210};
  SDL_Point edge = fit.At(-35, 100);
  EXPECT_EQ(png.At(edge.x, edge.y), Yellow);
  EXPECT_EQ(RunApp({"rig", "show", Figure.string(), "--skin", "Front/Nope", "--out", out.string()}).exitCode, 1);
}

TEST(RigTool, SheetDrawsEachAnimationAtItsStartMiddleAndEnd) {
  ScratchDir dir;
  auto out = dir.path() / "arms.png";
  AppRun run = RunApp({"rig", "sheet", Figure.string(), "--anim", "Arm/", "--cell", "100x200", "--columns", "2",
                       "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "row 1: Arm/Wave Arm/Hold\nrow 2: Arm/Ease Arm/Down\n")) << run.out;
  Png png(out);
  ASSERT_TRUE(png.ok());
  ASSERT_EQ(png.width(), 600);
  ASSERT_EQ(png.height(), 400);
  // Arm/Wave turns the arm from level (its start, the first cell) to straight up (its end, the
  // third), half way in the middle: only the raised arm reaches the cells' top third.
  auto top = [](int cell) { return SDL_Rect{cell * 100, 0, 100, 60}; };
  EXPECT_EQ(png.Count(top(0), Green), 0);
  EXPECT_GT(png.Count(top(2), Green), 20);
  EXPECT_GT(png.Count(SDL_Rect{100, 0, 100, 200}, Green), 20) << "the middle frame draws the arm too";
  EXPECT_EQ(RunApp({"rig", "sheet", Figure.string(), "--anim", "Leg/", "--out", out.string()}).exitCode, 1);
  EXPECT_EQ(RunApp({"rig", "sheet", Figure.string(), "--cell", "5x5", "--out", out.string()}).exitCode, 2);
}

TEST(RigTool, CheckReportsFileLineAndColumnAndExitsOneOnErrors) {
  ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(SWOONIX_TEST_DATA) / "rigs", dir.path(),
                        std::filesystem::copy_options::recursive);
  auto rig = dir.path() / "Rigs/figure.json";
  std::string text = Engine::ReadFileText(rig).value();
  text.replace(text.find("\"arm.png\""), 9, "\"leg.png\"");
  text.replace(text.find("\"rotate\": [ { \"time\": 0, \"value\": -90 }"), 0, "\"spin\": [], ");
  std::ofstream(rig) << text;
  std::ofstream(dir.path() / "Rigs/notes.json") << "{\"not\": \"a rig\"}";

  AppRun run = RunApp({"rig", "check", dir.path().string()});
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "Rigs/figure.json:20:52: image \"leg.png\" does not exist")) << run.out;
  EXPECT_TRUE(Has(run.out, "a bone timeline is \"rotate\", \"translate\" or \"scale\"")) << run.out;
  EXPECT_FALSE(Has(run.out, "notes.json")) << run.out;

  EXPECT_TRUE(Has(run.out, "rig check: 1 file(s), ")) << run.out;
  AppRun good = RunApp({"rig", "check", Figure.string()});
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_TRUE(Has(good.out, "rig check: 1 file(s), 0 error(s)")) << good.out;
  EXPECT_EQ(RunApp({"rig", "check", "/no/such/rig.json"}).exitCode, 2);
  EXPECT_EQ(RunApp({"rig"}).exitCode, 2);
}

// A rig whose one region shows a `side` x `side` image of `colour`, turned by 10 degrees.
void WriteTurnedSquareRig(const std::filesystem::path& root, int side, Rgb colour) {
  std::filesystem::create_directories(root / "Rigs/images");
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(image, nullptr);
  SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                                           static_cast<Uint8>(colour.b), 255));
  ASSERT_EQ(IMG_SavePNG(image, (root / "Rigs/images/square.png").string().c_str()), 0);
  SDL_FreeSurface(image);
  std::ofstream(root / "Rigs/square.json")
      << R"({"format": "swoonix-rig", "version": 1, "name": "square", "height": 100, "images": "Rigs/images",
  "bones": [{"name": "root"}], "slots": [{"name": "S", "bone": "root", "attachment": "a"}],
  "skins": {"default": {"S": {"a": {"type": "region", "image": "square.png", "rotation": 10, "width": )"
      << side << R"(, "height": )" << side << "}}}}}";
}

TEST(RigTool, ATextureAtTheImageLimitDrawsTurnedAtTheLargestOutput) {
  // Every image side `rig check` passes (4096) also draws turned, here at the largest picture;
  // one pixel more is refused by the check.
  struct Case {
    int side;
    int checkExit;
  };
  for (const Case& c : {Case{4096, 0}, Case{4097, 1}}) {
    ScratchDir dir;
    WriteTurnedSquareRig(dir.path(), c.side, Green);
    auto rig = dir.path() / "Rigs/square.json";
    AppRun check = RunApp({"rig", "check", rig.string()});
    EXPECT_EQ(check.exitCode, c.checkExit) << c.side << ": " << check.out << check.err;
    if (c.checkExit != 0) {
      EXPECT_TRUE(Has(check.out, "square.png")) << check.out;
      continue;
    }
    for (const char* size : {"1024x1024", "4096x4096"}) {
      auto out = dir.path() / "square.png";
      AppRun show = RunApp({"rig", "show", rig.string(), "--size", size, "--out", out.string()});
      ASSERT_EQ(show.exitCode, 0) << size << ": " << show.err;
      Png png(out);
      ASSERT_TRUE(png.ok());
      EXPECT_EQ(png.At(png.width() / 2, png.height() / 2), Green) << size;
      EXPECT_EQ(png.At(png.width() / 2, png.height() / 3), Green) << size;
    }
  }
}

TEST(RigTool, CheckMeasuresARigBeforeReadingIt) {
  // The sample figure padded with spaces to the 8 MiB limit passes; one byte more is refused on
  // its size, and found as a rig in a folder by its start.
  ScratchDir dir;
  std::filesystem::copy(std::filesystem::path(SWOONIX_TEST_DATA) / "rigs", dir.path(),
                        std::filesystem::copy_options::recursive);
  auto rig = dir.path() / "Rigs/figure.json";
  std::string text = Engine::ReadFileText(rig).value();
  for (size_t size : {size_t{8} << 20, (size_t{8} << 20) + 1}) {
    std::ofstream(rig, std::ios::binary | std::ios::trunc) << text << std::string(size - text.size(), ' ');
    AppRun run = RunApp({"rig", "check", dir.path().string()});
    bool over = size > (size_t{8} << 20);
    EXPECT_EQ(run.exitCode, over ? 1 : 0) << size << ": " << run.out << run.err;
    EXPECT_EQ(Has(run.out, "figure.json:1:1: the file is 8388609 bytes; a rig may have at most 8388608"), over)
        << run.out;
  }
}

}  // namespace
