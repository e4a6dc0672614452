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
//   ESC \                                   nothing, also where no string began
//   ESC [ < ... M, ESC [ ? ... c and any    nothing: a report (mouse, device
//   CSI with a private marker; ESC [ I,     attributes, a mode, focus) that no
//   ESC [ O; ESC [ n ; n ; n M              key sends
//   ESC [ M and three bytes                 nothing: an X10 mouse report
//   ESC followed by a key                   one key without a character (Alt+key)
//   the same, found waiting unread          Esc, then that key
//   ESC ESC [ ..., ESC ESC O ...            the key of the sequence (rxvt's Alt)
//   a UTF-8 character                       its code page 437 code, or a key
//                                           without a character
//   any other control byte                  that code (Tab is 9)
//
// A sequence the decoder does not know, one cut short by another control byte,
// or one left unfinished for 50 ms, is one keystroke without a character
// (KeyCode::other). A byte that cannot begin or continue UTF-8, and a UTF-8
// character cut short, is also one such keystroke each; the byte that cut it
// short is then decoded afresh. So every key the user presses gives exactly one
// keystroke, whatever the terminal sends for it, and no input can stall it.
//
// What the terminal sends on its own account gives none. A terminal sends
// its control strings whole and closes them (BEL or ST); a person who types
// Esc and then P, X, ], ^ or _ never does, and ends with Enter. So a string
// still open after 50 ms of silence, or cut short by an ESC that is no ST, was
// typed: it gives an Esc, then the keys its bytes make, the P (or X, ...)
// included. One that nothing followed was Alt with the key, one keystroke
// without a character. A string longer than anyone types (1 KB) is a
// terminal's whatever becomes of it, skipped, so a never-ending one costs no
// memory. CAN or SUB, inside a sequence or straight after its ESC, abandons
// it, as it does for a terminal: no keystroke, none for the CAN or SUB
// either. 8-bit C1 controls are not recognised: the input is UTF-8, in which
// bytes 0x80-0x9f only continue characters, and a terminal sends C1 controls
// only to a program that asks for them.
//
// Bytes that waited unread (typed during a pause, while a frame was being
// drawn, while the program was stopped) may hold keys typed far apart side
// by side, so their timing no longer tells an Esc and a key from Alt with
// that key. The program has no use for Alt, while an Esc typed ahead erases
// the answer: where the ESC or a byte after it waited, an ESC followed by
// anything but what continues a sequence (ESC [, ESC O, ESC ESC, a control
// string's opener, ST, CAN, SUB) is an Esc, then the key that followed it;
// so is, where one of its bytes waited, an ESC O sequence that no key sends
// (ESC O L of "OLD ROWLEY") or one cut short. What stays ambiguous is an Esc typed
// ahead of what a key's sequence is made of: an Esc followed by "[D" or "OD"
// reads as Left, as the terminal's own bytes would.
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
  std::size_t intermediate_count_ = 0;
  bool overlong_ = false;

  // The control string's bytes, in case it turns out to have been typed; past
  // this many it is a terminal's, however it ends, and is no longer kept.
  static constexpr std::size_t MAX_TYPED_STRING = 1024;
  std::string string_;
  std::uint8_t string_opener_ = 0;
  bool string_long_ = false;
  int mouse_bytes_left_ = 0;

  // The character being collected from UTF-8.
  char32_t character_ = 0;
  int continuations_left_ = 0;
  std::uint8_t next_low_ = 0x80;  // the range the next continuation byte must lie in
  std::uint8_t next_high_ = 0xBF;
};

}  // namespace console::terminal
