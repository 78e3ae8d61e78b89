#include "app/app.h"

#include "runtime/runtime_error.h"

Application::Application(GlfwHost& host, AppDevices devices) : host(host), devices(devices) {
  // A host hands its events to one delegate: a second application on it would take the first
  // one's events away.
  if (host.Delegate()) RuntimeError(u"App has already been created");
  delegate = std::make_unique<AppDelegate>(*this, host, devices);
  host.SetDelegate(delegate.get());
}

Application::~Application() {
  if (host.Delegate() == delegate.get()) host.SetDelegate(nullptr);
}
