#include "tests/support/tracker_fixture.h"

#include <utility>

#include "platform/input/key_translation.h"
#include "tests/support/tracker_setup.h"

TrackerFixture::TrackerFixture(const String& folder, const std::set<std::string>& failingSamples,
                               const std::string& recoveryPath, Requester* requester,
                               TrackerStart start)
    : host(folder) {
  // With the manual clock, Now() returns host.clock, which starts at 0, instead of real time.
  host.manualClock = true;
  host.standInSamples = true;
  host.failingSamples = failingSamples;
  AppDevices devices;
  devices.audio = &audio;
  devices.input = &input;
  devices.requester = requester;
  // Only a non-empty path replaces whatever recovery start already carries.
  if (!recoveryPath.empty()) start.recovery = std::make_unique<RecoveryCopy>(recoveryPath);
  app = std::make_unique<TrackerApplication>(host, devices, std::move(start));
  engine = &TrackerSetup::Core(*app);
  app->OnCreate(drawing);
  // The create hook's sound calls are kept in createCalls and then cleared, so the recorders hold
  // only what the test itself causes.
  createCalls = audio.calls;
  audio.Clear();
  graphics.Clear();
}

TrackerFixture::~TrackerFixture() {
  // engine points into app, so it is cleared before app is destroyed.
  engine = nullptr;
  app.reset();
}

void TrackerFixture::Update(int count) {
  for (int i = 0; i < count; ++i) {
    app->UpdateTracker();
    input.EndUpdate();
  }
}

void TrackerFixture::Render() {
  drawing.BeginDrawing();
  app->OnRender(drawing);
  drawing.EndDrawing();
}

void TrackerFixture::PressKey(int code) {
  input.PutKeyHit(code);
  const int ch = KeyPressCharacter(code);
  // KeyPressCharacter gives 0 for keys that deliver no character, and those queue only the key
  // hit.
  if (ch != 0) input.PutChar(ch);
}

void TrackerFixture::ReleaseKey(int code) {
  input.PutKeyRelease(code);
}

void TrackerFixture::TypeChar(int ch) {
  input.PutChar(ch);
}

void TrackerFixture::MoveMouse(float x, float y) {
  input.SetMouse(x, y, 0);
}

void TrackerFixture::TurnWheel(float steps) {
  input.AddWheel(steps);
  // The wheel turn is delivered twice, as wheel steps and as the z of a move to (0, 0).
  input.SetMouse(0, 0, steps);
}

void TrackerFixture::ClickAt(float x, float y) {
  // The position is set before both the press and the release, so both events carry it. Button
  // code 1 is used for the left button, and both events wait for the next Update.
  input.SetMouse(x, y, 0);
  input.PutKeyHit(1);
  input.SetMouse(x, y, 0);
  input.PutKeyRelease(1);
}

void TrackerFixture::TapKey(int code) {
  PressKey(code);
  Update();
  // The release comes after the update, so that update sees the key held down, and the next update
  // sees the release.
  ReleaseKey(code);
}

void TrackerFixture::ClickAndUpdate(float x, float y) {
  ClickAt(x, y);
  Update();
}

void TrackerFixture::WriteRow(int channel, int index, const std::string& cell) {
  // cell.at throws when cell has fewer than four characters; "q812" writes note q, volume 8,
  // instrument 1 and octave 2 at index.
  WriteCell(TrackerSetup::Song(*engine).notes[channel], index, static_cast<char16_t>(cell.at(0)));
  WriteCell(TrackerSetup::Song(*engine).volumes[channel], index, static_cast<char16_t>(cell.at(1)));
  WriteCell(TrackerSetup::Song(*engine).instruments[channel], index,
            static_cast<char16_t>(cell.at(2)));
  WriteCell(TrackerSetup::Song(*engine).octaves[channel], index, static_cast<char16_t>(cell.at(3)));
}

void TrackerFixture::SetInstrument(int i, const std::array<int, 8>& params) {
  for (int k = 0; k < 8; ++k) {
    // Instrument i fills entries 8i to 8i + 7 (instrument 2 fills 16 to 23); entries past
    // INSTRUMENT_TABLE_SIZE are dropped without notice.
    if (8 * i + k < INSTRUMENT_TABLE_SIZE)
      TrackerSetup::Song(*engine).instrumentTable[8 * i + k] = params[k];
  }
}
