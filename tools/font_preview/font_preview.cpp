// font_preview OUT.png
//
// Draws every glyph of the tracker's font and of the default font, the spinner button and a
// few lines laid out like the tracker's screen, with the program's own renderer in a 640 x 475
// window, and writes the frame to OUT.png. Needs an X display (DISPLAY).
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/resources.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "platform/host.h"

namespace {

// A host whose data folder is the repository's.
class PreviewHost : public GlfwHost {
 public:
  PreviewHost() { appFolder = FromLatin1(VEXA_SOURCE_DIR); }
};

// Builds count consecutive character codes from first: first 32 and count 32 give codes 32 to 63,
// so three such lines cover 32 to 127.
String AllGlyphs(int first, int count) {
  String text;
  for (int code = first; code < first + count; ++code) text += static_cast<char16_t>(code);
  return text;
}

void Color(DrawingContext& drawing, float r, float g, float b) {
  drawing.SetDrawColor(r, g, b);
}

void DrawScene(DrawingContext& drawing, const std::shared_ptr<Font>& trackerFont,
               const std::shared_ptr<Font>& defaultFont, const Picture& button) {
  // The whole 640 x 475 canvas is filled purple first; every later rectangle is a panel drawn over
  // it.
  drawing.ClearScreen(0, 0, 0);
  Color(drawing, 86, 60, 106);
  drawing.FillRect(0, 0, 640, 475);

  // Every glyph of the tracker's font, white and in the screen's text colour.
  Color(drawing, 0, 0, 0);
  // The black band is 84 pixels high, enough for the white lines at y 2, 14 and 26 and the grey
  // copies at 42, 54 and 66, each 12 pixels tall.
  drawing.FillRect(0, 0, 640, 84);
  drawing.SetDrawFont(trackerFont);
  for (int line = 0; line < 3; ++line) {
    Color(drawing, 255, 255, 255);
    drawing.DrawString(AllGlyphs(32 + 32 * line, 32), 4, static_cast<float>(2 + 12 * line));
    Color(drawing, 148, 144, 164);
    drawing.DrawString(AllGlyphs(32 + 32 * line, 32), 4, static_cast<float>(42 + 12 * line));
  }
  // Every glyph of the default font.
  Color(drawing, 0, 0, 0);
  // This band, from y 88 to 126, holds the default font's lines at y 91, 102 and 113, 11 pixels
  // apart.
  drawing.FillRect(0, 88, 640, 38);
  drawing.SetDrawFont(defaultFont);
  Color(drawing, 255, 255, 255);
  for (int line = 0; line < 3; ++line) {
    drawing.DrawString(AllGlyphs(32 + 32 * line, 32), 4, static_cast<float>(91 + 11 * line));
  }
  drawing.DrawString(u"The default font: quick brown fox 0123", 300, 91);

  // A piece of the tracker's screen.
  drawing.SetDrawFont(trackerFont);
  // Every element of the mock screen below is placed relative to this y.
  const float top = 130;
  Color(drawing, 38, 38, 38);
  drawing.FillRect(2, top, 640, 14);
  Color(drawing, 0, 0, 0);
  // 12 * 9 + 2 = 110 pixels high, room for nine 12-pixel rows below the header.
  drawing.FillRect(2, top + 14, 380, 12 * 9 + 2);
  Color(drawing, 71, 53, 85);
  drawing.FillRect(305, top + 14, 77, 12);
  Color(drawing, 82, 72, 74);
  // The bar starts at top + 38, two pixels under row 02, which is drawn at top + 12 * 3 because
  // row i sits at top + 12 * (i + 1).
  drawing.FillRect(0, top + 12 * 3 + 2, 303, 12);  // the bar behind the cursor row
  Color(drawing, 128, 128, 128);
  drawing.DrawString(u"POS CHN1  CHN2  CHN3  CHN4  POS ## Status: ", 0, top - 1);
  Color(drawing, 171.6f, 37.2f, 104.4f);
  // Drawn on the same line as the header with leading spaces as many as the header's 43
  // characters, so only the status word appears after it, in its own colour.
  drawing.DrawString(u"                                           Standby...", 0, top - 1);
  Color(drawing, 143, 31, 87);
  // x is 33 * 3 = 99, on row 02 at top + 36.
  drawing.DrawString(u" [", 33 * 3, top + 12 * 3);  // the cursor on channel 2's note
  // Row number, then per channel the note name, volume and instrument digits.
  const char16_t* rows[] = {
      u"00: C-381 ---00 F#261 {|}00", u"01: ---00 ---00 ---00 ---00",
      u"02: D#142 A-283 ---00 End00", u"03: ---00 G-183 -up00 ---00",
      u"04: E-08F ---00 -dn00 C-271", u"05: ---00 B-383 ---00 ---00",
      u"06: ???00 ---00 ---00 ---00", u"07: ---00 ---00 ---00 ---00",
  };
  for (int i = 0; i < 8; ++i) {
    const float y = top + 12 * (i + 1);
    // Rows 00 and 04, every fourth row from the first, get the darker tint; the others and the
    // right-hand column use the screen's text colour.
    if (i % 4 == 0) {
      Color(drawing, 113.846f, 110.769f, 126.154f);
    } else {
      Color(drawing, 148, 144, 164);
    }
    drawing.DrawString(rows[i], 0, y);
    Color(drawing, 148, 144, 164);
    // The "0" prefix makes the single digit of i two wide: i = 0 gives " 10: 00", i = 7 gives "
    // 17: 07".
    drawing.DrawString(u" " + IntToText(10 + i) + u": 0" + IntToText(i), 297, y);
  }

  // The logo, built from "[" blocks, and value lines with their spinners.
  Color(drawing, 148, 144, 164);
  const char16_t* logo[] = {u"[ [ [[[ [ [  [ ", u"[ [ [   [ [ [ [", u"[ [ [[[  [  [ [",
                            u"[ [ [   [ [ [[[", u" [  [[[ [ [ [ ["};
  // Five logo lines from top + 16, 12 pixels apart, end at top + 64, above the description label
  // at top + 76.
  for (int i = 0; i < 5; ++i) drawing.DrawString(logo[i], 425, top + 16 + 12 * i);
  drawing.DrawString(u"Description:", 442, top + 76);
  Color(drawing, 0, 0, 0);
  drawing.FillRect(394, top + 90, 236, 18);
  Color(drawing, 128, 128, 128);
  drawing.DrawString(u"Soft pad, slow attack", 396, top + 91);
  Color(drawing, 148, 144, 164);
  const char16_t* values[] = {u"  INSTRUMENT:01", u"         WAV:03", u"         PWM:1A",
                              u"         ARP:37"};
  for (int i = 0; i < 4; ++i) {
    const float y = top + 114 + 12 * i;
    drawing.DrawString(values[i], 385, y);
  }
  Color(drawing, 255, 255, 255);
  // Frame 0 of the button sits at x 561 beside each of the four value lines, y = top + 114 + 12 *
  // i; one more at x 593 is on the fourth line, top + 150.
  for (int i = 0; i < 4; ++i) drawing.DrawImageFrame(button, 561, top + 114 + 12 * i, 0);
  drawing.DrawImageFrame(button, 593, top + 114 + 36, 0);
  Color(drawing, 148, 144, 164);
  drawing.DrawString(u"play home", 520, top + 170);
  drawing.DrawString(u"edit undo", 520, top + 190);
  drawing.DrawString(u"    on    off   on    on  ", 0, top + 160);
  drawing.DrawString(u"Layout DE", 520, top + 210);
  Color(drawing, 0, 0, 0);
  // The black field starts one pixel above the song name line at top + 210 and is 18 high, like
  // the description field.
  drawing.FillRect(4, top + 209, 385, 18);
  Color(drawing, 148, 144, 164);
  drawing.DrawString(u" my_song_2 (jumpy) g,q;p|y", 0, top + 210);
  Color(drawing, 143, 31, 87);
  // x is 11 * 26 = 286.
  drawing.DrawString(u" [", 11 * 26, top + 210);

  // Text tinted in a few colours over the purple background.
  const float colors[][3] = {{255, 80, 80}, {80, 255, 80}, {120, 160, 255}, {255, 255, 255}};
  // Four tints on lines from top + 240 to top + 276; the default font's line follows at top + 292.
  for (int i = 0; i < 4; ++i) {
    Color(drawing, colors[i][0], colors[i][1], colors[i][2]);
    drawing.DrawString(u"Sphinx of black quartz, judge my vow! 42%", 4,
                       static_cast<float>(top + 240 + 12 * i));
  }
  drawing.SetDrawFont(defaultFont);
  Color(drawing, 255, 255, 255);
  drawing.DrawString(u"Default font: Sphinx of black quartz, judge my vow! [x] {y} <z>", 4,
                     top + 292);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 is for a wrong argument count, 1 for any failure after that.
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_preview OUT.png\n");
    return 2;
  }
  if (!glfwInit()) {
    std::fprintf(stderr, "font_preview: GLFW cannot start (is DISPLAY set?)\n");
    return 1;
  }
  PreviewHost host;
  host.OpenWindow(640, 475, 4);
  // The renderer takes the size the host reports for the opened window, while the drawing canvas
  // is fixed at 640 x 475.
  const WindowSize size = host.CurrentWindowSize();
  GlRenderer device(size.width, size.height);
  device.StartContext();
  DrawingContext drawing(&device);
  drawing.SetCanvasSize(640, 475);
  // Fonts and the button load only after the context has started, since each load is given the
  // device.
  std::shared_ptr<Font> defaultFont = LoadCellFont(host, &device, u"default_font.png", true);
  std::shared_ptr<Font> trackerFont = LoadCellFont(host, &device, u"tracker_font.png", false);
  std::shared_ptr<Picture> button =
      LoadImageResource(host, &device, u"button1.png", DEFAULT_IMAGE_FLAGS);
  // Any of the three missing ends the run before anything is drawn.
  if (!defaultFont || !trackerFont || !button) {
    std::fprintf(stderr, "font_preview: the pictures in data/ cannot be loaded\n");
    return 1;
  }

