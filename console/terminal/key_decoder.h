// KeyDecoder: the bytes a terminal sends for its keys, turned into keystrokes.
//
// The decoder never reads a clock or a descriptor: it is given each read's
// bytes with the time they were read, and told when the input was looked at
// and found empty, so the Esc timeout is a matter of arithmetic on the times
// it was given. Only such a look counts as silence: while the program pauses
// or draws, the rest of a sequence may be waiting unread.
//
//   bytes                                   keystroke
//   32-126                                  that character
//   0x7f, 0x08                              Backspace (8)
//   CR, LF, CR LF                           Enter (13), one per line end
//   ESC and 50 ms of silence                Esc (27)
//   ESC [ ... final, ESC O final            the key named by the sequence
//   ESC [ [ A-E                             F1-F5 (Linux console)
//   ESC [ n $, n ^, n @                     rxvt's shifted / control keys
//   ESC O M, ESC O X, ESC O j-y             the keypad in application mode:
//                                           Enter, "=", "*+,-./0123456789"
//   ESC [ 200 ~, ESC [ 201 ~                nothing: the pasted text between
//                                           them arrives as typed characters
//   ESC ] ..., ESC P ..., ESC _ ...,        nothing: a control string (OSC, DCS,
//   ESC ^ ..., ESC X ...                    APC, PM, SOS), such as a terminal's
//     closed by BEL or ST (ESC \)           answer to a query, skipped whatever
//                                           its length
//   the same, never closed                  Esc, then the keys its bytes make
//   ESC \                                   nothing, also where no string began,
//                                           but for an Esc typed ahead of "\"
//   ESC [ < ... M, ESC [ ? ... c and any    nothing: a report (mouse, device
//   CSI with a private marker; ESC [ I,     attributes, a mode, focus) that no
//   ESC [ O; ESC [ n ; n ; n M              key sends
//   ESC [ M and three bytes                 nothing: an X10 mouse report
//   ESC followed by a key                   one key without a character (Alt+key)
//   ESC ESC [ ..., ESC ESC O ...            the key of the sequence (rxvt's Alt)
//   either, found waiting unread            Esc, then that key
//   a UTF-8 character                       its code page 437 code, or a key
//                                           without a character
//   any other control byte                  that code (Tab is 9)
//
// An unknown sequence, one cut short by a control byte or left unfinished
// for 50 ms, a byte that is no UTF-8 and a UTF-8 character cut short are one
// keystroke without a character (KeyCode::other) each; the byte that cut one
// short is decoded afresh. So every key gives one keystroke, and nothing stalls.
//
// A terminal closes its control strings; a person who types Esc and then P,
// X, ], ^ or _ does not. So a string still open after 50 ms of silence, or cut
// short by an ESC that is no ST, was typed: an Esc, then the keys its bytes
// make (left empty, Alt with the key). One over 1 KB is a terminal's, skipped
// without being kept. CAN or SUB abandons a sequence, as for a terminal, and
// is no keystroke itself, but for Ctrl+X or Ctrl+Z straight after an ESC
// typed ahead. 8-bit C1 controls are not recognised: in UTF-8, their bytes
// only continue characters.
//
// Bytes that waited unread (typed during a pause, a frame, a stop) may hold
// keys typed far apart side by side, so their timing no longer tells an Esc
// and a key from Alt with it. The program has no use for Alt, while an Esc
// erases the answer: where the ESC or a byte after it waited, an ESC and what
// completes neither a key's sequence nor a terminal's string or report is an
// Esc, then those keys as typed (ESC P and silence, ESC [ Enter, ESC O L of
// "OLD ROWLEY", ESC ESC [ D: an Esc, then Left). What stays ambiguous is an
// Esc typed ahead of "[" or "O" and a character that ends a key's sequence:
// "[D" or "OD" after it reads as Left, as the terminal's own bytes would.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"

namespace console::terminal {

using KeyClock = std::chrono::steady_clock;
using KeyTime = KeyClock::time_point;

// How long a lone Esc (or an unfinished sequence) waits for the rest of a
// sequence. Terminals send a key's bytes in one burst; a person cannot type a
// second key within 50 ms of Esc.
inline constexpr std::chrono::milliseconds ESC_TIMEOUT{50};

// How the bytes of one read reached the program.
enum class Arrival {
  watched,  // read as they came, while the input was looked at
  waited,   // found where they had waited unread: a pause, a frame, a stop
};

class KeyDecoder {
 public:
  // The bytes of one read, made at `now`.
  void feed(std::string_view bytes, KeyTime now, Arrival arrival = Arrival::watched);
  // The input was looked at, at `now` or later, and held nothing: a sequence
  // silent for ESC_TIMEOUT since its last byte ends as it stands.
  void input_seen_empty(KeyTime now);
  // No byte will ever come again: whatever is pending ends as it stands.
  void finish();
  // When input_seen_empty() can next change something; none when nothing is pending.
  std::optional<KeyTime> deadline() const;

