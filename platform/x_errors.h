// X errors the program lives through. Xlib's own handler prints an X error and ends the
// process; a request the server refuses (a picture put into a window that a resize has just
// changed, say) is no reason to lose the user's work. The handler here reports the first error
// in one line on standard error, counts every one and lets the program carry on; the host
// repaints its next frame whole after one.
#pragma once

// Makes the handler Xlib's error handler. GLFW and Mesa put handlers of their own in place
// around some of their calls; the host installs this one again after its window calls and on
// every pass of its loop, so that no default handler left behind can end the program. It is
// cheap: no request reaches the server.
void InstallXErrorHandler();

// Whether the handler is Xlib's error handler now.
bool XErrorHandlerInstalled();

// The X errors the handler has seen since the process started.
unsigned long XErrorCount();
