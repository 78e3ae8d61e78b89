#include "platform/x_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

#include "runtime/process_hooks.h"

namespace {

// Called by Xlib with its display lock held: it may not make requests of the server, so it
// reads only what the event carries and the local error texts.
int OnXError(Display* display, XErrorEvent* event) {
  if (XErrorCounter().fetch_add(1) == 0) {
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "vexa-tracker: X error \"%s\" (request %d.%d, resource 0x%lx); carrying on, the "
                 "next frame is painted whole; further X errors are counted, not shown\n",
                 text, event->request_code, event->minor_code, event->resourceid);
    std::fflush(stderr);
  }
  return 0;
}

}  // namespace

void InstallXErrorHandler() {
  XSetErrorHandler(OnXError);
}

bool XErrorHandlerInstalled() {
  // XSetErrorHandler answers with the handler it replaces; the one it was is put back.
  const XErrorHandler previous = XSetErrorHandler(OnXError);
  XSetErrorHandler(previous);
  return previous == OnXError;
}

unsigned long XErrorCount() {
  return XErrorCounter().load();
}
