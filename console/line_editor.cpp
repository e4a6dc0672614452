// The line editor's rules, and their echo on the screen.
#include "console/line_editor.h"

namespace console {

namespace {

// Blanks out the last typed character: back one cell (across a wrapped row
// if need be), a blank over it, and back again so the next key lands there.
void erase_last(TextScreen& screen) {
  screen.cursor_left();
  screen.put_char(' ');
  screen.cursor_left();
}

}  // namespace

LineEdit LineEditor::take(Keystroke key) {
  LineEdit edit;
  if (key.is_printable()) {
    if (line_.size() < MAX_INPUT_LINE) {
      line_.push_back(static_cast<char>(key.character_code));
      edit.typed = true;
    }
  } else if (key.is_left() || key.is_backspace()) {
    // Shortened by pop_back and clear, never by a computed size, so that the
    // compiler sees the line can only shrink.
    if (!line_.empty()) {
      line_.pop_back();
      edit.erased = 1;
    }
  } else if (key.is_esc()) {
    edit.erased = line_.size();
    line_.clear();
  } else if (key.is_enter()) {
    edit.ended = true;
  }
  return edit;
}

std::string edit_line(Console& console) {
  TextScreen& screen = console.screen;
  LineEditor editor;
  for (;;) {
    const Keystroke key = console.take_key();
    const LineEdit edit = editor.take(key);
    if (edit.typed) screen.put_char(key.character_code);
    for (std::size_t i = 0; i < edit.erased; ++i) erase_last(screen);
    if (edit.ended) return editor.line();
  }
}

}  // namespace console
