// A rectangle of a window's framebuffer: what the renderer painted and the host shows.
#pragma once

// In framebuffer pixels (not window coordinates), with the origin at the top left.
struct FramebufferRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
