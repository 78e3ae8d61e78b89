// The floor the desktop benchmark measures the tracker against: a GLFW window of the tracker's
// size with an OpenGL context and an OpenAL device with the tracker's eight sources, that only
// clears and swaps 51 times a second. Ends when its window is closed.
//
//   vexa-floor [--rectangle]
//
// --rectangle also fills one small rectangle each frame: with Mesa's software renderer the
// first drawn primitive brings in the shader compiler, which a clear alone never needs, so
// this floor shows the memory any program that draws at all starts from.
#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool rectangle = argc > 1 && std::strcmp(argv[1], "--rectangle") == 0;
  if (!glfwInit()) {
    std::fputs("glfwInit failed\n", stderr);
    return 1;
  }
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(640, 475, "Floor program", nullptr, nullptr);
  if (!window) {
    std::fputs("no window\n", stderr);
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  if (context) alcMakeContextCurrent(context);
  ALuint sources[8] = {};
  if (context) alGenSources(8, sources);

  const double period = 1.0 / 51;
  double next = glfwGetTime();
  while (!glfwWindowShouldClose(window)) {
    glClearColor(86 / 255.0f, 60 / 255.0f, 106 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (rectangle) {
      glRectf(-0.5f, -0.5f, -0.4f, -0.4f);
    }
    glfwSwapBuffers(window);
    next += period;
    const double wait = next - glfwGetTime();
    if (wait > 0) {
      glfwWaitEventsTimeout(wait);
    } else {
      next = glfwGetTime();
      glfwPollEvents();
    }
  }

  if (context) {
    alDeleteSources(8, sources);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
