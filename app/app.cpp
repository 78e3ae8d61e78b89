#include "app/app.h"

#include "runtime/runtime_error.h"

namespace {
Application* theApp = nullptr;
AppDelegate* theDelegate = nullptr;
}  // namespace

Application::Application() {
  if (theApp) RuntimeError(u"App has already been created");
  theApp = this;
  theDelegate = new AppDelegate();
  if (Host* host = Host::Current()) host->SetDelegate(theDelegate);
}

Application::~Application() {
  if (theApp != this) return;
  if (Host* host = Host::Current()) {
    if (host->Delegate() == theDelegate) host->SetDelegate(nullptr);
  }
  delete theDelegate;
  theDelegate = nullptr;
  theApp = nullptr;
}

Application* Application::App() {
  return theApp;
}

AppDelegate* InstalledDelegate() {
  return theDelegate;
}

void SetUpdateRate(int hz) {
  Host::Current()->SetUpdateRate(hz);
}
