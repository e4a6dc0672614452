// The soak run's user: answers read off the screen, made up as they are needed.
#include "bench/soak_session.h"

#include <stdexcept>
#include <utility>

namespace bench {

namespace {

using console::Keystroke;
using console::KeyCode;

// The prompt may stand anywhere in the row, so text before or after it does not matter.
bool shows(std::string_view row, std::string_view prompt) { return row.find(prompt) != std::string_view::npos; }

}  // namespace

// The generator's state must never be zero, since xorshift would then yield only zeros; `seed | 1`
// rules that out, at the price that seeds 4 and 5 play the same session.
SoakSession::SoakSession(long races, std::uint64_t seed, std::function<void(long)> on_race_done)
    : state_(seed | 1), on_race_done_(std::move(on_race_done)), races_(races) {
  if (races < 1) throw std::invalid_argument("a session needs at least one race");
  // The longest answer is 300 characters and Enter, 301 keys, so the queue stays within this
  // reserve and does not grow with the number of races.
  pending_.reserve(512);
  plan_race();
}

// xorshift64*: fixed sequence for a given seed, so every run types the same.
std::uint32_t SoakSession::next_random() {
  // Each shift step maps a nonzero state to another nonzero one. The multiplication shapes only
  // the returned value, its upper 32 bits, and is not fed back into the state.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1DULL) >> 32);
}

// `forms` must not be empty, as `below(0)` would divide by zero. The returned view outlives the
// list because the callers pass string literals. A form listed twice is twice as likely.
std::string_view SoakSession::pick(std::initializer_list<std::string_view> forms) {
  return forms.begin()[below(static_cast<std::uint32_t>(forms.size()))];
}

void SoakSession::record_into(std::string* bytes) {
  record_ = bytes;
}

// A new answer is made up only when the last one is used up, so the prompt is read at the moment
// the program waits for it. `answer` either throws or queues at least an Enter, which keeps the
// index below valid.
Keystroke SoakSession::wait() {
  if (next_pending_ == pending_.size()) {
    pending_.clear();
    next_pending_ = 0;
    if (screen_ == nullptr) throw std::logic_error("the session has no screen to read its prompts from");
    if (!title_key_given_) {
      // Any key ends the title screen's wait.
      title_key_given_ = true;
      queue(Keystroke::character('x'));
    } else {
      const std::string row = screen_->row_text(screen_->cursor_row());
      // Columns count from 1: with the cursor in column 25, the 24 characters to its left are the
      // prompt.
      answer(std::string_view(row).substr(0, static_cast<std::size_t>(screen_->cursor_column() - 1)));
    }
  }
  ++keystrokes_;
  const Keystroke key = pending_[next_pending_++];
  if (record_ != nullptr) record_key(key);
  return key;
}

// The bytes a terminal sends for the key; Esc is never recorded, since a
// lone Esc in a stream cannot be told from the start of a sequence.
void SoakSession::record_key(Keystroke key) {
  switch (key.special_key) {
    case KeyCode::none:
      if (key.character_code == console::KEY_ENTER) {
        record_->push_back('\r');
      } else if (key.character_code == console::KEY_BACKSPACE) {
        record_->push_back('\x7f');
      } else if (key.character_code == console::KEY_ESC) {
        // `type_line` keeps this from happening by choosing Backspaces whenever a recording is on.
        throw std::logic_error("Esc cannot be recorded for a byte stream");
      } else {
        record_->push_back(static_cast<char>(key.character_code));
      }
      break;
    case KeyCode::left: record_->append("\x1b[D"); break;
    case KeyCode::up: record_->append("\x1b[A"); break;
    case KeyCode::home: record_->append("\x1b[H"); break;
    case KeyCode::f5: record_->append("\x1b[15~"); break;
    default: throw std::logic_error("no recording for this key");
  }
}

void SoakSession::queue_text(std::string_view text) {
  for (const char c : text) queue(Keystroke::character(static_cast<std::uint8_t>(c)));
}

void SoakSession::type_line(std::string_view line) {
  // A slip would change a line that is already at the editor's limit.
  const bool room_for_slip = line.size() < 250;
  // Values 1 to 4 pick a slip; 0 and 5 to 11 type the line plainly, so about two lines in three
  // have none.
  switch (room_for_slip ? below(12) : 0) {
    case 1:  // one key too many, taken back
      queue_text(line);
      queue_text("Z");
      queue(Keystroke::character(console::KEY_BACKSPACE));
      break;
    case 2:  // a false start, thrown away whole
      queue_text("OOPS");
      // Neither branch draws a random number, so recording changes the keys of a false start but
      // not the answers that follow.
      if (record_ == nullptr) {
        queue(Keystroke::character(console::KEY_ESC));
      } else {
        for (int i = 0; i < 4; ++i) queue(Keystroke::character(console::KEY_BACKSPACE));
      }
      queue_text(line);
      break;
    case 3:  // two keys too many, taken back with Left
      queue_text(line);
      queue_text("QQ");
      queue(Keystroke::special(KeyCode::left));
      queue(Keystroke::special(KeyCode::left));
      break;
    case 4:  // keys the editor ignores
      queue(Keystroke::special(KeyCode::home));
      queue_text(line);
      queue(Keystroke::special(KeyCode::up));
      queue(Keystroke::special(KeyCode::f5));
      break;
    default:
      queue_text(line);
      break;
  }
  queue(Keystroke::character(console::KEY_ENTER));
}

void SoakSession::plan_race() {
  horses_planned_ = 1 + static_cast<int>(below(12));
  horses_entered_ = 0;
  more_question_started_ = false;
  limit_tried_ = false;
}

void SoakSession::answer(std::string_view row) {
  if (races_done_ == races_) throw std::logic_error("the program asked for more after the last race");

  if (shows(row, "HIT <ENTER> TO START")) {
    type_line(pick({"", "", "GO", "  LET'S SEE"}));
  } else if (shows(row, "NAME OF TRACK")) {
    type_line("SARATOGA SPRINGS");
  } else if (shows(row, "DATE (DD/MM)")) {
    type_line("12/08");
  } else if (shows(row, "WHICH RACE DO YOU WANT TO HANDICAP")) {
    type_line("1");
  } else if (shows(row, "NAME OF HORSE TO BE EVALUATED")) {
    if (horses_entered_ == horses_planned_) throw std::logic_error("a name was asked for beyond the planned field");
    // After a horse is turned away the next one never is, so the planned field is always reached.
    // `one_in` is not even drawn in that case.
    turn_away_this_one_ = !turn_away_this_one_ && one_in(5);
    more_question_started_ = false;
    if (one_in(60)) {
      // Longer than the editor holds: the keys past 255 are dropped.
      type_line(std::string(300, static_cast<char>('A' + below(26))));
    } else {
      type_line(pick({"MISTY GLEN", "  MISTY GLEN  ", "LUCKY STAR, II", "\"LUCKY STAR, II\"", "\"OPEN QUOTE",
                      "", "SEABISCUIT", "WAR ADMIRAL", "NORTHERN DANCER", "A", "SECRETARIAT THE SECOND OF HIS NAME"}));
    }
  } else if (shows(row, "NUMBER OF RACES RUN THIS PERIOD")) {
    if (turn_away_this_one_) {
      ++turned_away_;
      type_line(pick({"0", "", "NONE", "-0", "0.0", "0E5"}));
    } else {
      type_line(pick({"10", "4", "12", ".5", "1E1", "  7", "3 RACES", "25", "&H8", "-2"}));
    }
  } else if (shows(row, "WINNINGS THIS PERIOD $")) {
    type_line(pick({"5000", "1200", "$500", "1,000", "12ABC", "1.5E4", "-200", "", "250000", "99.95", "15D2"}));
  } else if (shows(row, "FINISHES THIS PERIOD (1,2,3)")) {
    type_line(pick({"2,1,3", "1 0 1", "1,2", "1,,3", "", "1X,2,3", "3 2 1 9", "0,0,0", "4,3,2"}));
    // A horse fills a planned place only here, at its finishes, not when its name is given.
    ++horses_entered_;
  } else if (shows(row, "ANY MORE HORSES TO EXAMINE (Y/N)")) {
    if (!more_question_started_) {
      more_question_started_ = true;
      // Drawn once per horse, at the first asking: three times in four 0, otherwise 1 or 2. With
      // 2, the first two askings get unclear answers and the third a real one.
      unclear_answers_left_ = one_in(4) ? 1 + static_cast<int>(below(2)) : 0;
    }
    if (unclear_answers_left_ > 0) {
      --unclear_answers_left_;
      type_line(pick({"y", "YES", "N ", "", "n", "Y ", "NO", "?"}));
    } else if (horses_entered_ < horses_planned_) {
      type_line(pick({"Y", "Y", "  Y", "\"Y\""}));
    } else if (horses_planned_ == 12 && !limit_tried_) {
      // Without this flag the refused "Y" would be typed again at every further asking; with it,
      // the next one gets "N".
      limit_tried_ = true;  // the table is full: "Y" is refused
      ++full_fields_;
      type_line("Y");
    } else {
      type_line("N");
    }
  } else if (shows(row, "WHEN REVIEW COMPLETE")) {
    type_line(one_in(8) ? "OK" : "");
  } else if (shows(row, "ANOTHER RACE TO HANDICAP (Y/N)")) {
    // Catches an answer the program took differently than planned, such as an unclear one read as
    // "N".
    if (horses_entered_ != horses_planned_) throw std::logic_error("the race ended before its field was entered");
    ++races_done_;
    // The callback may be empty, as in the piped run, and is told the count before the reply to
    // this prompt is queued.
    if (on_race_done_) on_race_done_(races_done_);
    if (races_done_ == races_) {
      type_line(pick({"N", "   N", "N,THANKS"}));
    } else {
      // None of these is meant to end the session; if one did, `races_done_` would stay below
      // `races_`, which the in-memory run checks.
      type_line(pick({"Y", "", "n", "NO", "N ", "y", "ANOTHER"}));
    }
    // Comes last because it resets the counts that the check above compares.
    plan_race();
  } else if (shows(row, "WHICH RACE NEXT")) {
    type_line(pick({"2", "7.5", "-1", "", "&H10", "1E2", "99"}));
  } else {
    // An unknown prompt stops the run at once; `run_session` catches this and reports the text as
    // the reason.
    throw std::logic_error("no answer known for the prompt \"" + std::string(row) + "\"");
  }
}

}  // namespace bench
