// The key decoder's state machine: one byte at a time, one state per place inside a key's bytes.
#include "console/terminal/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "console/terminal/code_page_437.h"

namespace console::terminal {
namespace {

constexpr std::uint8_t BEL = 0x07;
constexpr std::uint8_t CAN = 0x18;
constexpr std::uint8_t SUB = 0x1a;
constexpr std::uint8_t ESC = 0x1b;
constexpr std::uint8_t DEL = 0x7f;

// The bytes after ESC that open a control string: OSC, DCS, APC, PM and SOS.
constexpr bool opens_control_string(std::uint8_t b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}
// What a sender puts into a sequence to abandon it.
constexpr bool cancels(std::uint8_t b) { return b == CAN || b == SUB; }

constexpr bool is_parameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3f; }
constexpr bool is_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2f; }
constexpr bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7e; }

// The first number of a parameter string ("5" in "5;3"), none when the string
// is empty, starts with a private marker or holds a number too large for any key.
std::optional<int> first_number(std::string_view parameters) {
  int n = 0;
  if (std::from_chars(parameters.data(), parameters.data() + parameters.size(), n).ec != std::errc{}) {
    return std::nullopt;
  }
  return n;
}

bool digits_and_semicolons(std::string_view parameters) {
  // std::ranges::all_of and count are missing from clang 14's libc++.
  return !parameters.empty() && std::all_of(parameters.begin(), parameters.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// The arrows share their final byte between CSI and SS3, with or without
// modifiers; rxvt sends the lower-case letters for Shift (CSI) and Ctrl (SS3).
std::optional<KeyCode> cursor_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A': case 'a': return KeyCode::up;
    case 'B': case 'b': return KeyCode::down;
    case 'C': case 'c': return KeyCode::right;
    case 'D': case 'd': return KeyCode::left;
    case 'H': return KeyCode::home;
    case 'F': return KeyCode::end;
    case 'P': return KeyCode::f1;
    case 'Q': return KeyCode::f2;
    case 'R': return KeyCode::f3;
    case 'S': return KeyCode::f4;
    default: return std::nullopt;
  }
}

// The VT220 numbered keys, CSI n ~ (and rxvt's CSI n $ / ^ / @).
KeyCode numbered_key(std::optional<int> n) {
  switch (n.value_or(0)) {
    case 1: return KeyCode::home;  // VT220 Find, the Linux console's Home
    case 2: return KeyCode::insert;
    case 3: return KeyCode::delete_key;
    case 4: return KeyCode::end;  // VT220 Select, the Linux console's End
    case 5: return KeyCode::page_up;
    case 6: return KeyCode::page_down;
    case 7: return KeyCode::home;  // rxvt
    case 8: return KeyCode::end;   // rxvt
    case 11: return KeyCode::f1;
    case 12: return KeyCode::f2;
    case 13: return KeyCode::f3;
    case 14: return KeyCode::f4;
    case 15: return KeyCode::f5;
    case 17: return KeyCode::f6;
    case 18: return KeyCode::f7;
    case 19: return KeyCode::f8;
    case 20: return KeyCode::f9;
    case 21: return KeyCode::f10;
    case 23: return KeyCode::f11;
    case 24: return KeyCode::f12;
    default: return KeyCode::other;
  }
}

// The key a well-formed CSI sequence names, `n` its first number.
KeyCode csi_key(std::string_view parameters, std::optional<int> n, std::uint8_t final_byte) {
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') return numbered_key(n);
  const auto cursor = cursor_key(final_byte);
  if (!cursor) return KeyCode::other;
  // rxvt's lower-case Shift arrows never carry parameters.
  return final_byte >= 'a' && !parameters.empty() ? KeyCode::other : *cursor;
}

// A complete CSI sequence that a terminal sends on its own and no key does:
// a focus report (CSI I, CSI O) or urxvt's mouse report (three numbers, M).
bool is_report(std::string_view parameters, std::uint8_t final_byte) {
  if ((final_byte == 'I' || final_byte == 'O') && parameters.empty()) return true;
  return final_byte == 'M' && digits_and_semicolons(parameters) &&
         std::count(parameters.begin(), parameters.end(), ';') == 2;
}

constexpr int PASTE_START = 200;
constexpr int PASTE_END = 201;

}  // namespace

void KeyDecoder::feed(std::string_view bytes, KeyTime now, Arrival arrival) {
  // The gap since the last read is no silence of itself: the program may not
  // have been reading, and these bytes may have waited all through it. Only
  // input_seen_empty() says that the input was looked at and found empty.
  byte_waited_ = arrival == Arrival::waited;
  for (const char c : bytes) {
    add(static_cast<std::uint8_t>(c));
    last_byte_ = now;
  }
}

