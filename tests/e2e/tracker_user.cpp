/*
 * Turns window captures of the running tracker into text and numbers by matching font glyphs in
 * fixed ink colours at fixed screen positions, and drives the tracker and its desktop dialogs as a
 * user would. SpinnerValue reads a spinner through ScreenReader::HexValue, and SetSpinner
 * alternates captures and click bursts until that reading equals the target. DialogUser does every
 * dialog step through xdotool: WaitForDialog finds and focuses a window by its exact title and
 * remembers that title, which Visible and so CloseWith depend on, so a dialog must be waited for
 * before it is closed. The Keep helpers store failure evidence only when VEXA_E2E_KEEP names a
 * folder.
 */
#include "tests/e2e/tracker_user.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tracker/input/layout.h"

namespace vexa_test {

const Image::Pixel TEXT_COLOUR{148, 144, 164};
const Image::Pixel BEAT_COLOUR{113, 110, 126};
const Image::Pixel STATUS_COLOUR{171, 37, 104};
const Image::Pixel DESCRIPTION_COLOUR{128, 128, 128};
const Image::Pixel EDIT_BAR_COLOUR{82, 72, 74};

namespace {

// Only spaces are removed, not tabs or newlines; an all-space or empty text comes back empty.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The font picture is found below the source folder fixed at build time; a failed load shows up
// through Ok().
ScreenReader::ScreenReader() : font(std::string(VEXA_SOURCE_DIR) + "/data/tracker_font.png") {}

std::string ScreenReader::Text(const Image& shot, std::initializer_list<Image::Pixel> inks, int x,
                               int y, int count) const {
  const std::vector<Image::Pixel> colours(inks);
  return font.TextAt(
      [&](int px, int py) {
        // Pixels outside the capture count as background, so a text cell that reaches past an edge
        // still reads.
        if (px < 0 || py < 0 || px >= shot.width || py >= shot.height) return false;
        const Image::Pixel p = shot.At(px, py);
        for (const Image::Pixel& c : colours) {
          // Each component may differ by at most 1: (147, 145, 164) is TEXT_COLOUR ink, (146, 144,
          // 164) is not.
          if (std::abs(p.r - c.r) <= 1 && std::abs(p.g - c.g) <= 1 && std::abs(p.b - c.b) <= 1) {
            return true;
          }
        }
        return false;
      },
      x, y, count);
}

std::string ScreenReader::Row(const Image& shot, int screenRow) const {
  // Lines are 12 pixels apart and row 0 sits below the first line, so row 5 starts at y = 72. The
  // 27 cells fit "00: C-381 ---00 ---00 ---00", and BEAT_COLOUR is accepted so the dimmer rows 0,
  // 4, 8, ... read too.
  return Text(shot, {TEXT_COLOUR, BEAT_COLOUR}, 0, 12 * (screenRow + 1), 27);
}

std::string ScreenReader::Position(const Image& shot, int entry) const {
  return Text(shot, TEXT_COLOUR, 297, 12 * (entry + 1), 7);
}

std::string ScreenReader::Status(const Image& shot) const {
  // The text starts one pixel above the capture; that pixel line reads as background.
  return TrimRight(Text(shot, STATUS_COLOUR, 473, -1, 15));
}

std::string ScreenReader::SongName(const Image& shot) const {
  return TrimRight(Text(shot, TEXT_COLOUR, 11, 441, 32));
}

std::string ScreenReader::Description(const Image& shot) const {
  return TrimRight(Text(shot, DESCRIPTION_COLOUR, 396, 123, 21));
}

std::string ScreenReader::ChannelSwitch(const Image& shot, int channel) const {
  // Switches are 66 pixels apart: channel 1 at x = 44, channel 4 at 44 + 3 * 66 = 242.
  return Text(shot, TEXT_COLOUR, 44 + 66 * (channel - 1), 408, 3);
}

// Only the digits 0 to 9 and capitals A to F count; a space or an unreadable cell makes the whole
// value none.
std::optional<int> ScreenReader::HexValue(const Image& shot, int x, int y) const {
  const std::string digits = Text(shot, TEXT_COLOUR, x, y, 2);
  int value = 0;
  for (char ch : digits) {
    int digit;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // "1F" gives 1 * 16 + 15 = 31.
    value = value * 16 + digit;
  }
  return value;
}

namespace spinners {
// Where the tracker's own layout table puts a spinner.
struct Position {
  int x, y;
};
// Converts the tracker's layout coordinates to the int fields of Spinner.
constexpr Position At(const ::Spinner& spinner) {
  return {static_cast<int>(spinner.x), static_cast<int>(spinner.y)};
}
// Instrument values are drawn at x = 528 on their lines; song values at x = 440.
const Spinner INSTRUMENT{"INSTRUMENT", At(layout::INSTRUMENT).x, At(layout::INSTRUMENT).y, 528,
                         144};
const Spinner WAV{"WAV", At(layout::WAVEFORM).x, At(layout::WAVEFORM).y, 528, 168};
const Spinner PWM{"PWM", At(layout::DETUNE).x, At(layout::DETUNE).y, 528, 180};
const Spinner SWP{"SWP", At(layout::SWEEP).x, At(layout::SWEEP).y, 528, 192};
const Spinner ENV{"ENV", At(layout::ENVELOPE).x, At(layout::ENVELOPE).y, 528, 204};
const Spinner E2P{"E2P", At(layout::PITCH_ENVELOPE).x, At(layout::PITCH_ENVELOPE).y, 528, 216};
// Both arpeggio spinners read the one display at (528, 228): a shown 0x3A gives ARP1 (0x3A >> 4) &
// 0x0F = 3 and ARP2 0x3A & 0x0F = 10.
const Spinner ARP1{"first ARP", At(layout::ARP_FIRST).x, At(layout::ARP_FIRST).y, 528, 228, 4,
                   0x0F};
const Spinner ARP2{"second ARP", At(layout::ARP_SECOND).x, At(layout::ARP_SECOND).y, 528, 228, 0,
                   0x0F};
const Spinner SPD{"SPD", At(layout::ARP_SPEED).x, At(layout::ARP_SPEED).y, 528, 240};
const Spinner AMT{"AMT", At(layout::AMOUNT).x, At(layout::AMOUNT).y, 528, 252};
const Spinner OCTAVE{"OCT", At(layout::OCTAVE).x, At(layout::OCTAVE).y, 440, 360};
const Spinner SPEED{"song SPD", At(layout::SPEED).x, At(layout::SPEED).y, 440, 372};
const Spinner LENGTH{"Len", At(layout::LENGTH).x, At(layout::LENGTH).y, 440, 384};
// The top entry of the position list, " 00: 00": the pattern number is its last two characters.
const Spinner ORDER{"order entry", At(layout::PATTERN).x, At(layout::PATTERN).y, 297 + 5 * 11, 12};
}  // namespace spinners

std::optional<int> SpinnerValue(const ScreenReader& reader, const Image& shot,
                                const Spinner& spinner) {
  const std::optional<int> shown = reader.HexValue(shot, spinner.valueX, spinner.valueY);
  if (!shown) return std::nullopt;
  // Shift first, then mask, so a mask of 0x0F after a shift of 4 keeps the high digit.
  return (*shown >> spinner.shift) & spinner.mask;
}

bool SetSpinner(TrackerSession& tracker, const ScreenReader& reader, const Spinner& spinner,
                int target, std::string* error) {
  std::optional<int> value;
  // At most eight rounds, each one capture, one burst of clicks and a short wait for the display.
  for (int round = 0; round < 8; ++round) {
    const std::optional<Image> shot = tracker.CaptureWindow();
    if (shot) value = SpinnerValue(reader, *shot, spinner);
    // With nothing read yet, or an unreadable display, there is nothing to click towards, so the
    // rounds stop and the error is reported.
    if (!value) break;
    if (*value == target) return true;
    // One click per step: from 3 to 7 is four clicks on the right half, at x + 24.
    const int clicks = std::abs(target - *value);
    // Inside the half's hit area: x + 1 .. x + 15 decreases, x + 17 .. x + 31 increases, for
    // y + 3 .. y + 13.
    const int x = spinner.x + (target > *value ? 24 : 8);
    const int y = spinner.y + 8;
    // A failed click burst ends the rounds.
    if (!tracker.ClickRepeat(x, y, clicks, 70)) break;
    const int before = *value;
    // The display follows within a frame or two; wait for it to settle.
    tracker.WaitForWindowImage(
        [&](const Image& s) {
          const std::optional<int> now = SpinnerValue(reader, s, spinner);
          // Settled once the value has moved and is closer to the target than the whole burst was;
          // the result of the wait is not checked, since the next round reads the screen again.
          return now && *now != before && std::abs(target - *now) < clicks;
        },
        2);
    PauseMs(100);
  }
  // error may be null here; then only false is returned.
  if (error) {
    *error = std::string("the ") + spinner.name + " spinner did not reach " +
             std::to_string(target) +
             (value ? " (it shows " + std::to_string(*value) + ")" : " (its value is unreadable)");
  }
  return false;
}

std::vector<std::string> EditorCursor::MovesTo(int toRow, int toColumn) {
  std::vector<std::string> keys;
  // The shortest way around the 32 rows and the 8 columns.
  const int down = ((toRow - row) % 32 + 32) % 32;
  // A tie at 16 rows goes down.
  if (down <= 16) {
    keys.insert(keys.end(), static_cast<size_t>(down), "Down");
  } else {
    keys.insert(keys.end(), static_cast<size_t>(32 - down), "Up");
  }
  // Column 7 to column 2 gives (-5 + 8) % 8 = 3 Rights; a tie at 4 goes right.
  const int right = ((toColumn - column) % 8 + 8) % 8;
  if (right <= 4) {
    keys.insert(keys.end(), static_cast<size_t>(right), "Right");
  } else {
    keys.insert(keys.end(), static_cast<size_t>(8 - right), "Left");
  }
  // The new place is noted before any key is sent, so the caller must press every returned key to
  // keep this in step with the screen.
  row = toRow;
  column = toColumn;
  return keys;
}

bool DialogUser::Xdotool(std::vector<std::string> arguments, std::string* output) {
  ProcessOptions run;
  run.argv = {"xdotool"};
  run.argv.insert(run.argv.end(), arguments.begin(), arguments.end());
  // True only for a normal exit with status 0; output is filled even when the run failed.
  const ProcessResult result = RunProcess(run, 15);
  if (output) *output = result.out;
  return result.exited && result.exitStatus == 0;
}

std::string DialogUser::FocusedWindow() {
  std::string id;
  Xdotool({"getwindowfocus"}, &id);
  // Keeps the first line of xdotool's output; empty when it printed nothing.
  return id.substr(0, id.find('\n'));
}

std::string DialogUser::WaitForDialog(const std::string& title, double timeoutSeconds) {
  std::string found;
  WaitUntil(
      [&] {
        std::string ids;
        // The title is anchored with ^ and $ because --name matches a regular expression, so only
        // a window with exactly this title is listed.
        if (!Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &ids)) {
          return false;
        }
        std::istringstream lines(ids);
        std::string id;
        while (lines >> id) {
          // Each listed window gets a focus attempt, and the first one that really holds the focus
          // afterwards is taken.
          Xdotool({"windowfocus", "--sync", id});
          if (FocusedWindow() == id) {
            found = id;
            return true;
          }
        }
        return false;
      },
      timeoutSeconds, 0.2);
  if (!found.empty()) {
    // Visible searches by this title, so only the most recently found dialog can be closed with
    // CloseWith.
    title_ = title;
    PauseMs(500);  // the dialog finishes setting up (a chooser reads its folder)
  }
  return found;
}

bool DialogUser::TypeLocation(const std::string& path) {
  // Ctrl+L opens the GTK chooser's location field, so the path is typed rather than clicked
  // through folders.
  if (!Xdotool({"key", "ctrl+l"})) return false;
  PauseMs(300);
  if (!Xdotool({"type", "--delay", "60", path})) return false;
  PauseMs(1000);  // completion looks the typed path up; a Return before that is swallowed
  return true;
}

bool DialogUser::CloseWith(const std::string& id, const std::string& key, double timeoutSeconds) {
  return WaitUntil(
      [&] {
        // A window already gone counts as closed. Otherwise the focus is given back if it moved,
        // the key is pressed and the window gets 3 to disappear before the outer wait presses
        // again.
        if (!Visible(id)) return true;
        if (FocusedWindow() != id) Xdotool({"windowfocus", "--sync", id});
        Xdotool({"key", key});
        return WaitUntil([&] { return !Visible(id); }, 3, 0.1);
      },
      timeoutSeconds, 0.1);
}

bool DialogUser::Confirm(std::string* error) {
  // error is written without a null check, so callers of these answers must pass one.
  const std::string question = WaitForDialog(CONFIRM_TITLE);
  if (question.empty()) {
    *error = "no confirmation dialog";
    return false;
  }
  if (!CloseWith(question, "Return")) {
    *error = "the confirmation dialog did not close";
    return false;
  }
  return true;
}

bool DialogUser::AnswerSaveQuestion(const std::string& key, std::string* error) {
  const std::string question = WaitForDialog(UNSAVED_TITLE);
  if (question.empty()) {
    *error = "no question about unsaved work";
    return false;
  }
  if (!CloseWith(question, key)) {
    *error = "the question about unsaved work did not close with " + key;
    return false;
  }
  return true;
}

bool DialogUser::ConfirmTitled(const std::string& title, std::string* error) {
  const std::string question = WaitForDialog(title);
  if (question.empty()) {
    *error = "no dialog titled " + title;
    return false;
  }
  if (!CloseWith(question, "Return")) {
    *error = "the dialog titled " + title + " did not close";
    return false;
  }
  return true;
}

bool DialogUser::ChooseFile(const std::string& path, std::string* error, const char* title) {
  const std::string chooser = WaitForDialog(title);
  if (chooser.empty()) {
    *error = std::string("no file chooser titled ") + title;
    return false;
  }
  if (!TypeLocation(path)) {
    *error = "cannot type into the chooser";
    return false;
  }
  if (!CloseWith(chooser, "Return")) {
    *error = "the chooser did not close";
    return false;
  }
  return true;
}

bool DialogUser::SaveAs(const char* title, const std::string& path, std::string* error) {
  const std::string box = WaitForDialog(title);
  if (box.empty()) {
    *error = std::string("no save box titled ") + title;
    return false;
  }
  // Ctrl+A selects the proposed name so the typed path replaces it.
  if (!Xdotool({"key", "ctrl+a"}) || !Xdotool({"type", "--delay", "60", path})) {
    *error = "cannot type into the save box";
    return false;
  }
  PauseMs(1000);
  if (!CloseWith(box, "Return")) {
    *error = "the save box did not close";
    return false;
  }
  return true;
}

bool DialogUser::Visible(const std::string& id) {
  std::string ids;
  // A failed search lists nothing, so the window then reads as not visible.
  Xdotool({"search", "--onlyvisible", "--name", "^" + title_ + "$"}, &ids);
  std::istringstream lines(ids);
  std::string listed;
  while (lines >> listed) {
    if (listed == id) return true;
  }
  return false;
}

double NoteRate(int semitone) {
  // The bits are copied into a float with memcpy and not cast through a pointer, which would break
  // aliasing rules.
  const uint32_t bits = 0x3F879C7Du;
  float base;
  std::memcpy(&base, &bits, sizeof base);
  // The power is taken in double and rounded to float before widening; semitone 0 gives 1.0,
  // negative semitones give factors below 1.
  return static_cast<float>(std::pow(static_cast<double>(base), semitone));
}

double NoteHz(int semitone) {
  return 16744.0 / 64.0 * NoteRate(semitone);
}

std::string AwaitRows(TrackerSession& tracker, const ScreenReader& reader,
                      const std::vector<std::string>& rows, const std::string& keptName) {
  const auto rowOf = [](const std::string& text) {
    // "1F: ..." names row 31; std::stoi throws when the text does not start with a hexadecimal
    // digit.
    return std::stoi(text.substr(0, 2), nullptr, 16);
  };
  const auto seen = tracker.WaitForWindowImage(
      [&](const Image& s) {
        for (const std::string& row : rows) {
          // All rows must read as given in one and the same capture.
          if (reader.Row(s, rowOf(row)) != row) return false;
        }
        return true;
      },
      10);
  if (seen) return "";
  std::string differing = "the rows did not show";
  // After the timeout a single fresh capture explains the failure; when that capture fails, only
  // the general line is returned and nothing is kept.
  if (const auto last = tracker.CaptureWindow()) {
    KeepImage(*last, keptName);
    for (const std::string& row : rows) {
      const std::string read = reader.Row(*last, rowOf(row));
      if (read != row) {
        differing += "\nrow " + std::to_string(rowOf(row)) + " reads \"" + read +
                     "\", expected \"" + row + "\"";
      }
    }
  }
  return differing;
}

std::string AwaitStatus(TrackerSession& tracker, const ScreenReader& reader,
                        const std::string& status) {
  if (tracker.WaitForWindowImage([&](const Image& s) { return reader.Status(s) == status; }, 10)) {
    return "";
  }
  const auto last = tracker.CaptureWindow();
  // "?" stands in the message when the last capture failed.
  return "the status reads \"" + (last ? reader.Status(*last) : std::string("?")) +
         "\", expected \"" + status + "\"";
}

std::string KeepFolder() {
  const char* keep = std::getenv("VEXA_E2E_KEEP");
  // An unset variable and one set to an empty value both mean nothing is kept.
  return keep ? std::string(keep) : std::string();
}

void KeepImage(const Image& shot, const std::string& name) {
  if (!KeepFolder().empty()) shot.SavePng(KeepFolder() + "/" + name);
}

void KeepFile(const std::string& path, const std::string& name) {
  if (KeepFolder().empty()) return;
  std::error_code ec;
  // The error_code overload makes a failed copy leave no trace instead of throwing.
  std::filesystem::copy_file(path, KeepFolder() + "/" + name,
                             std::filesystem::copy_options::overwrite_existing, ec);
}

std::vector<std::string> RecoveryCopiesIn(const std::string& stateHome) {
  std::vector<std::string> copies;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(stateHome + "/vexa-tracker", error)) {
    const std::string name = entry.path().filename().string();
    // The size check keeps the compare inside the name; a name must start with "recovery" and end
    // in ".dat".
    if (name.rfind("recovery", 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".dat") == 0) {
      copies.push_back(entry.path().string());
    }
  }
  // Sorted by full path as text, so the order is by file name within the one folder.
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace vexa_test
