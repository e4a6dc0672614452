// The key decoder: bytes as terminals send them, the keystrokes they make, and the lines those type at prompts.
//
// Reads are split anywhere and the Esc timeout is driven by given times.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/terminal/key_decoder.h"
#include "handicapper/program_flow.h"
#include "tests/support/keystrokes.h"
#include "tests/support/scripted_console.h"
#include "tests/support/watching_display.h"

namespace console::terminal {
namespace {

using std::chrono::milliseconds;

constexpr KeyTime T0{};

using namespace testing::keys;
using testing::keystrokes_of;

std::vector<Keystroke> drain(KeyDecoder& decoder) {
  std::vector<Keystroke> keys;
  while (auto k = decoder.take()) keys.push_back(*k);
  return keys;
}

// Everything `bytes` gives once the timeout has run out after them.
std::vector<Keystroke> decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, T0);
  decoder.input_seen_empty(T0 + ESC_TIMEOUT);
  return drain(decoder);
}

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x21 && b < 0x7f) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", b);
      text += hex;
    }
  }
  return text;
}

struct Case {
  std::string_view bytes;
  std::vector<Keystroke> keys;
};

void check_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << printable(c.bytes);
  }
}

TEST(KeyDecoder, CharactersAndControlCodes) {
  check_table({
      {" ~Az09", {ch(' '), ch('~'), ch('A'), ch('z'), ch('0'), ch('9')}},
      {"\x7f", {BACKSPACE}},
      {"\x08", {BACKSPACE}},
      {"\r", {ENTER}},
      {"\n", {ENTER}},
      {"\r\n", {ENTER}},
      {"a\r\nb\n\r", {ch('a'), ENTER, ch('b'), ENTER, ENTER}},
      {"\r\r", {ENTER, ENTER}},
      {"\n\n", {ENTER, ENTER}},
      {"\t", {code(9)}},
      {"\x03\x1a", {code(3), code(26)}},
      {std::string_view("\0", 1), {code(0)}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  check_table({
      // Left: plain, SS3, with modifiers (xterm), rxvt Shift and Ctrl, rxvt Alt.
      {"\x1b[D", {LEFT}},
      {"\x1bOD", {LEFT}},
      {"\x1b[1;5D", {LEFT}},
      {"\x1b[1;2D", {LEFT}},
      {"\x1b[d", {LEFT}},
      {"\x1bOd", {LEFT}},
      {"\x1bO5D", {LEFT}},
      {"\x1b\x1b[D", {LEFT}},
      {"\x1b[A\x1b[B\x1b[C", {key(KeyCode::up), key(KeyCode::down), key(KeyCode::right)}},
      {"\x1bOA\x1bOB\x1bOC", {key(KeyCode::up), key(KeyCode::down), key(KeyCode::right)}},
      {"\x1b[a\x1b[b\x1b[c", {key(KeyCode::up), key(KeyCode::down), key(KeyCode::right)}},
      // Home and End: xterm, SS3, VT220 / Linux console, rxvt, with modifiers.
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[1;5H\x1b[7$\x1b[7^",
       {key(KeyCode::home), key(KeyCode::home), key(KeyCode::home), key(KeyCode::home),
        key(KeyCode::home), key(KeyCode::home), key(KeyCode::home)}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~\x1b[1;2F\x1b[8@",
       {key(KeyCode::end), key(KeyCode::end), key(KeyCode::end), key(KeyCode::end),
        key(KeyCode::end), key(KeyCode::end)}},
      {"\x1b[2~\x1b[2;5~\x1b[2$", {key(KeyCode::insert), key(KeyCode::insert), key(KeyCode::insert)}},
      {"\x1b[3~\x1b[3;2~\x1b[3^", {key(KeyCode::delete_key), key(KeyCode::delete_key), key(KeyCode::delete_key)}},
      // The keypad left in application mode still types.
      {"\x1bOM\x1bOq\x1bOk\x1bOX\x1bOy\x1bOj", {ENTER, ch('1'), ch('+'), ch('='), ch('9'), ch('*')}},
      {"\x1b[5~\x1b[6~\x1b[5;3~\x1b[6$",
       {key(KeyCode::page_up), key(KeyCode::page_down), key(KeyCode::page_up), key(KeyCode::page_down)}},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  check_table({
      // xterm: SS3 for F1-F4, CSI with modifiers, VT220 numbers for F5-F12.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS",
       {key(KeyCode::f1), key(KeyCode::f2), key(KeyCode::f3), key(KeyCode::f4)}},
      {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;6S",
       {key(KeyCode::f1), key(KeyCode::f2), key(KeyCode::f3), key(KeyCode::f4)}},
      {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {key(KeyCode::f5), key(KeyCode::f6), key(KeyCode::f7), key(KeyCode::f8), key(KeyCode::f9),
        key(KeyCode::f10), key(KeyCode::f11), key(KeyCode::f12)}},
      {"\x1b[15;2~\x1b[24;5~", {key(KeyCode::f5), key(KeyCode::f12)}},
      // rxvt and old xterm: F1-F5 as 11-15, with ^ and @ for Ctrl and Ctrl+Shift.
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[11^\x1b[12@",
       {key(KeyCode::f1), key(KeyCode::f2), key(KeyCode::f3), key(KeyCode::f4), key(KeyCode::f1),
        key(KeyCode::f2)}},
      // The Linux console's F1-F5: one more byte after the second "[".
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {key(KeyCode::f1), key(KeyCode::f2), key(KeyCode::f3), key(KeyCode::f4), key(KeyCode::f5)}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreOneKeyEach) {
  check_table({
      {"\x1b[Z", {OTHER}},                    // Shift+Tab
      {"\x1b[E\x1b[G", {OTHER, OTHER}},       // keypad 5
      {"\x1b[25~\x1b[99~", {OTHER, OTHER}},   // F13 and beyond
      {"\x1b[~", {OTHER}},
      {"\x1b[1 q", {OTHER}},                  // an intermediate byte
      {"\x1b[1 D\x1b[1/D\x1b[D", {OTHER, OTHER, LEFT}},  // even with a key's final byte
      {"\x1b[27;5;13~", {OTHER}},             // a modified Enter
      {"\x1b[[Z", {OTHER}},
      {"\x1bOZ", {OTHER}},
      {"\x1b[1;5Dx", {LEFT, ch('x')}},
      {"\x1b[1$z", {key(KeyCode::home), ch('z')}},
      // Far too many parameters: still one key, nothing left over.
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14D!", {OTHER, ch('!')}},
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14D\x1b[D", {OTHER, LEFT}},  // the next key is itself
      {"\x1b[1 q\x1b[D", {OTHER, LEFT}},
      // A control byte cuts a sequence short; it then counts for itself.
      {"\x1b[1\r", {OTHER, ENTER}},
      {"\x1bO\x7f", {OTHER, BACKSPACE}},
      {"\x1b[[\x7f\x1b[[ x", {OTHER, BACKSPACE, OTHER, ch('x')}},
      {"\x1b[[\x1b[D", {OTHER, LEFT}},
  });
}

// The terminal's own reports, complete, are no key press, at the title
// screen's "any key" either: no key sends a private marker, a focus report or
// a mouse report.
TEST(KeyDecoder, ReportsThatNoKeySendsGiveNoKeystroke) {
  check_table({
      {"\x1b[?1;2c", {}},                                        // device attributes
      {"\x1b[>41;390;0c", {}},
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", {}},            // longer than any key's
      {"\x1b[?7;1$y", {}},                                       // a mode report
      {"\x1b[I\x1b[O", {}},                                      // focus in and out
      {"\x1b[<0;10;5M\x1b[<0;10;5m", {}},                        // SGR mouse press and release
      {"\x1b[32;10;5M", {}},                                     // urxvt mouse
      {"\x1b[M !!", {}},                                         // X10 mouse
      {"\x1b[IX\x1b[<0;1;1MY", {ch('X'), ch('Y')}},
  });
}

TEST(KeyDecoder, PasteMarkersVanishAndThePasteIsTyped) {
  check_table({
      {"\x1b[200~AB\r\x1b[201~", {ch('A'), ch('B'), ENTER}},
      {"\x1b[200~\x1b[201~", {}},
  });
}

// What a terminal sends on its own account (a title report, an answer to a
// query, a string left in a pasted log) is not typed.
TEST(KeyDecoder, ControlStringsGiveNoKeystrokeWhateverTheirKind) {
  check_table({
      {"\x1b]0;title\x07X\r", {ch('X'), ENTER}},                  // OSC ended by BEL
      {"\x1b]11;rgb:0000/0000/0000\x1b\\X", {ch('X')}},            // OSC ended by ST
      {"\x1bP1$r0m\x1b\\X\r", {ch('X'), ENTER}},                   // DCS, a DECRQSS answer
      {"\x1bP>|xterm(390)\x07", {}},                                // DCS ended by BEL
      {"\x1b_Gi=1;OK\x1b\\\x1b^private\x1b\\\x1bXstart of string\x07", {}},  // APC, PM, SOS
      {"\x1b]N\x07\r", {ENTER}},
      {"\x1b]\x07\x1bP\x1b\\", {}},                                // empty strings
      // Controls and UTF-8 inside are part of the string; 0x9c ends a "Ü"
      // here, not the string.
      {"\x1b]2;a\rb\tc\x7f\x08\xc3\x9c\xc5\x93\x80\xff\x07X", {ch('X')}},
      {"\x1b]0;t\x1b\\\x1bP1$r0m\x07", {}},  // one after the other
  });
}

TEST(KeyDecoder, AStrayStringTerminatorGivesNoKeystroke) {
  check_table({
      {"\x1b\\", {}},
      {"x\x1b\\y", {ch('x'), ch('y')}},
      {"\x1b\x1b\\", {ESC}},  // a lone Esc, then ST
  });
}

// Alt with the key that opens a string sends the same bytes as a string cut
// off at once.
TEST(KeyDecoder, AStringOpenedAndLeftEmptyIsAltWithItsKey) {
  check_table({
      {"\x1b]", {OTHER}},
      {"\x1bP", {OTHER}},
      {"\x1bX", {OTHER}},
      {"\x1b_", {OTHER}},
      {"\x1b^", {OTHER}},
      // The same after a string, which must not leave them swallowed.
      {"\x1b]0;title\x07\x1b]", {OTHER}},
      {"\x1bP1$r0m\x1b\\\x1bP", {OTHER}},
  });
}

TEST(KeyDecoder, CancelAndSubstituteAbandonASequence) {
  check_table({
      {"\x1bPabc\x18X", {ch('X')}},
      {"\x1b]0;title\x1aX", {ch('X')}},
      {"\x1b[1;5\x18X", {ch('X')}},
      {"\x1bO\x1aX", {ch('X')}},
      {"\x1b[[\x18X", {ch('X')}},
      {"\x1b[M \x18X", {ch('X')}},
      {"\x1b\x18X", {ch('X')}},
      {"\x1b\x1aX", {ch('X')}},
      {"\x1b\x1b\x18X", {ESC, ch('X')}},  // the first Esc was a key of its own
      {"\x18\x1a", {code(24), code(26)}},  // outside a sequence, Ctrl+X and Ctrl+Z
  });
}

// An X10 report's three bytes are raw values, whatever they look like.
TEST(KeyDecoder, X10MouseReportsAreSkippedWhole) {
  check_table({
      {"\x1b[M !!X", {ch('X')}},                     // button, column, row
      {"\x1b[M\xff\xfe\x80\r", {ENTER}},            // far columns: raw bytes, not UTF-8
      {"\x1b[M\x0d\x1b\x1b", {OTHER, ESC, ESC}},      // cut short by an ESC (a raw 13 is a coordinate)
      {"\x1b[M !", {OTHER}},                         // cut short by silence
      {"\x1b[1M", {OTHER}},                          // not a report
  });
}

TEST(KeyDecoder, AltWithAKeyIsOneKeystroke) {
  check_table({
      {"\x1bx", {OTHER}},
      {"\x1b\r", {OTHER}},
      {"\x1b\x7f", {OTHER}},
      {"\x1b\xc3\xa9", {OTHER}},
      {"\x1bxy", {OTHER, ch('y')}},
      {"\x1b[", {OTHER}},   // Alt+[ or a cut-off sequence: one key either way
      {"\x1bO", {OTHER}},
      {"\x1b\x1bOM", {OTHER}},  // rxvt's Alt with the keypad's Enter
      {"\x1b\x80x", {OTHER, ch('x')}},
  });
}

TEST(KeyDecoder, LoneAndRepeatedEsc) {
  check_table({
      {"\x1b", {ESC}},
      {"\x1b\x1b", {ESC, ESC}},
      {"\x1b\x1b\x1b", {ESC, ESC, ESC}},
      {"\x1b\x1bx", {ESC, OTHER}},
      {"\x1b\x1b\x1b[D", {ESC, LEFT}},
  });
}

TEST(KeyDecoder, Utf8CharactersBecomeCodePage437) {
  check_table({
      {"\xc3\xa9", {code(130)}},              // é
      {"\xc3\x87\xc3\xbc", {code(128), code(129)}},
      {"\xe2\x95\x90", {code(205)}},          // the double line
      {"\xc2\xa0", {code(255)}},
      {"\xce\xb1\xe2\x88\x9e", {code(224), code(236)}},  // α ∞
      {"\xe2\x82\xac", {OTHER}},              // € is not in the code page
      {"\xf0\x9f\x90\x8e", {OTHER}},          // a horse, four bytes
      {"\xc2\x80", {OTHER}},                  // a C1 control
  });
}

TEST(KeyDecoder, BrokenUtf8NeverStalls) {
  check_table({
      {"\x80", {OTHER}},                      // a stray continuation byte
      {"\xbf\xbf", {OTHER, OTHER}},
      {"\xc0\xaf", {OTHER, OTHER}},           // an overlong "/"
      {"\xe0\x80\x80", {OTHER, OTHER, OTHER}},
      {"\xed\xa0\x80", {OTHER, OTHER, OTHER}},  // a surrogate
      {"\xf4\x90\x80\x80", {OTHER, OTHER, OTHER, OTHER}},  // above U+10FFFF
      {"\xf0\x8f\xbf\xbf", {OTHER, OTHER, OTHER, OTHER}},  // an overlong U+FFFF
      {"\xf5\xff", {OTHER, OTHER}},
      {"\xc3x", {OTHER, ch('x')}},            // cut short by a character
      {"\xe2\x95\r", {OTHER, ENTER}},
      {"\xe2\x95\xc0", {OTHER, OTHER}},     // cut short by a byte just above the continuations
      {"\xc3\xc0", {OTHER, OTHER}},
      {"\xf5\x80\x80\x80", {OTHER, OTHER, OTHER, OTHER}},  // no lead byte
      {"\xe9t\xe9", {OTHER, ch('t'), OTHER}},  // Latin-1 "été": one key per letter
      {"\xc3", {OTHER}},                      // cut short by silence
  });
}

// A character outside the code page is one key whatever its length and lead
// byte, and one cut short leaves nothing of itself for the character after it.
TEST(KeyDecoder, EachUtf8CharacterIsOneKeyAndACutOneLeavesNothingBehind) {
  check_table({
      {"\xdf\xbf", {OTHER}},                   // U+07FF, the last of two bytes
      {"\xe0\xa0\x80", {OTHER}},               // U+0800, the first of three
      {"\xef\xbf\xbd", {OTHER}},               // U+FFFD, the last of three
      {"\xf0\x90\x80\x80", {OTHER}},           // U+10000, the first of four
      {"\xf4\x8f\xbf\xbf", {OTHER}},           // U+10FFFF, the last
      {"\xf1\x80\x83\xa9", {OTHER}},           // U+400E9, not an "é"
      {"\xed\x9f\xbf", {OTHER}},               // U+D7FF, just below the surrogates
      {"\xf0\x9f\x90\x8e\x80", {OTHER, OTHER}},  // four bytes, then a stray one
      {"\xe0\xbf\xbfx", {OTHER, ch('x')}},
      {"\xe2x\xc3\xa9", {OTHER, ch('x'), code(130)}},
      {"\xe2\x95x\xc3\xa9", {OTHER, ch('x'), code(130)}},
      {"\xe0x\xc3\x87\xedx\xc3\xa9", {OTHER, ch('x'), code(128), OTHER, ch('x'), code(130)}},
      {"\xf0\x9fx\xc3\xa9\xe2\x95\x90", {OTHER, ch('x'), code(130), code(205)}},
  });
}

// The key typed after Alt (or an Esc) with a UTF-8 character is a key of its own.
TEST(KeyDecoder, AKeyAfterAnEscapedUtf8CharacterIsItsOwn) {
  const std::vector<Keystroke> keys = decode("\x1b\xc3\xa9x");
  ASSERT_GE(keys.size(), 2u);
  EXPECT_EQ(keys.back(), ch('x'));
}

// A terminal's string too long for anyone to have typed, then a person's Esc
// and name: the name is typed, however long the string before it was.
TEST(KeyDecoder, AStringTypedAfterALongTerminalStringIsStillTyped) {
  const std::string answer = "\x1bP" + std::string(2 * 1024, 'a') + "\x1b\\";
  EXPECT_EQ(decode(answer + "\x1bPAB\r"), (std::vector{ESC, ch('P'), ch('A'), ch('B'), ENTER}));
}

// urxvt's mouse reports carry any numbers; one with a 9 is still no key.
TEST(KeyDecoder, MouseReportsWithAnyDigitsGiveNoKeystroke) {
  check_table({
      {"\x1b[32;9;19M", {}},
      {"\x1b[35;99;9M\r", {ENTER}},
  });
}

// Each case's bytes read in two parts, split at every place between them, the
// rest `gap` after the first, arriving as `second`, the input seen empty only
// after the last.
void check_every_split(const std::vector<Case>& cases, milliseconds gap, Arrival second = Arrival::watched) {
  for (const Case& c : cases) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      decoder.feed(c.bytes.substr(0, split), T0);
      decoder.feed(c.bytes.substr(split), T0 + gap, second);
      decoder.input_seen_empty(T0 + gap + ESC_TIMEOUT);
      EXPECT_EQ(drain(decoder), c.keys) << printable(c.bytes) << " split at " << split;
    }
  }
}

// The same bytes split at every place between two reads give the same keys.
TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  const std::vector<Case> cases = {
      {"\x1b[1;5D", {LEFT}},
      {"\x1b[[C", {key(KeyCode::f3)}},
      {"\x1bOP", {key(KeyCode::f1)}},
      {"\x1b\x1b[D", {LEFT}},
      {"\x1b[200~a\x1b[201~", {ch('a')}},
      {"\xe2\x95\x90", {code(205)}},
      {"\r\n", {ENTER}},
      {"\x1b]0;title\x07", {}},
      {"\x1bP1$r0m\x1b\\", {}},
      {"\x1b[M !!", {}},
  };
  check_every_split(cases, milliseconds(30));
}

TEST(KeyDecoder, LoneEscWaitsFiftyMillisecondsOfSilence) {
  KeyDecoder decoder;
  decoder.feed("\x1b", T0);
  EXPECT_EQ(decoder.deadline(), T0 + milliseconds(50));
  decoder.input_seen_empty(T0 + milliseconds(49));
  EXPECT_FALSE(decoder.has_key());
  decoder.input_seen_empty(T0 + milliseconds(50));
  EXPECT_EQ(drain(decoder), std::vector{ESC});
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, EachByteRestartsTheSilence) {
  KeyDecoder decoder;
  decoder.feed("\x1b", T0);
  decoder.feed("[", T0 + milliseconds(40));
  decoder.input_seen_empty(T0 + milliseconds(80));
  EXPECT_FALSE(decoder.has_key());
  decoder.feed("1;5", T0 + milliseconds(85));
  decoder.feed("D", T0 + milliseconds(120));
  EXPECT_EQ(drain(decoder), std::vector{LEFT});
}

TEST(KeyDecoder, ABytePastTheTimeoutStartsANewKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b", T0);
  decoder.input_seen_empty(T0 + milliseconds(50));  // the input was looked at: nothing came
  decoder.feed("[D", T0 + milliseconds(51));
  EXPECT_EQ(drain(decoder), (std::vector{ESC, ch('['), ch('D')}));
}

// A gap between two reads in which the input was never looked at (the program
// paused, or drew a screen) is no silence: the bytes may all have been there.
// The second read's bytes waited, so an ESC and a key are an Esc typed ahead.
TEST(KeyDecoder, TimeNotSpentLookingAtTheInputIsNoSilence) {
  const std::vector<Case> cases = {
      {"\x1b[D", {LEFT}},
      {"\x1bOP", {key(KeyCode::f1)}},
      {"\xe2\x95\x90", {code(205)}},
      {"\x1b]0;title\x07X", {ch('X')}},
      {"\x1bx", {ESC, ch('x')}},
      // Whichever byte waited, the first or one after it.
      {"\x1b[\r", {ESC, ch('['), ENTER}},
      {"\x1b[M!", keystrokes_of("\x1b[M!")},
      {"\x1b\x1bOL", keystrokes_of("\x1b\x1bOL")},
      {"\x1b[[\r", keystrokes_of("\x1b[[\r")},
      {"\x1b[1;5D\x1b[\r", {LEFT, ESC, ch('['), ENTER}},  // nothing of the first sequence stays
  };
  check_every_split(cases, milliseconds(1500), Arrival::waited);
}

// Two ESCs are rxvt's Alt with a key only where the key's bytes came with them.
TEST(KeyDecoder, TwoEscsReadAsTheyCameThenAKeyFoundWaitingAreAnEscAndTheKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b\x1b", T0);
  decoder.feed("[D", T0 + milliseconds(1500), Arrival::waited);
  EXPECT_EQ(drain(decoder), (std::vector{ESC, LEFT}));
}

// Keys typed ahead: each key's bytes as the terminal sends them.
struct TypedKeys {
  std::vector<std::string_view> keys;
  std::vector<Keystroke> expected;
};

// An Esc and then `text`, one key per byte.
std::vector<std::string_view> esc_then(std::string_view text) {
  std::vector<std::string_view> keys{"\x1b"};
  for (std::size_t at = 0; at < text.size(); ++at) keys.push_back(text.substr(at, 1));
  return keys;
}

std::string joined(const std::vector<std::string_view>& keys, std::size_t from = 0) {
  std::string bytes;
  for (std::size_t at = from; at < keys.size(); ++at) bytes += keys[at];
  return bytes;
}

// All the keys found waiting at once.
std::vector<Keystroke> found_in_one_read(const std::vector<std::string_view>& keys) {
  KeyDecoder decoder;
  decoder.feed(joined(keys), T0, Arrival::waited);
  decoder.input_seen_empty(T0 + ESC_TIMEOUT);
  return drain(decoder);
}

// The Esc alone found waiting (the pause ended just after it), then the rest
// read byte by byte as they come, 30 ms apart.
std::vector<Keystroke> esc_found_then_30_ms_apart(const std::vector<std::string_view>& keys) {
  KeyDecoder decoder;
  const std::string bytes = joined(keys);
  decoder.feed(std::string_view(bytes).substr(0, 1), T0, Arrival::waited);
  KeyTime now = T0;
  for (const char byte : bytes.substr(1)) {
    now += milliseconds(30);
    decoder.input_seen_empty(now - milliseconds(1));
    decoder.feed({&byte, 1}, now);
  }
  decoder.input_seen_empty(now + ESC_TIMEOUT);
  return drain(decoder);
}

// As a person types, 100 ms apart: the Esc and the key after it typed during
// a pause and found there together, each later key read as it comes, the
// input seen empty in between.
std::vector<Keystroke> typed_100_ms_apart(const std::vector<std::string_view>& keys) {
  KeyDecoder decoder;
  decoder.feed(joined({keys.begin(), keys.begin() + std::min<std::size_t>(2, keys.size())}), T0, Arrival::waited);
  KeyTime now = T0;
  for (std::size_t at = 2; at < keys.size(); ++at) {
    decoder.input_seen_empty(now + ESC_TIMEOUT);
    now += milliseconds(100);
    decoder.feed(keys[at], now);
  }
  decoder.input_seen_empty(now + ESC_TIMEOUT);
  return drain(decoder);
}

// Bytes found waiting unread may be keys typed far apart: an ESC among them,
// with what completes no key's sequence after it, is an Esc typed ahead and
// then those keys, each as typed, however they were read. A terminal's own
// sequences stay what they are.
TEST(KeyDecoder, AnEscTypedAheadIsAnEscAndThenTheKeysAfterIt) {
  const std::vector<TypedKeys> cases = {
      {esc_then("ARKLE\r"), keystrokes_of("\x1b" "ARKLE\r")},
      {esc_then("BLUE\r"), keystrokes_of("\x1b" "BLUE\r")},
      {esc_then("OLD ROWLEY\r"), keystrokes_of("\x1bOLD ROWLEY\r")},  // ESC O L is no key
      {esc_then("O \r"), keystrokes_of("\x1bO \r")},                  // nor is ESC O cut short
      {esc_then("O"), keystrokes_of("\x1bO")},
      {esc_then("O2\r"), keystrokes_of("\x1bO2\r")},
      {esc_then("\r"), {ESC, ENTER}},
      {esc_then("\x7f"), {ESC, BACKSPACE}},
      {esc_then("\x1bx"), {ESC, ESC, ch('x')}},
      {esc_then("\x1bOLD\r"), keystrokes_of("\x1b\x1bOLD\r")},  // two Escs, whatever follows them
      {esc_then("\x1bO"), keystrokes_of("\x1b\x1bO")},
      {{"\x1b", "\xc3\xa9"}, {ESC, code(130)}},
      // The openers of a control string, and ST, as the first letter of a
      // name or alone (Alt with the key typed ahead).
      {esc_then("PHAR LAP\r"), keystrokes_of("\x1bPHAR LAP\r")},
      {esc_then("XENON\r"), keystrokes_of("\x1bXENON\r")},
      {esc_then("]^_\\\r"), keystrokes_of("\x1b]^_\\\r")},
      {esc_then("P"), keystrokes_of("\x1bP")},
      {esc_then("\\"), keystrokes_of("\x1b\\")},
      {esc_then("\\A"), keystrokes_of("\x1b\\A")},
      // "[" and what ends no key's sequence: a line end, Backspace, digits,
      // a letter outside ASCII, nothing at all.
      {esc_then("[\r"), keystrokes_of("\x1b[\r")},
      {esc_then("[\x7f"), {ESC, ch('['), BACKSPACE}},
      {esc_then("[2000 \r"), keystrokes_of("\x1b[2000 \r")},
      {{"\x1b", "[", "\xc3\xa9"}, {ESC, ch('['), code(130)}},
      {esc_then("["), keystrokes_of("\x1b[")},
      {esc_then("[[\r"), keystrokes_of("\x1b[[\r")},
      {esc_then("[M"), keystrokes_of("\x1b[M")},
      {esc_then("[M\x1b"), keystrokes_of("\x1b[M\x1b")},
      // An Esc, then a key that sends an ESC of its own.
      {{"\x1b", "\x1b[D"}, {ESC, LEFT}},
      {{"\x1b", "\x1b[H", "\x1b[3~"}, {ESC, key(KeyCode::home), key(KeyCode::delete_key)}},
      {{"\x1b", "\x1bOP", "\x1b[5~"}, {ESC, key(KeyCode::f1), key(KeyCode::page_up)}},
      {{"\x1b]0;title\x07", "X"}, {ch('X')}},
      {esc_then("\x18x"), {ESC, code(24), ch('x')}},  // Ctrl+X
  };
  for (const TypedKeys& c : cases) {
    const std::string bytes = printable(joined(c.keys));
    EXPECT_EQ(found_in_one_read(c.keys), c.expected) << "in one read: " << bytes;
    EXPECT_EQ(esc_found_then_30_ms_apart(c.keys), c.expected) << "30 ms apart: " << bytes;
    EXPECT_EQ(typed_100_ms_apart(c.keys), c.expected) << "100 ms apart: " << bytes;
  }
}

// What stays ambiguous: an Esc typed ahead of "[" or "O" and a character that
// ends a key's sequence reads, all found together, as that key, as the
// terminal's own bytes would. Typed apart, they are each their own key.
TEST(KeyDecoder, AnEscTypedAheadOfAKeysSequenceIsThatKeyOnlyWhenFoundTogether) {
  const struct {
    std::string_view text;  // typed after the Esc
    Keystroke together;
  } cases[] = {
      {"[D", LEFT},
      {"OD", LEFT},
      {"OP", key(KeyCode::f1)},
      {"[Z", OTHER},  // Shift+Tab
      {"[[A", key(KeyCode::f1)},
  };
  for (const auto& c : cases) {
    const auto keys = esc_then(c.text);
    const std::string bytes = printable(joined(keys));
    EXPECT_EQ(found_in_one_read(keys), std::vector{c.together}) << "in one read: " << bytes;
    EXPECT_EQ(esc_found_then_30_ms_apart(keys), std::vector{c.together}) << "30 ms apart: " << bytes;
    EXPECT_EQ(typed_100_ms_apart(keys), keystrokes_of("\x1b" + std::string(c.text))) << "100 ms apart: " << bytes;
  }
}

// Only bytes that waited: read as they come, ESC and a key together are Alt
// with that key, as a terminal sends it.
TEST(KeyDecoder, AnEscAndAKeyReadAsTheyCameAreAltWithTheKey) {
  for (const Arrival first : {Arrival::watched, Arrival::waited}) {
    KeyDecoder decoder;
    decoder.feed("x\r", T0, first);
    decoder.input_seen_empty(T0 + milliseconds(10));
    decoder.feed("\x1b" "A", T0 + milliseconds(40));
    decoder.input_seen_empty(T0 + milliseconds(40) + ESC_TIMEOUT);
    EXPECT_EQ(drain(decoder), (std::vector{ch('x'), ENTER, OTHER}));
  }
}

TEST(KeyDecoder, AnUnfinishedSequenceEndsAsOneKey) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;5", T0);
  decoder.input_seen_empty(T0 + milliseconds(49));
  EXPECT_FALSE(decoder.has_key());
  decoder.input_seen_empty(T0 + milliseconds(50));
  EXPECT_EQ(drain(decoder), std::vector{OTHER});
  decoder.feed("D", T0 + milliseconds(60));  // the late rest is typed text
  EXPECT_EQ(drain(decoder), std::vector{ch('D')});
}

// A terminal's answer arrives in one burst, however many reads it takes.
TEST(KeyDecoder, AControlStringOfAnyLengthIsSkippedWhole) {
  std::string body;
  for (int i = 0; body.size() < 99 * 1024; ++i) body += "0;\xc3\x9c\r\x7f" + std::to_string(i % 97) + "\x9c\x90";
  for (const bool terminated : {true, false}) {
    SCOPED_TRACE(terminated ? "ended by ST" : "never ended");
    const std::string bytes = "\x1bP" + body + (terminated ? "\x1b\\" : "");
    KeyDecoder decoder;
    KeyTime now = T0;
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      decoder.feed(std::string_view(bytes).substr(at, 4096), now);
      now += milliseconds(2);
      EXPECT_FALSE(decoder.has_key());
    }
    decoder.input_seen_empty(now + ESC_TIMEOUT);
    EXPECT_FALSE(decoder.has_key());
    decoder.feed("X\r", now + milliseconds(100));
    EXPECT_EQ(drain(decoder), (std::vector{ch('X'), ENTER}));
  }
}

// A terminal sends its strings whole and closed; a person's keys after an Esc
// are never closed. So a string still open when its bytes stop coming, or cut
// short by an ESC that is no ST, was typed: an Esc, then every key as typed.
// Typed ahead, all the keys come in one read; typed by hand, 30 ms apart.
TEST(KeyDecoder, AStringLeftOpenWasTypedAfterAnEsc) {
  const std::vector<Case> cases = {
      {"\x1bPHAR LAP\r", {ESC, ch('P'), ch('H'), ch('A'), ch('R'), ch(' '), ch('L'), ch('A'), ch('P'), ENTER}},
      {"\x1bXAVIER\r", {ESC, ch('X'), ch('A'), ch('V'), ch('I'), ch('E'), ch('R'), ENTER}},
      {"\x1b]2\r", {ESC, ch(']'), ch('2'), ENTER}},
      {"\x1b^\xc3\xa9\x7f", {ESC, ch('^'), code(130), BACKSPACE}},
      {"\x1b_\xc3", {ESC, ch('_'), OTHER}},           // a character left unfinished too
      {"\x1bPAB\x1b", {ESC, ch('P'), ch('A'), ch('B'), ESC}},
      {"\x1bPAB\x1b[D\r", {ESC, ch('P'), ch('A'), ch('B'), LEFT, ENTER}},
      {"\x1b]0;\x1b[\x1b[D", {ESC, ch(']'), ch('0'), ch(';'), OTHER, LEFT}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << "typed ahead: " << printable(c.bytes);
    KeyDecoder decoder;
    KeyTime now = T0;
    for (const char byte : c.bytes) {
      decoder.feed({&byte, 1}, now);
      now += milliseconds(30);
      decoder.input_seen_empty(now - milliseconds(1));
    }
    decoder.input_seen_empty(now + ESC_TIMEOUT);
    EXPECT_EQ(drain(decoder), c.keys) << "typed by hand: " << printable(c.bytes);
  }
}

TEST(KeyDecoder, CharactersNeedNoTimeout) {
  KeyDecoder decoder;
  decoder.feed("a\r\x7f\xc3\xa9\x1b[D", T0);
  EXPECT_EQ(drain(decoder), (std::vector{ch('a'), ENTER, BACKSPACE, code(130), LEFT}));
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, EndOfInputEndsWhatIsPending) {
  for (const Case& c : std::vector<Case>{{"\x1b", {ESC}},
                                         {"\x1b[2", {OTHER}},
                                         {"\xe2\x95", {OTHER}},
                                         {"\x1b]0;", {ESC, ch(']'), ch('0'), ch(';')}},
                                         {"\x1b]", {OTHER}},
                                         {"\x1b[M !", {OTHER}}}) {
    KeyDecoder decoder;
    decoder.feed(c.bytes, T0);
    decoder.finish();
    EXPECT_EQ(drain(decoder), c.keys) << printable(c.bytes);
  }
}

// --- the decoded keys at the program's prompts --------------------------------

using console::testing::KeyScript;
using console::testing::PauseRecorder;
using console::testing::QuietDisplay;
using console::testing::TypedAhead;
using console::testing::WatchingDisplay;

// The keys a terminal's bytes make, typed one at a time as the program waits
// for them, so that every screen is presented before each key.
KeyScript typing(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, T0);
  decoder.finish();
  KeyScript typist(TypedAhead::nothing);
  for (const Keystroke key : drain(decoder)) typist.key(key);
  return typist;
}

// What reaches the answer: nothing of a string or report a terminal sent, and
// every key a person typed after an Esc typed ahead to clear the answer,
// whichever key follows the Esc.
TEST(DecodedKeysAtAPrompt, TerminalStringsTypeNothingAndKeysAfterAnEscAreKept) {
  const struct {
    std::string_view bytes;
    std::string_view line;
  } cases[] = {
      {"\x1b]0;title\x07X\r", "X"},
      {"\x1bP1$r0m\x1b\\X\r", "X"},
      {"\x1b[M !!X\r", "X"},
      {"\x1b]N\x07\r", ""},
      {"\x1bPHAR LAP\r", "PHAR LAP"},
      {"\x1bXAVIER\r", "XAVIER"},
      {"\x1b]12\r", "]12"},
      {"\x1b^A\r", "^A"},
      {"\x1b_A\r", "_A"},
  };
  for (const auto& c : cases) {
    KeyScript keys = typing(c.bytes);
    QuietDisplay display;
    PauseRecorder pause;
    Console console(keys, display, pause);
    EXPECT_EQ(input_text(console), c.line) << printable(c.bytes);
    const std::string echoed = "? " + std::string(c.line);
    EXPECT_EQ(console.screen.row_text(1), echoed + std::string(SCREEN_WIDTH - echoed.size(), ' '))
        << printable(c.bytes);
  }
}

// A terminal's reports at the title screen: the key it waits for is the one
// typed after them.
TEST(DecodedKeysAtAPrompt, TerminalReportsAreNoKeyAtTheTitle) {
  const std::string reports = "\x1b[I\x1b[?64;1;2c\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b]11;rgb:0/0/0\x07";
  for (const bool key_after : {false, true}) {
    KeyScript keys = typing(reports + (key_after ? "x" : ""));
    WatchingDisplay display;
    PauseRecorder pause;
    Console console(keys, display, pause);
    EXPECT_THROW(handicapper::run_program(console), InputEnded);
    display.present(console.screen);
    EXPECT_EQ(display.ever_showed("HIT <ENTER> TO START"), key_after) << "key after the reports: " << key_after;
  }
}

// A terminal's title report typed into the track's name, and a report that
// once answered "N" to the last question, through a whole race.
TEST(DecodedKeysAtAPrompt, AControlStringNeitherNamesTheTrackNorEndsTheRun) {
  const std::string bytes =
      "x\r"
      "\x1b]0;title\x07" "ASCOT\r12/06\r5\r"
      "MISTY DAWN\r4\r2000\r1,1,0\rN\r"
      "\r\r\r"
      "\x1b]N\x07\r";
  KeyScript keys = typing(bytes);
  WatchingDisplay display;
  PauseRecorder pause;
  Console console(keys, display, pause);
  EXPECT_THROW(handicapper::run_program(console), InputEnded) << "the run ended before asking for the next race";
  EXPECT_FALSE(display.ever_showed("title")) << "the report was typed";
  EXPECT_TRUE(display.ever_showed(" ASCOT ON ")) << "the track's name in the rankings";
  display.present(console.screen);
  EXPECT_TRUE(display.ever_showed("WHICH RACE NEXT")) << "the question after \"N\"";
}

}  // namespace
}  // namespace console::terminal
