// Runs one scenario of the application base or its delegate that ends the process, named by
// the first argument.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "platform/host.h"
#include "platform/input/input_device.h"

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  // A host without a window: the scenarios need only its delegate.
  static GlfwHost host;
  if (scenario == "second-app") {
    static Application first(host, AppDevices());
    static Application second(host, AppDevices());
    return 0;
  }
  if (scenario == "key-down" && argc > 2) {
    // The delegate's key-down rule alone, on an input device of its own.
    static InputState input;
    AppDevices devices;
    devices.input = &input;
    static Application app(host, devices);
    app.Delegate().KeyEvent(EVENT_KEY_DOWN, std::atoi(argv[2]));
    return 7;  // the program went on
  }
  std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
  return 3;
}
