/*
 * Draws the tracker's frame in this process on a real GL window and reads it back as a top-down
 * RGB image, and counts the pixels that differ between two images. The host, renderer, drawing
 * context and app are built inside nested scopes so that they are destroyed before the frame is
 * returned.
 */
#include "tests/e2e/reference_frame.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/renderer.h"
#include "platform/input/input_device.h"
#include "tests/support/recording_audio.h"
#include "tests/support/test_host.h"
#include "tests/support/tracker_setup.h"

namespace vexa_test {

std::optional<Image> RenderReferenceFrame(const std::function<void(Tracker&)>& prepare) {
  if (!glfwInit()) return std::nullopt;
  std::optional<Image> frame;
  {
    TestHost host;
    host.manualClock = true;
    host.standInSamples = true;
    host.OpenWindow(640, 475, 4);
    if (!host.GetGLFWwindow()) return std::nullopt;
    const WindowSize size = host.CurrentWindowSize();
    GlRenderer device(size.width, size.height);
    device.StartContext();
    DrawingContext drawing(&device);
    drawing.SetCanvasSize(640, 475);
    RecordingAudio audio;
    InputState input;
    AppDevices devices;
    devices.audio = &audio;
    devices.input = &input;
    {
      TrackerApplication app(host, devices);
      Tracker& engine = TrackerSetup::Core(app);
      app.OnCreate(drawing);
      app.OnUpdate();
      input.EndUpdate();
      prepare(engine);
      for (int pass = 0; pass < 2; ++pass) {
        device.BeginFrame();
        drawing.BeginDrawing();
        app.OnRender(drawing);
        drawing.EndDrawing();
        device.EndFrame();
      }
      // Waits for every queued draw call to finish, so the read below sees the complete second
      // frame.
      glFinish();
      Image image;
      image.width = 640;
      image.height = 475;
      std::vector<unsigned char> bottomUp(640 * 475 * 4);
      // Packs the read rows without padding, so the buffer of 640 × 475 × 4 bytes holds exactly
      // the whole frame.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, 640, 475, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
      image.rgb.resize(640 * 475 * 3);
      for (int y = 0; y < 475; ++y) {
        for (int x = 0; x < 640; ++x) {
          // GL returns rows from the bottom up, so image row y comes from GL row 474 − y. For
          // example, y = 0 reads GL row 474. The alpha byte is dropped.
          const unsigned char* p = &bottomUp[(static_cast<size_t>(474 - y) * 640 + x) * 4];
          unsigned char* o = &image.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
          o[0] = p[0];
          o[1] = p[1];
          o[2] = p[2];
        }
      }
      frame = image;
    }
  }
  // GLFW is not terminated: the GL driver stays loaded until the process ends, so the leak
  // checker can tell the driver's own allocations by its name.
  return frame;
}

int DifferingPixels(const Image& a, const Image& b) {
  // Different sizes return the pixel counts of both images added together. For example, 640×475
  // against 320×240 gives 304000 + 76800 = 380800.
  if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height;
  int differing = 0;
  // Steps one pixel (three bytes) at a time. A pixel counts once however many of its channels
  // differ.
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    differing +=
        a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  }
  return differing;
}

}  // namespace vexa_test
