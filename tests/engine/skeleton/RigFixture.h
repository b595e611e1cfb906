#pragma once
#include <memory>
#include <string>

#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonLoader.h"
#include "tests/support/SceneFixture.h"

namespace RigTest {

/// The tiny figure of tests/data/rigs: bones root → hip (y 100) → arm (y 50); slots Body
/// (red 40 × 200 on hip), Arm (green 100 × 20 along the arm), Eye (blue mesh on hip).
inline std::filesystem::path Root() { return SceneFixture::TestData() / "rigs"; }

inline std::shared_ptr<Engine::SkeletonData> Figure() {
  Engine::Resources resources(Root());
  return Engine::SkeletonLoader::Load(resources, "Rigs/figure.json");
}

inline std::string FigureText() { return Engine::ReadFileText(Root() / "Rigs/figure.json").value_or(""); }

}  // namespace RigTest