void KeyDecoder::input_seen_empty(KeyTime now) {
  if (state_ != State::ground && now - last_byte_ >= ESC_TIMEOUT) flush();
}

void KeyDecoder::finish() { flush(); }

std::optional<KeyTime> KeyDecoder::deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return last_byte_ + ESC_TIMEOUT;
}

std::optional<Keystroke> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  const Keystroke key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::add(std::uint8_t byte) {
  switch (state_) {
    case State::ground: in_ground(byte); break;
    case State::escape: in_escape(byte); break;
    case State::meta_escape: in_meta_escape(byte); break;
    case State::csi: in_csi(byte); break;
    case State::linux_function: in_linux_function(byte); break;
    case State::ss3: in_ss3(byte); break;
    case State::utf8: in_utf8(byte); break;
    case State::control_string: in_control_string(byte); break;
    case State::string_escape: in_string_escape(byte); break;
    case State::mouse: in_mouse(byte); break;
  }
}

void KeyDecoder::in_ground(std::uint8_t byte) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  if (byte == ESC) {
    state_ = State::escape;
    sequence_waited_ = byte_waited_;
  } else if (byte == '\r') {
    deliver(Keystroke::character(KEY_ENTER));
    after_cr_ = true;
  } else if (byte == '\n') {
    // A line end written as CR LF (a file made elsewhere) is one Enter.
    if (!after_cr) deliver(Keystroke::character(KEY_ENTER));
  } else if (byte == DEL || byte == 0x08) {
    deliver(Keystroke::character(KEY_BACKSPACE));
  } else if (byte >= 0x80) {
    start_utf8(byte);
  } else {
    deliver(Keystroke::character(byte));
  }
}

void KeyDecoder::in_escape(std::uint8_t byte) {
  sequence_waited_ = sequence_waited_ || byte_waited_;
  parameter_count_ = 0;
  intermediates_ = false;
  overlong_ = false;
  typed_.clear();
  typed_long_ = false;
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == ESC) {
    state_ = State::meta_escape;
  } else if (opens_control_string(byte)) {
    state_ = State::control_string;
    string_opener_ = byte;
  } else if (sequence_waited_) {
    // Typed ahead: the Esc, then the key that followed it, "\" and Ctrl+X
    // included.
    deliver(Keystroke::character(KEY_ESC));
    to_ground();
    add(byte);
  } else if (cancels(byte)) {
    to_ground();
  } else if (byte == '\\') {
    // ST where no string began: no key.
    to_ground();
  } else if (byte >= 0x80) {
    alt_ = true;
    start_utf8(byte);
  } else {
    // Alt with a character, Enter, Backspace or a control key.
    alt_ = true;
    deliver(Keystroke::character(byte));
    to_ground();
  }
}

void KeyDecoder::in_meta_escape(std::uint8_t byte) {
  sequence_waited_ = sequence_waited_ || byte_waited_;
  if ((byte == '[' || byte == 'O') && !sequence_waited_) {
    // rxvt's Alt with a cursor or function key: the key itself.
    in_escape(byte);
    alt_ = true;
    return;
  }
  // Otherwise the first ESC was a lone Esc (typed ahead, even of a key's
  // sequence, it is one), and the second starts afresh: a third makes two
  // pending again.
  deliver(Keystroke::character(KEY_ESC));
  in_escape(byte);
}

void KeyDecoder::in_csi(std::uint8_t byte) {
  sequence_waited_ = sequence_waited_ || byte_waited_;
  if (byte == '[' && parameter_count_ == 0 && !intermediates_) {
    record(byte);
    state_ = State::linux_function;
  } else if (is_parameter(byte)) {
    record(byte);
    keep_parameter(byte);
  } else if (byte == '$' && !intermediates_ &&
             digits_and_semicolons({parameters_, parameter_count_})) {
    // rxvt ends its shifted keys with '$', which the grammar makes an
    // intermediate; after plain numbers it can only be rxvt's final byte.
    end_csi(byte);
  } else if (is_intermediate(byte)) {
    record(byte);
    intermediates_ = true;
  } else if (is_final(byte)) {
    end_csi(byte);
  } else if (cancels(byte)) {
    to_ground();
  } else if (typed_ahead()) {
    // Enter, Backspace or a letter such as "é" after an Esc and "[".
    retype_sequence('[');
    add(byte);
  } else {
    // A control byte or a non-ASCII byte: the sequence was cut short.
    cut_short(byte);
  }
}

