// Typing the song name and an instrument's description: a click on the box starts from the text
// it holds, Backspace (or Delete) removes the last character, Enter keeps the text, Escape puts
// back the text as it was; either returns to the mode the user was in. A character the box
// cannot keep, or one past its length, is refused with a word on the status line.
#include "runtime/key_codes.h"
#include "tracker/editor/editor.h"
#include "tracker/input/clicks.h"
#include "tracker/input/key_table.h"

namespace {

// Longest song name and instrument description the boxes hold.
constexpr size_t kMaxNameLength = 32;
constexpr size_t kDescriptionLength = 21;

// Capitals become small letters in song names (file names stay in one case).
int NameCharacter(int character) {
  if (character >= 'A' && character <= 'Z') return character + ('a' - 'A');
  if (character == u'Ü') return u'ü';
  if (character == u'Ä') return u'ä';
  if (character == u'Ö') return u'ö';
  return character;
}

// The status text for a refused character: the character itself when the font can show it.
String Refused(int character) {
  if (character > 32 && character < 127)
    return u"Not Allowed: " + String(1, static_cast<char16_t>(character));
  return u"Not Allowed!";
}

}  // namespace

bool IsNameCharacter(int character) {
  // "/" and "." may be typed; the song store refuses names that are not one file name.
  static const String kAccepted = u"üäö abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890";
  return character > 0 && character < 0x10000 &&
         kAccepted.find(static_cast<char16_t>(character)) != String::npos;
}

void Editor::StartTextEntry() {
  const bool name = Clicked(input, layout::NAME_BOX);
  const bool description = Clicked(input, layout::DESCRIPTION_BOX) && currentInstrument >= 0 &&
                           currentInstrument < INSTRUMENT_DESCRIPTION_COUNT;
  if (!name && !description) return;
  // A click on the other box keeps what was typed in the first.
  if (InTextEntry()) {
    const EngineMode mode = modeBeforeEntry;
    EndTextEntry(true);
    status.mode = mode;
  }
  // Typing stops a recording; the editing mode it was in comes back after.
  modeBeforeEntry = status.mode == MODE_RECORDING ? MODE_EDITING : status.mode;
  if (description) {
    entryInstrument = currentInstrument;
    String& text = song.descriptions[static_cast<size_t>(entryInstrument)];
    textBeforeEntry = text;
    // Descriptions are stored padded to their field; typing continues after the last letter.
    while (!text.empty() && text.back() == u' ') text.pop_back();
    descriptionEntry = true;
  } else {
    textBeforeEntry = song.name;
    nameEntry = true;
  }
}

void Editor::TextEntryCharacter(int ch) {
  String& text = nameEntry ? song.name : song.descriptions[static_cast<size_t>(entryInstrument)];
  const size_t limit = nameEntry ? kMaxNameLength : kDescriptionLength;
  switch (LookUpKey(ch, KeyMods::TYPED, KeyPlace::TEXT_BOX).command) {
    case KeyCommand::KEEP_TEXT:
      EndTextEntry(true);
      return;
    case KeyCommand::RESTORE_TEXT:
      EndTextEntry(false);
      return;
    case KeyCommand::REMOVE_LAST_CHARACTER:
      if (!text.empty()) text.pop_back();
      return;
    default:
      break;
  }
  // Tab, the navigation keys and other control characters do nothing in a text box.
  if (ch < 32 || ch >= NAVIGATION_CHAR_BASE) return;
  const int kept = nameEntry ? NameCharacter(ch) : ch;
  if (!(nameEntry ? IsNameCharacter(kept) : IsDescriptionCharacter(kept))) {
    status.text = Refused(ch);
    return;
  }
  if (text.size() >= limit) {
    status.text = nameEntry ? u"Max 32 Letters!" : u"Max 21 Letters!";
    return;
  }
  text += static_cast<char16_t>(kept);
}

void Editor::EndTextEntry(bool keep) {
  if (descriptionEntry) {
    String& text = song.descriptions[static_cast<size_t>(entryInstrument)];
    if (!keep) {
      text = textBeforeEntry;
    } else if (!text.empty() || !textBeforeEntry.empty()) {
      // Song files store every description as a field of exactly 21 characters.
      text.resize(kDescriptionLength, u' ');
    }
  } else if (nameEntry && !keep) {
    song.name = textBeforeEntry;
  }
  nameEntry = false;
  descriptionEntry = false;
  status.mode = modeBeforeEntry;
  status.text = modeBeforeEntry == MODE_EDITING ? u"Editing..." : u"Standby...";
}
