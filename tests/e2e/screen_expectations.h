// Expectations of the journeys on the tracker's screen: each waits for the screen to show what
// it should and, on a timeout, adds a test failure that says what it showed instead.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tracker_user.h"

namespace vexa_test {

// The screen rows, each named by its first two digits, read as given; the last capture of a
// timeout is kept as journey + what + ".png".
inline bool SeeRows(TrackerSession& tracker, const ScreenReader& reader,
                    const std::vector<std::string>& rows, const std::string& journey,
                    const std::string& what) {
  const std::string missed = AwaitRows(tracker, reader, rows, journey + what + ".png");
  if (!missed.empty()) ADD_FAILURE() << what << ": " << missed;
  return missed.empty();
}

inline bool SeeStatus(TrackerSession& tracker, const ScreenReader& reader,
                      const std::string& status) {
  const std::string missed = AwaitStatus(tracker, reader, status);
  if (!missed.empty()) ADD_FAILURE() << missed;
  return missed.empty();
}

}  // namespace vexa_test