void KeyDecoder::keep_parameter(std::uint8_t byte) {
  if (parameter_count_ == MAX_SEQUENCE) {
    overlong_ = true;
    return;
  }
  parameters_[parameter_count_++] = static_cast<char>(byte);
}

// The sequence or character in progress was cut short by `byte`: it ends as
// one key without a character, and `byte` is decoded afresh.
void KeyDecoder::cut_short(std::uint8_t byte) {
  deliver_special(KeyCode::other);
  to_ground();
  add(byte);
}

void KeyDecoder::end_csi(std::uint8_t final_byte) {
  const std::string_view parameters{parameters_, parameter_count_};
  const bool private_marker = !parameters.empty() && parameters[0] >= '<';
  if (private_marker || is_report(parameters, final_byte)) {
    // A terminal's report, which no key sends: no key press either.
    to_ground();
    return;
  }
  // Too long, or with an intermediate (rxvt's '$' came here as a final): no
  // key's, parameters after the intermediate or not.
  if (overlong_ || intermediates_) {
    deliver_special(KeyCode::other);
    to_ground();
    return;
  }
  if (final_byte == 'M' && parameters.empty()) {
    // An X10 mouse report: button, column and row follow as three raw bytes.
    record(final_byte);
    state_ = State::mouse;
    mouse_bytes_left_ = 3;
    return;
  }
  const auto n = first_number(parameters);
  if (final_byte == '~' && (n == PASTE_START || n == PASTE_END)) {
    to_ground();  // the paste markers are no key at all
    return;
  }
  deliver_special(csi_key(parameters, n, final_byte));
  to_ground();
}

void KeyDecoder::in_linux_function(std::uint8_t byte) {
  sequence_waited_ = sequence_waited_ || byte_waited_;
  constexpr KeyCode LINUX_F1_F5[] = {KeyCode::f1, KeyCode::f2, KeyCode::f3, KeyCode::f4, KeyCode::f5};
  if (cancels(byte)) {
    to_ground();
  } else if (byte >= 'A' && byte <= 'E') {
    deliver_special(LINUX_F1_F5[byte - 'A']);
    to_ground();
  } else if (typed_ahead()) {
    retype_sequence('[');
    add(byte);
  } else if (byte < 0x20 || byte >= DEL) {
    cut_short(byte);
  } else {
    deliver_special(KeyCode::other);
    to_ground();
  }
}

void KeyDecoder::in_ss3(std::uint8_t byte) {
  sequence_waited_ = sequence_waited_ || byte_waited_;
  if (is_parameter(byte)) {
    // Some terminals put the modifier here: ESC O 5 D.
    record(byte);
  } else if (is_final(byte)) {
    end_ss3(byte);
  } else if (cancels(byte)) {
    to_ground();
  } else if (typed_ahead()) {
    retype_sequence('O');
    add(byte);
  } else {
    cut_short(byte);
  }
}

void KeyDecoder::end_ss3(std::uint8_t final_byte) {
  // The keypad in application mode (left so by an earlier program) still
  // types its characters.
  constexpr std::string_view KEYPAD = "*+,-./0123456789";  // ESC O j to ESC O y
  if (const auto cursor = cursor_key(final_byte)) {
    deliver_special(*cursor);
  } else if (final_byte == 'M') {
    deliver(Keystroke::character(KEY_ENTER));
  } else if (final_byte == 'X') {
    deliver(Keystroke::character('='));
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    deliver(Keystroke::character(static_cast<std::uint8_t>(KEYPAD[final_byte - 'j'])));
  } else if (typed_ahead()) {
    // No key sends it: "OLD ROWLEY" typed after an Esc.
    retype_sequence('O');
    add(final_byte);
    return;
  } else {
    deliver_special(KeyCode::other);
  }
  to_ground();
}

void KeyDecoder::record(std::uint8_t byte) {
  if (typed_long_) return;
  typed_.push_back(static_cast<char>(byte));
  if (typed_.size() > MAX_TYPED) {
    typed_long_ = true;
    typed_.clear();
  }
}

bool KeyDecoder::typed_ahead() const { return sequence_waited_ && !typed_long_; }

void KeyDecoder::retype_sequence(std::uint8_t opener) {
  std::string typed = std::move(typed_);
  typed_.clear();
  retype_after_escape(opener, std::move(typed));
}

void KeyDecoder::retype_after_escape(std::uint8_t opener, std::string typed) {
  // With rxvt's Alt in front (ESC ESC O ...), the first ESC was typed too.
  const bool two_escapes = alt_;
  to_ground();
  if (two_escapes) deliver(Keystroke::character(KEY_ESC));
  deliver(Keystroke::character(KEY_ESC));
  add(opener);
  for (const char c : typed) add(static_cast<std::uint8_t>(c));
}

