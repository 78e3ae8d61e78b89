// The floor the desktop benchmark measures the tracker against: a GLFW window of the tracker's
// size with an OpenGL context and an OpenAL device with the tracker's eight sources, that only
// clears and swaps 51 times a second. Ends when its window is closed.
#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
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
