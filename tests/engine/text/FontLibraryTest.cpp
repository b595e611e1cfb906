/*
 * These tests check which font file FontLibrary uses for regular and bold text, and what happens
 * when files are replaced or cannot be loaded. An override directory is searched by file name and
 * affects only the faces it contains. If loading fails, the library still hands out a usable font,
 * so text layout needs no special case.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayout.h"

using Engine::FontLibrary;

namespace {

const std::filesystem::path DefaultRegular = SWOONIX_DEFAULT_FONT;
const std::filesystem::path DefaultBold = SWOONIX_DEFAULT_BOLD_FONT;

// Owns a scratch directory for one test; the destructor removes it even when an assertion ends the
// test early.
class TempDirectory {
 public:
  TempDirectory() : path_(std::filesystem::temp_directory_path() / "swoonix-font-library-test") {
    // Clears what an interrupted run may have left, since the directory name is fixed.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(FontLibrary, LoadsRegularAndBoldFromTheBundledFont) {
  FontLibrary fonts;
  EXPECT_EQ(fonts.Regular().path(), DefaultRegular);
  EXPECT_EQ(fonts.Bold().path(), DefaultBold);
  EXPECT_GT(fonts.Bold().Advance(U'a', 40), fonts.Regular().Advance(U'a', 40));
  EXPECT_EQ(&fonts.Get(true), &fonts.Bold());
  EXPECT_EQ(&FontLibrary::Shared(), &FontLibrary::Shared());
}

TEST(FontLibrary, OverrideDirectoryReplacesOnlyTheFilesItHolds) {
  TempDirectory dir;
  auto mono = DefaultRegular.parent_path() / "DejaVuSansMono.ttf";
  // Only the regular face is supplied, so bold must keep coming from the bundled file.
  std::filesystem::copy_file(mono, dir.path() / "Regular.ttf");

  FontLibrary fonts;
  // Held by reference across the change of directory and read again afterwards, so the library
  // must not destroy a font when it replaces it.
  Engine::Font& before = fonts.Regular();
  float proportional = before.Advance(U'i', 40);
  fonts.SetOverrideDirectory(dir.path());
  EXPECT_EQ(fonts.Regular().path(), dir.path() / "Regular.ttf");
  EXPECT_FLOAT_EQ(fonts.Regular().Advance(U'i', 40), fonts.Regular().Advance(U'm', 40)) << "monospaced";
  EXPECT_EQ(fonts.Bold().path(), DefaultBold);
  EXPECT_FLOAT_EQ(before.Advance(U'i', 40), proportional) << "fonts handed out earlier stay alive";

  // An empty path turns the override off again.
  fonts.SetOverrideDirectory({});
  EXPECT_EQ(fonts.Regular().path(), DefaultRegular);
}

TEST(FontLibrary, UnloadableFontsFallBackSoTextStillLaysOut) {
  Engine::LogCapture log;
  FontLibrary fonts("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
  EXPECT_GT(fonts.Regular().LineHeight(40), 0);
  // With both files missing, the two styles share one and the same font object.
  EXPECT_EQ(&fonts.Bold(), &fonts.Regular());
  EXPECT_TRUE(log.Contains("/nonexistent/Regular.ttf"));
  // The bold tag makes the layout ask for both styles, so the fallback is used for each.
  auto layout = Engine::LayoutText(fonts, "Hello <b>world</b>", {}, {1000, 100});
  EXPECT_EQ(layout.lineCount, 1);
  EXPECT_GT(layout.width, 0);
}

}  // namespace
