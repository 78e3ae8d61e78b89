#include <vector>

#include "app/app.h"
#include "app/resources.h"
#include "app/screen_zoom.h"
#include "app/settings.h"
#include "audio/sound_device.h"
#include "graphics/drawing.h"
#include "graphics/renderer.h"
#include "platform/input/input_device.h"
#include "runtime/key_codes.h"

namespace {

// Framebuffer pixels per window coordinate (1 where the window system does not scale windows).
double PixelsPerUnit(int pixels, int units) {
  return units > 0 && pixels > 0 ? static_cast<double>(pixels) / units : 1.0;
}

ScreenPlacement CurrentPlacement(const WindowSize& size) {
  return PlaceScreen(size.framebufferWidth, size.framebufferHeight, Settings::MAX_ZOOM);
}

}  // namespace

AppDelegate::AppDelegate(Application& app, GlfwHost& host, AppDevices devices)
    : app(app), host(host), devices(devices) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::BuildDisplayModes() {
  displayModes.clear();
  for (const DisplayMode& mode : host.DisplayModes()) {
    bool seen = false;
    for (const KnownDisplayMode& known : displayModes) {
      if (known.width * 65536 + known.height == mode.width * 65536 + mode.height) seen = true;
    }
    if (!seen) displayModes.push_back({mode.width, mode.height});
  }
  if (std::optional<DisplayMode> desktop = host.DesktopMode()) {
    desktopMode = {desktop->width, desktop->height};
  } else {
    desktopMode = {drawing.CanvasWidth(), drawing.CanvasHeight()};
  }
}

void AppDelegate::StartProgram() {
  // The host has just opened the window, with a new GL context.
  const WindowSize size = host.CurrentWindowSize();
  graphics = std::make_unique<GlRenderer>(size.width, size.height);
  graphics->StartContext();
  drawing.SetDevice(graphics.get());
  // The screen always draws in its own 640 x 475 coordinates, whatever the window's size.
  drawing.SetCanvasSize(SCREEN_WIDTH, SCREEN_HEIGHT);
  // Selecting no font selects the default font, which comes from the data folder.
  GlRenderer* device = graphics.get();
  drawing.SetDefaultFontLoader(
      [this, device] { return LoadDefaultFont(host, device, toldMissingDefaultFont); });
  drawing.SetDrawFont(nullptr);
  BuildDisplayModes();
  app.OnCreate(drawing);
}

void AppDelegate::SuspendProgram() {
  if (devices.audio) devices.audio->SuspendChannels();
}

void AppDelegate::ResumeProgram() {
  if (devices.audio) devices.audio->ResumeChannels();
}

void AppDelegate::UpdateProgram() {
  if (devices.input) devices.input->BeginUpdate(&host);
  // One update's sound changes reach the mixer together.
  if (devices.audio) devices.audio->BeginChanges();
  app.OnUpdate();
  if (devices.audio) devices.audio->ApplyChanges();
  if (devices.input) devices.input->EndUpdate();
}

void AppDelegate::RenderProgram() {
  // The sizes the window callbacks reported: asking the window system every frame costs
  // round trips to the X server.
  const WindowSize size = host.KnownWindowSize();
  // The screen at the largest whole zoom that fits, centred: the renderer maps its 640 x 475
  // coordinates to that area of the framebuffer, and on a whole frame clears the rest black.
  const ScreenPlacement place = CurrentPlacement(size);
  const int areaWidth = SCREEN_WIDTH * place.zoom;
  const int areaHeight = SCREEN_HEIGHT * place.zoom;
  drawing.SetCanvasSize(SCREEN_WIDTH, SCREEN_HEIGHT);
  graphics->SetWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT, areaWidth, areaHeight);
  graphics->SetFramePlacement(place.left, size.framebufferHeight - place.top - areaHeight,
                              size.framebufferWidth, size.framebufferHeight);
  const bool whole = host.TakeWholeFrameRequest();
  if (whole) drawing.ForgetKeptFrame();
  // Swapped buffers lose their picture, the border too; a kept one needs it once.
  if (whole || !host.KeepsBackBuffer()) graphics->ClearWholeOnNextFrame();
  // The frame is listed first and compared with the last one: nothing is painted or shown when
  // they are equal. A kept back buffer gets only the changed rectangles painted and shown. The
  // drawing context begins and ends the device's frame when it paints.
  drawing.BeginDrawing(host.KeepsBackBuffer() ? DrawMode::CHANGES_ONLY : DrawMode::WHOLE_ON_CHANGE);
  app.OnRender(drawing);
  const FrameDamage& painted = drawing.EndDrawing();
  if (painted.Empty()) return;
  if (whole) {
    const FramebufferRect all{0, 0, size.framebufferWidth, size.framebufferHeight};
    host.PresentFrame(&all, 1);
    return;
  }
  // Screen rectangles straight to the framebuffer pixels that show them.
  FramebufferRect rects[FrameDamage::MAX_RECTS];
  for (int i = 0; i < painted.count; ++i) {
    const PixelRect& r = painted.rects[i];
    rects[i] = FramebufferRectOf(place, r.x, r.y, r.width, r.height);
  }
  host.PresentFrame(rects, painted.count);
}

void AppDelegate::KeyEvent(int event, int data) {
  InputState* input = devices.input;
  if (!input) return;
  switch (event) {
    case EVENT_KEY_DOWN:
      input->PutKeyHit(data);
      // The back key and the window's close key end the program, unless the application takes
      // the request over (to ask about unsaved work in its next update).
      if ((data & ~16) == KEY_BACK && app.OnClose()) QuitProgram();
      break;
    case EVENT_KEY_UP:
      input->PutKeyRelease(data);
      break;
    case EVENT_KEY_CHAR:
      input->PutChar(data);
      app.OnCharTyped(data);
      break;
    default:
      break;
  }
}

void AppDelegate::MouseEvent(int event, int data, float x, float y, float z) {
  // The pointer in screen coordinates: window units to framebuffer pixels, less the border,
  // divided by the zoom. A wheel turn carries no position.
  if (z == 0) {
    const WindowSize size = host.KnownWindowSize();
    const ScreenPoint point =
        ScreenPointAt(CurrentPlacement(size), x * PixelsPerUnit(size.framebufferWidth, size.width),
                      y * PixelsPerUnit(size.framebufferHeight, size.height));
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
  }
  InputState* input = devices.input;
  if (!input) return;
  switch (event) {
    case EVENT_MOUSE_DOWN:
      input->PutKeyHit(data + 1);
      input->SetMouse(x, y, z);
      break;
    case EVENT_MOUSE_UP:
      input->PutKeyRelease(data + 1);
      break;
    case EVENT_MOUSE_MOVE:
      // The wheel comes as a move with the turn in z.
      if (z != 0) input->AddWheel(z);
      input->SetMouse(x, y, z);
      break;
    default:
      break;
  }
}

void AppDelegate::TerminateProgram(int signal) {
  app.OnTerminate(signal);
}

void AppDelegate::DiscardGraphics() {
  if (graphics) graphics->DiscardResources();
}
