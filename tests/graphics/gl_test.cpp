/*
 * Gives graphics tests one GL window for the whole program, a fresh renderer and drawing context
 * per test, and back-buffer pixel reads. GraphicsTestHost creates the host lazily on first use,
 * and every renderer is sized from its current window. A GlTest draws between BeginFrame and
 * EndFrame and then reads with Pixel or Region. Region flips GL's bottom-up rows into top-first
 * order. The file also has helpers that write PNG and raw byte files into a temporary folder that
 * is removed afterwards.
 */
#include "tests/graphics/gl_test.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "graphics/font.h"

// Lets gtest failure messages print a colour as (r, g, b) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {
// Holds the latest GLFW error text so the startup failure below can report why glfwInit failed.
std::string lastGlfwError;
void RecordGlfwError(int code, const char* description) {
  // A null description becomes an empty string, so the code number alone is kept.
  lastGlfwError = std::to_string(code) + " " + (description ? description : "");
}
}  // namespace

TestHost& GraphicsTestHost() {
  // The static lambda runs once; the error callback is set before glfwInit so that init errors are
  // recorded.
  static TestHost* host = [] {
    glfwSetErrorCallback(RecordGlfwError);
    if (!glfwInit()) {
      ADD_FAILURE() << "GLFW cannot start (" << lastGlfwError << "): DISPLAY must name an X server";
      // No graphics test can run without a window, so the whole program stops.
      std::abort();
    }
    auto* created = new TestHost();  // lives for the whole test program, like the real host
    created->OpenWindow(640, 475, 4);
    return created;
  }();
  return *host;
}

void ReopenTestWindow() {
  // The reopened window has a new GL context, so a renderer made earlier needs replacing, as
  // WindowRenderer does.
  GraphicsTestHost().OpenWindow(640, 475, 4);
}

std::unique_ptr<GlRenderer> WindowRenderer() {
  const WindowSize size = GraphicsTestHost().CurrentWindowSize();
  // The size is read at call time, so after ReopenTestWindow the renderer matches the new window.
  auto device = std::make_unique<GlRenderer>(size.width, size.height);
  device->StartContext();
  return device;
}

void GlTest::SetUp() {
  TestHost& host = GraphicsTestHost();
  device = WindowRenderer();
  drawing.SetDevice(device.get());
  drawing.SetCanvasSize(host.WindowWidth(), host.WindowHeight());
  GlRenderer* window = device.get();
  // The loader runs only when drawing needs the default font; it keeps a raw device pointer that
  // stays valid until TearDown resets device.
  drawing.SetDefaultFontLoader(
      [&host, this, window] { return LoadDefaultFont(host, window, toldMissingFont); });
}

void GlTest::TearDown() {
  // Drawing is ended and detached before the renderer is destroyed, so it never holds a pointer to
  // a freed device.
  drawing.EndDrawing();
  drawing.SetDevice(nullptr);
  device.reset();
}

void GlTest::BeginFrame(int r, int g, int b) {
  device->BeginFrame();
  // A scissor covering the whole target clears any clip left by an earlier frame.
  device->SetScissorRect(0, 0, device->GetWidth(), device->GetHeight());
  device->SetBlendMode(0);
  device->ClearTarget(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

void GlTest::EndFrame() {
  device->EndFrame();
  // glFinish waits until GL has finished the frame, so a following glReadPixels sees every drawn
  // pixel.
  glFinish();
}

Rgb GlTest::Pixel(int x, int y) {
  return Region(x, y, 1, 1)[0];
}

std::vector<Rgb> GlTest::Region(int x, int y, int w, int h) {
  std::vector<unsigned char> bytes(static_cast<size_t>(w) * h * 4);
  // Rows come back packed with no padding, matching the w * 4 stride used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts y from the bottom, so the region's lowest row is height - y - h; for height 475, y
  // 10 and h 1 that is 464.
  glReadPixels(x, device->GetHeight() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  std::vector<Rgb> pixels(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    // GL returns the bottom row first.
    const unsigned char* in = &bytes[static_cast<size_t>(h - 1 - row) * w * 4];
    for (int col = 0; col < w; ++col) {
      // Alpha is dropped; only R, G and B are compared in tests.
      pixels[static_cast<size_t>(row) * w + col] = {in[col * 4], in[col * 4 + 1], in[col * 4 + 2]};
    }
  }
  return pixels;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing XXXXXX in place with a unique name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vexa-graphics-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
  path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path, ignored);
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  std::vector<unsigned char> rgba;
  for (uint32_t p : pixels) {
    // Bytes go out most significant first, so 0x00FF00FF becomes R 0, G 255, B 0, A 255.
    rgba.push_back(static_cast<unsigned char>(p >> 24));
    rgba.push_back(static_cast<unsigned char>(p >> 16));
    rgba.push_back(static_cast<unsigned char>(p >> 8));
    rgba.push_back(static_cast<unsigned char>(p));
  }
  // On failure, ASSERT_TRUE ends the calling test's current function.
  ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4));
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty vector.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

std::string DataFile(const std::string& name) {
  return std::string(VEXA_SOURCE_DIR) + "/data/" + name;
}