  // The oldest decoded keystroke not yet taken.
  std::optional<Keystroke> take();
  bool has_key() const { return !keys_.empty(); }

 private:
  enum class State {
    ground,          // between keys
    escape,          // ESC seen
    meta_escape,     // ESC ESC seen: Alt pressed with a key that sends ESC first
    csi,             // ESC [ seen, collecting parameters and intermediates
    linux_function,  // ESC [ [ seen: the Linux console's F1-F5
    ss3,             // ESC O seen
    utf8,            // inside a multi-byte character
    control_string,  // ESC ], P, _, ^ or X seen: inside a control string
    string_escape,   // an ESC inside a control string: ST, or it was typed
    mouse,           // ESC [ M seen: inside an X10 mouse report
  };

  void add(std::uint8_t byte);
  void in_ground(std::uint8_t byte);
  void in_escape(std::uint8_t byte);
  void in_meta_escape(std::uint8_t byte);
  void in_csi(std::uint8_t byte);
  void in_linux_function(std::uint8_t byte);
  void in_ss3(std::uint8_t byte);
  void in_utf8(std::uint8_t byte);
  void in_control_string(std::uint8_t byte);
  void in_string_escape(std::uint8_t byte);
  // A control string that was never closed ends: its keys, if it was typed.
  void end_open_string();
  void in_mouse(std::uint8_t byte);
  void start_utf8(std::uint8_t lead);
  // A parameter byte of the sequence, kept while there is room; one more
  // makes the sequence overlong.
  void keep_parameter(std::uint8_t byte);
  void end_csi(std::uint8_t final_byte);
  void end_ss3(std::uint8_t final_byte);
  // Ends an unfinished sequence as it stands (timeout, end of input).
  void flush();
  // Delivers a key; after an Alt prefix, a character becomes a key without one.
  void deliver(Keystroke key);
  void deliver_special(KeyCode code) { deliver(Keystroke::special(code)); }
  void to_ground();
  void cut_short(std::uint8_t byte);
  // Keeps a byte of the sequence or string in progress, in case it was typed.
  void record(std::uint8_t byte);
  // The sequence in progress may still turn out to be keys typed after an Esc.
  bool typed_ahead() const;
  // It did: retype_after_escape() with the bytes record() kept.
  void retype_sequence(std::uint8_t opener);
  // An ESC that was typed (two, where rxvt's Alt prefix stood in front), and
  // after it what no terminal sends: the Escs, then `opener` and `typed` as
  // the keys they are without it.
  void retype_after_escape(std::uint8_t opener, std::string typed);

  std::deque<Keystroke> keys_;
  State state_ = State::ground;
  KeyTime last_byte_{};
  bool alt_ = false;       // the key being decoded had an ESC in front of it
  bool byte_waited_ = false;      // the byte being decoded was found waiting unread
  bool sequence_waited_ = false;  // so was a byte of the sequence in progress, its ESC included
  bool after_cr_ = false;  // the last byte was a CR, so an LF now ends no line

  // The sequence being collected: parameter and intermediate bytes, capped so
  // that an endless sequence costs no memory; an overlong one is unknown.
  static constexpr std::size_t MAX_SEQUENCE = 16;
  char parameters_[MAX_SEQUENCE] = {};
  std::size_t parameter_count_ = 0;
  bool intermediates_ = false;  // an intermediate byte came, which no key sends
  bool overlong_ = false;

  // The bytes after the ESC and its opener ("[", "O", "]", "P", ...), in case
  // they turn out to have been typed; past this many they are a terminal's,
  // however they end, and are no longer kept.
  static constexpr std::size_t MAX_TYPED = 1024;
  std::string typed_;
  bool typed_long_ = false;
  std::uint8_t string_opener_ = 0;
  int mouse_bytes_left_ = 0;

  // The character being collected from UTF-8.
  char32_t character_ = 0;
  int continuations_left_ = 0;
  std::uint8_t next_low_ = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t next_high_ = 0xBF;
};

}  // namespace console::terminal
