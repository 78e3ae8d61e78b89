// The program's start on its resources: the screen's font and button picture and the voices'
// waveforms loaded from the data folder in order, what it does without them, and the first
// frame on black.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "graphics/font.h"
#include "runtime/key_codes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tracker_fixture.h"
#include "tests/support/tracker_setup.h"

namespace {

std::vector<unsigned char> Png(int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 255);
  std::vector<unsigned char> file;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* bytes = static_cast<const unsigned char*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &file, width, height, 4, pixels.data(), width * 4);
  return file;
}

TEST(TrackerResources, CreateLoadsTheResourcesInOrderAndBuildsTheEmptySong) {
  TempFolder folder;
  folder.Write("data/tracker_font.png", Png(96 * 11, 12));
  folder.Write("data/button1.png", Png(32, 16));
  TrackerFixture t(folder.PathText());
  const Tracker& e = *t.engine;

  const Screen& screen = t.app->TrackerScreen();
  ASSERT_NE(screen.font, nullptr);
  EXPECT_EQ(t.drawing.GetDrawFont(), screen.font);
  ASSERT_NE(screen.buttonImage, nullptr);
  EXPECT_EQ(screen.buttonImage->width, 32);

  std::vector<std::string> loaded;
  for (const AudioCall& call : t.createCalls) {
    if (call.op == AudioOp::Load) loaded.push_back(call.name);
  }
  const std::vector<std::string> order = {"ramp_64.wav", "ramp_b_64.wav", "ramp_c_64.wav",
                                          "saw_64.wav",  "fx2b.wav",      "tri_64.wav",
                                          "hnoise.wav"};
  EXPECT_EQ(loaded, order);
  EXPECT_EQ(t.audio.NameOf(t.app->SoundVoices().samples[size_t(Waveform::RAMP)]->sample.get()),
            "ramp_64.wav");
  EXPECT_EQ(t.audio.NameOf(t.app->SoundVoices().samples[size_t(Waveform::NOISE)]->sample.get()),
            "hnoise.wav");

  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(TrackerSetup::Song(e).notes[c], String(COLUMN_CELLS, u'.'));
    EXPECT_EQ(TrackerSetup::Song(e).volumes[c], String(COLUMN_CELLS, u'0'));
    EXPECT_EQ(TrackerSetup::Song(e).instruments[c], String(COLUMN_CELLS, u'0'));
    EXPECT_EQ(TrackerSetup::Song(e).octaves[c], String(COLUMN_CELLS, u'0'));
  }
  // A fresh start has nothing to undo or redo, and nothing unsaved.
  EXPECT_FALSE(TrackerSetup::Undo(e).CanUndo());
  EXPECT_FALSE(TrackerSetup::Undo(e).CanRedo());
  EXPECT_FALSE(TrackerSetup::Changes(e).Unsaved());
  EXPECT_EQ(t.host.UpdateRate(), 51);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorRow(), 1);
  EXPECT_EQ(TrackerSetup::Editor(e).CursorColumn(), 1);
  EXPECT_EQ(TrackerSetup::Status(e).text, u"Standby...");
}

// The button picture and the waveforms can be done without: each missing one is named on
// standard error and the tracker runs with an empty reference or a silent voice.
TEST(TrackerResources, MissingResourcesLeaveEmptyReferencesAndSilentVoices) {
  TempFolder folder;  // the font, no button picture
  folder.Write("data/tracker_font.png", Png(96 * 11, 12));
  testing::internal::CaptureStderr();
  TrackerFixture t(folder.PathText(), {"ramp_b_64.wav", "saw_64.wav"});
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("cannot load " + folder.Path() + "/data/button1.png"), std::string::npos)
      << told;
  EXPECT_NE(told.find("cannot load " + folder.Path() + "/data/ramp_b_64.wav"), std::string::npos)
      << told;
  EXPECT_NE(told.find("cannot load " + folder.Path() + "/data/saw_64.wav"), std::string::npos)
      << told;
  EXPECT_EQ(told.find("tri_64.wav"), std::string::npos) << told;
  Tracker& e = *t.engine;
  ASSERT_NE(t.app->TrackerScreen().font, nullptr);
  EXPECT_EQ(t.app->TrackerScreen().buttonImage, nullptr);
  EXPECT_EQ(t.app->SoundVoices().samples[size_t(Waveform::RAMP_B)], nullptr);
  EXPECT_EQ(t.app->SoundVoices().samples[size_t(Waveform::SAW)], nullptr);
  ASSERT_NE(t.app->SoundVoices().samples[size_t(Waveform::TRIANGLE)], nullptr);

  t.SetInstrument(1, {1, 8, 0, 0, 255, 0, 0, 0});  // ramp B and saw: both missing
  t.SetInstrument(2, {4, 0, 0, 0, 255, 0, 0, 0});  // triangle
  t.WriteRow(1, 0, "q812");
  t.WriteRow(2, 0, "q822");
  TrackerSetup::Song(e).speed = 1;
  t.TapKey(KEY_F2);
  t.audio.Clear();
  t.Update(2);  // the first row comes with the second update at speed 1
  EXPECT_EQ(t.audio.Only(AudioOp::Play), std::vector<AudioCall>{PlayCall(2, "tri_64.wav")});
  EXPECT_EQ(t.audio.Only(AudioOp::Stop), std::vector<AudioCall>({StopCall(5), StopCall(6)}));
  t.Render();  // the screen is drawn without its font and picture
}

// Without its font the tracker would show no text at all: a missing or damaged font ends the
// start with the runtime error report naming the file.
TEST(TrackerResources, AFontThatCannotBeLoadedIsARuntimeErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::vector<unsigned char> file;  // empty: no file
  };
  const Case cases[] = {{"missing", {}},
                        {"damaged", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
                        {"a picture without the font's cells", Png(20, 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    if (!c.file.empty()) folder.Write("data/tracker_font.png", c.file);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No debugger answers: the report ends the process.
      freopen("/dev/null", "r", stdin);
      dup2(out[1], STDOUT_FILENO);
      TrackerFixture t(folder.PathText());
      _exit(0);  // not reached when the font is refused
    }
    close(out[1]);
    std::string printed;
    char block[512];
    ssize_t n;
    while ((n = read(out[0], block, sizeof block)) > 0) printed.append(block, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_NE(printed.find("Taliscor Runtime Error : Cannot load the font " + folder.Path() +
                           "/data/tracker_font.png"),
              std::string::npos)
        << printed;
  }
}

TEST(TrackerResources, RenderClearsToBlackFirst) {
  TrackerFixture t;
  t.Render();
  bool cleared = false;
  for (const GraphicsCall& call : t.graphics.calls) {
    if (call.op != GraphicsOp::Clear) continue;
    EXPECT_EQ(call.x, 0);
    EXPECT_EQ(call.y, 0);
    EXPECT_EQ(call.w, 0);
    cleared = true;
    break;
  }
  EXPECT_TRUE(cleared);
  // Nothing is drawn before the clear.
  for (const GraphicsCall& call : t.graphics.calls) {
    if (call.op == GraphicsOp::Clear) break;
    EXPECT_NE(call.op, GraphicsOp::Rect);
    EXPECT_NE(call.op, GraphicsOp::SurfaceRect);
    EXPECT_NE(call.op, GraphicsOp::Surface);
  }
}

}  // namespace