  device.BeginFrame();
  drawing.BeginDrawing();
  DrawScene(drawing, trackerFont, defaultFont, *button);
  drawing.EndDrawing();
  device.EndFrame();
  // Waits for all drawing to finish so the read below sees the complete frame.
  glFinish();

  const int width = 640;
  const int height = 475;
  // Four bytes per pixel: 640 * 475 * 4 = 1,216,000 bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  // Rows are packed with no padding, so each is exactly width * 4 bytes, the stride given to the
  // PNG writer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  std::vector<unsigned char> flipped(pixels.size());
  // OpenGL returns the bottom row first and PNG stores the top row first, so PNG row y takes read
  // row height - 1 - y: row 0 takes row 474.
  for (int y = 0; y < height; ++y) {
    std::copy_n(&pixels[static_cast<size_t>(height - 1 - y) * width * 4], width * 4,
                &flipped[static_cast<size_t>(y) * width * 4]);
  }
  // Every fourth byte, starting at index 3, is alpha; setting it to 255 makes the PNG opaque
  // whatever alpha the framebuffer held.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  // A result of 0 means the file was not written.
  const int written = stbi_write_png(argv[1], width, height, 4, flipped.data(), width * 4);
  if (!written) {
    std::fprintf(stderr, "font_preview: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
