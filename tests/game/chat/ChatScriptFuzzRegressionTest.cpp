// Inputs found by fuzzing the chat script reader (fuzz/ChatScriptFuzzer.cpp), kept as tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "game/chat/SwoonixChatScript.h"

namespace {

// Common C conversions such as strtof accept these spellings as infinity or NaN, whatever their
// case and with blanks before them, so the reader has to refuse them itself.
TEST(ChatScriptFuzzRegression, SignedInfinityAndNanAreNotDecimals) {
  for (std::string_view text : {"-inf", "-INF", "-infinity", "-nan", "-NaN", " -inf ", "-nan(1)"}) {
    // No input here stands for 7, so a value still at 7 shows that a refused text leaves the
    // output untouched.
    float value = 7;
    EXPECT_FALSE(SwoonixChatScript::ParseDecimal(text, value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
  struct Case {
    std::string_view line;
    std::string_view fault;
  };
  const Case cases[] = {
      {"setCooldown(-inf;0C)", "\"setcooldown\" seconds \"-inf\" is not a decimal number"},
      {"spawnImage(ChatPhotoLeft;\"a\";-nan;800;0C)", "\"spawnimage\" width \"-nan\" is not a decimal number"},
      {"spawnImage(ChatPhotoLeft;\"a\";600;-infinity;0C)", "\"spawnimage\" height \"-infinity\" is not a decimal number"},
  };
  for (const Case& c : cases) {
    ChatStep s = SwoonixChatScript::ReadStep(c.line, 0, "Aira");
    ASSERT_EQ(s.faults.size(), 1u) << c.line;
    EXPECT_EQ(s.faults[0], c.fault);
    // A step with a fault still carries numbers, and they must stay finite.
    EXPECT_TRUE(std::isfinite(s.seconds) && std::isfinite(s.width) && std::isfinite(s.height)) << c.line;
  }
}

}  // namespace