void KeyDecoder::start_utf8(std::uint8_t lead) {
  // The ranges of RFC 3629: no overlong forms, no surrogates, nothing above
  // U+10FFFF.
  next_low_ = 0x80;
  next_high_ = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    continuations_left_ = 1;
    character_ = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    continuations_left_ = 2;
    character_ = lead & 0x0f;
    if (lead == 0xe0) next_low_ = 0xa0;
    if (lead == 0xed) next_high_ = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    continuations_left_ = 3;
    character_ = lead & 0x07;
    if (lead == 0xf0) next_low_ = 0x90;
    if (lead == 0xf4) next_high_ = 0x8f;
  } else {
    // A stray continuation byte or one that UTF-8 never uses.
    deliver_special(KeyCode::other);
    to_ground();
    return;
  }
  state_ = State::utf8;
}

void KeyDecoder::in_utf8(std::uint8_t byte) {
  if (byte < next_low_ || byte > next_high_) {
    cut_short(byte);
    return;
  }
  character_ = (character_ << 6) | (byte & 0x3f);
  next_low_ = 0x80;
  next_high_ = 0xbf;
  if (--continuations_left_ > 0) return;
  const auto code = code_page_437_code(character_);
  deliver(code ? Keystroke::character(*code) : Keystroke::special(KeyCode::other));
  to_ground();
}

void KeyDecoder::in_control_string(std::uint8_t byte) {
  if (byte == BEL || cancels(byte)) {
    to_ground();
  } else if (byte == ESC) {
    // ESC \ is the string's ST; anything else shows it was typed.
    state_ = State::string_escape;
  } else {
    // The content, UTF-8 or not, is kept as bytes: a continuation byte such
    // as 0x9c (the 8-bit ST) belongs to a character of the text.
    record(byte);
  }
}

void KeyDecoder::in_string_escape(std::uint8_t byte) {
  if (byte == '\\') {
    to_ground();  // closed: a terminal's string, skipped
    return;
  }
  end_open_string();
  add(ESC);
  add(byte);
}

void KeyDecoder::end_open_string() {
  if (typed_long_) {
    // Longer than anyone types between an Esc and a pause: a terminal's,
    // cut off.
    to_ground();
  } else if (typed_.empty() && !sequence_waited_) {
    // Nothing came after the ESC ] (or P, _, ^, X) as it came: Alt with the key.
    deliver_special(KeyCode::other);
    to_ground();
  } else {
    // Typed: an Esc, then each key as it would have come without the Esc.
    retype_sequence(string_opener_);
  }
}

void KeyDecoder::in_mouse(std::uint8_t byte) {
  // The three bytes are raw values (32 and up, or anything at all for far
  // columns), so only an ESC can tell that the report was cut short.
  sequence_waited_ = sequence_waited_ || byte_waited_;
  if (byte == ESC && typed_ahead()) {
    retype_sequence('[');
    add(byte);
  } else if (byte == ESC) {
    cut_short(byte);
  } else if (cancels(byte)) {
    to_ground();
  } else if (--mouse_bytes_left_ == 0) {
    to_ground();  // a report, not a key
  } else {
    record(byte);
  }
}

void KeyDecoder::flush() {
  switch (state_) {
    case State::ground: return;
    case State::escape: deliver(Keystroke::character(KEY_ESC)); break;
    case State::meta_escape:
      deliver(Keystroke::character(KEY_ESC));
      deliver(Keystroke::character(KEY_ESC));
      break;
    case State::ss3:
    case State::csi:
    case State::linux_function:
    case State::mouse:
      if (typed_ahead()) {
        retype_sequence(state_ == State::ss3 ? 'O' : '[');
        // What was typed may end inside a character.
        flush();
        return;
      }
      deliver_special(KeyCode::other);
      break;
    case State::utf8: deliver_special(KeyCode::other); break;
    case State::control_string:
      end_open_string();
      // What was typed may end inside a character.
      if (state_ != State::ground) flush();
      return;
    case State::string_escape:
      end_open_string();
      add(ESC);
      flush();
      return;
  }
  to_ground();
}

void KeyDecoder::deliver(Keystroke key) {
  if (alt_ && key.special_key == KeyCode::none) key = Keystroke::special(KeyCode::other);
  keys_.push_back(key);
}

void KeyDecoder::to_ground() {
  state_ = State::ground;
  alt_ = false;
}

}  // namespace console::terminal
