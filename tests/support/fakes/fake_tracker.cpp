/*
 * Builds a started tracker on fakes and steps it: tests script input, then Update feeds it
 * through.
 */
#include "tests/support/fakes/fake_tracker.h"

#include "tests/support/tracker_setup.h"

FakeTracker::FakeTracker(const std::string& dataFolder) {
  // Set before Start, so the folder is already in place when the tracker starts.
  dialogs.dataFolder = dataFolder;
  tracker.Start();
}

void FakeTracker::Update(int count) {
  for (int i = 0; i < count; ++i) {
    tracker.Update();
    input.EndUpdate();
  }
}

void FakeTracker::TapKey(int code) {
  // The release comes after the update, so the key is down for that whole update.
  PressKey(code);
  Update();
  ReleaseKey(code);
}

void FakeTracker::ClickAndUpdate(float x, float y) {
  ClickAt(x, y);
  Update();
}

void FakeTracker::WriteRow(int channel, int index, const std::string& cell) {
  // cell.at throws std::out_of_range when cell has fewer than four characters.
  WriteCell(TrackerSetup::Song(tracker).notes[channel], index, static_cast<char16_t>(cell.at(0)));
  WriteCell(TrackerSetup::Song(tracker).volumes[channel], index, static_cast<char16_t>(cell.at(1)));
  WriteCell(TrackerSetup::Song(tracker).instruments[channel], index,
            static_cast<char16_t>(cell.at(2)));
  WriteCell(TrackerSetup::Song(tracker).octaves[channel], index, static_cast<char16_t>(cell.at(3)));
}

void FakeTracker::SetInstrument(int i, const std::array<int, 8>& params) {
  for (int k = 0; k < 8; ++k) {
    // Parameters past the table's end are skipped, so the last instrument may be set only in part.
    if (8 * i + k < INSTRUMENT_TABLE_SIZE)
      TrackerSetup::Song(tracker).instrumentTable[8 * i + k] = params[k];
  }
}
