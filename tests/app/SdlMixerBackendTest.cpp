// Real mixing on SDL's dummy audio driver (no sound card needed; it plays in real time).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/SdlMixerBackend.h"
#include "tests/app/AppProcess.h"

namespace {

using Engine::VoiceState;

/// A silent 16-bit mono WAV of `seconds`.
void WriteWav(const std::filesystem::path& file, double seconds) {
  // For 0.1 seconds this gives 2205 samples and 4410 data bytes.
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(rate * seconds);
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own 8 byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus the samples.
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(dataBytes);
  std::string zeros(dataBytes, '\0');
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  // The driver has to be chosen before Open, because SDL reads the variable when it starts audio.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend_ = SdlMixerBackend::Open(error);
    ASSERT_TRUE(backend_) << error;
    shortClip_ = {"blip", 0.1, 22050, 1, dir_ / "blip.wav"};
    longClip_ = {"theme", 5, 22050, 1, dir_ / "theme.wav"};
    WriteWav(shortClip_.file, 0.1);
    WriteWav(longClip_.file, 5);
  }

  // Members are destroyed in reverse order, so the backend goes before the directory its clips lie
  // in.
  ScratchDir dir_;
  std::unique_ptr<SdlMixerBackend> backend_;
  Engine::AudioClip shortClip_, longClip_;
};

TEST_F(SdlMixerBackendTest, VoicesPauseResumeAndStopAndStaleIdsTouchNothing) {
  int a = backend_->Play(longClip_, 1, true);
  ASSERT_GT(a, 0);
  EXPECT_EQ(backend_->State(a), VoiceState::Playing);
  backend_->Pause(a);
  EXPECT_EQ(backend_->State(a), VoiceState::Paused);
  backend_->Resume(a);
  EXPECT_EQ(backend_->State(a), VoiceState::Playing);
  backend_->Update(0.25);
  // The position moves by the time given to Update, not by the real clock, so it can be compared
  // exactly.
  EXPECT_DOUBLE_EQ(backend_->Position(a), 0.25);
  backend_->Stop(a);
  EXPECT_EQ(backend_->State(a), VoiceState::Stopped);
  EXPECT_EQ(backend_->Position(a), 0);

  // The freed channel goes to the next voice; the old id must not reach it.
  int b = backend_->Play(longClip_, 1, false);
  // Voice ids keep growing even when a channel is reused, which is how a stale id can be told from
  // the voice now playing there.
  ASSERT_GT(b, a);
  backend_->Stop(a);
  backend_->Pause(a);
  EXPECT_EQ(backend_->State(b), VoiceState::Playing);
}

TEST_F(SdlMixerBackendTest, VoiceEndsWhenTheMixerFinishesItsClip) {
  int v = backend_->Play(shortClip_, 0.5f, false);
  ASSERT_GT(v, 0);
  // The clip lasts 0.1 seconds of real time. The deadline keeps a voice that never ends from
  // hanging the test.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (backend_->State(v) == VoiceState::Playing && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    backend_->Update(0.02);
  }
  EXPECT_EQ(backend_->State(v), VoiceState::Stopped);
}

TEST_F(SdlMixerBackendTest, MissingFileIsRefusedWithoutStopping) {
  Engine::AudioClip missing{"gone", 1, 22050, 1, dir_ / "gone.wav"};
  // A refusal returns -1, while real ids are above 0. The second Play shows that the backend still
  // works afterwards.
  EXPECT_EQ(backend_->Play(missing, 1, false), -1);
  EXPECT_GT(backend_->Play(shortClip_, 1, false), 0);
}

}  // namespace
