// Key events of the Windows console and the keystrokes they make: the events
// as conhost, Windows Terminal and wine report them for each kind of key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/windows/console_key_events.h"
#include "tests/support/keystrokes.h"

namespace console::terminal {
namespace {

namespace vk = virtual_key;
using control_key::LEFT_ALT;
using control_key::LEFT_CTRL;
using control_key::RIGHT_ALT;

using namespace testing::keys;

// A key going down; `up` the same key coming back up.
ConsoleKeyEvent down(std::uint16_t virtual_key, char16_t character = 0, std::uint32_t control = 0) {
  // The default character 0 means the key produced no text, and control 0 means no modifier is
  // held. A repeat count of 1 makes one event stand for one press, so a case's keystrokes can be
  // counted from its events.
  return {.key_down = true, .repeat_count = 1, .virtual_key = virtual_key, .character = character,
          .control_keys = control};
}
// Built from down so that the two events differ in nothing but key_down. The release keeps its
// character and modifiers too, which lets a case show that a character on a key up makes no
// keystroke.
ConsoleKeyEvent up(std::uint16_t virtual_key, char16_t character = 0, std::uint32_t control = 0) {
  ConsoleKeyEvent event = down(virtual_key, character, control);
  event.key_down = false;
  return event;
}

// One table row. The events are fed in the order given, and keys is everything they make together,
// so an empty keys says that none of the events may produce a keystroke.
struct Case {
  std::string name;
  std::vector<ConsoleKeyEvent> events;
  std::vector<Keystroke> keys;
};

void check_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new translation for each case: the translator carries state between events, such as the
    // first half of a surrogate pair, and a case that ends in the middle of one must not affect
    // the next.
    ConsoleKeyEvents translation;
    std::vector<Keystroke> keys;
    for (const auto& event : c.events) {
      const auto made = translation.translate(event);
      keys.insert(keys.end(), made.begin(), made.end());
    }
    // Compared only after the last event, so a case fixes the keystrokes and their order but not
    // which event delivered each one.
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

// Most cases leave out the key up because it makes nothing. Backspace is recognised from code 8 as
// well as 0x7f, and code 8 counts even when the key pressed is H. Esc must also work from its
// virtual key alone, with character 0.
TEST(ConsoleKeyEvents, CharactersAndTheLineEditorsKeys) {
  check_table({
      {"a down and up", {down('A', 'a'), up('A', 'a')}, {code('a')}},
      {"Shift+A", {down(vk::SHIFT), down('A', 'A'), up('A', 'A'), up(vk::SHIFT)}, {code('A')}},
      {"space and tilde", {down(' ', ' '), down(0xC0, '~')}, {code(' '), code('~')}},
      {"Enter", {down(vk::RETURN, '\r')}, {ENTER}},
      {"keypad Enter", {down(vk::RETURN, '\r', 0x0100)}, {ENTER}},
      {"Backspace", {down(vk::BACK, 8)}, {BACKSPACE}},
      {"Ctrl+H", {down(vk::CONTROL, 0, LEFT_CTRL), down('H', 8, LEFT_CTRL)}, {BACKSPACE}},
      {"Ctrl+Backspace gives DEL", {down(vk::BACK, 0x7f, LEFT_CTRL)}, {BACKSPACE}},
      {"Esc with its character", {down(vk::ESCAPE, 0x1b)}, {ESC}},
      {"Esc without one (wine)", {down(vk::ESCAPE, 0)}, {ESC}},
      {"Left arrow", {down(vk::LEFT)}, {key(KeyCode::left)}},
  });
}

// The character decides here, not the virtual key: RETURN with '\r' is Enter, but the same key
// with '\n' stays code 10. Ctrl+Z likewise arrives as plain code 26.
TEST(ConsoleKeyEvents, ControlCodesStayTheCodesTheyAre) {
  check_table({
      {"Tab", {down(0x09, '\t')}, {code(9)}},
      {"Ctrl+A", {down(vk::CONTROL, 0, LEFT_CTRL), down('A', 1, LEFT_CTRL)}, {code(1)}},
      {"Ctrl+Z has no suspend here", {down('Z', 26, LEFT_CTRL)}, {code(26)}},
      {"Ctrl+Enter is a line feed, not Enter", {down(vk::RETURN, '\n', LEFT_CTRL)}, {code(10)}},
  });
}

// A key the translator has no name for still counts as one keystroke, OTHER, instead of vanishing.
// A held Ctrl or Alt leaves a named key as it is, and the modifier's own key down adds nothing.
TEST(ConsoleKeyEvents, KeysWithoutACharacterAreOneKeystrokeEach) {
  check_table({
      {"arrows", {down(vk::RIGHT), down(vk::UP), down(vk::DOWN)},
       {key(KeyCode::right), key(KeyCode::up), key(KeyCode::down)}},
      {"editing keys",
       {down(vk::HOME), down(vk::END), down(vk::INSERT), down(vk::DELETE_KEY), down(vk::PRIOR), down(vk::NEXT)},
       {key(KeyCode::home), key(KeyCode::end), key(KeyCode::insert), key(KeyCode::delete_key),
        key(KeyCode::page_up), key(KeyCode::page_down)}},
      {"F1, F5, F12", {down(vk::F1), down(0x74), down(vk::F12)},
       {key(KeyCode::f1), key(KeyCode::f5), key(KeyCode::f12)}},
      {"F13 and keys with no name here", {down(0x7C), down(0x13), down(0x5D)}, {OTHER, OTHER, OTHER}},
      {"Ctrl+Right is Right", {down(vk::CONTROL, 0, LEFT_CTRL), down(vk::RIGHT, 0, LEFT_CTRL)},
       {key(KeyCode::right)}},
      {"Alt+Left is Left", {down(vk::MENU, 0, LEFT_ALT), down(vk::LEFT, 0, LEFT_ALT)}, {key(KeyCode::left)}},
      {"Ctrl+2 (no character)", {down('2', 0, LEFT_CTRL)}, {OTHER}},
  });
}

// Modifiers come under a general virtual key or a separate left or right one, and both forms must
// stay silent. Otherwise Shift+A would give two keystrokes, OTHER and then A.
TEST(ConsoleKeyEvents, ModifiersAloneAndKeyUpsMakeNothing) {
  check_table({
      {"Shift, Ctrl, Alt", {down(vk::SHIFT), down(vk::CONTROL), down(vk::MENU), up(vk::MENU)}, {}},
      {"left and right modifiers", {down(0xA0), down(0xA1), down(0xA2), down(0xA3), down(0xA4), down(vk::RMENU)},
       {}},
      {"Windows and lock keys", {down(vk::LWIN), down(vk::RWIN), down(vk::CAPITAL), down(vk::NUMLOCK),
                                 down(vk::SCROLL)},
       {}},
      {"key ups", {up('A', 'a'), up(vk::RETURN, '\r'), up(vk::LEFT), up(vk::ESCAPE)}, {}},
  });
}

// Alt turns a character into OTHER, except when right Alt and left Ctrl come together, as AltGr
// reports itself; then the character stands. In the keypad case the digits must make nothing
// although they have no character, and the release of Alt carries the result: six events, one
// keystroke, 130. It is the one key up in these tables that makes a keystroke.
TEST(ConsoleKeyEvents, AltWithACharacterIsOneKeyWithoutOne) {
  check_table({
      {"Alt+x", {down(vk::MENU, 0, LEFT_ALT), down('X', 'x', LEFT_ALT), up('X', 'x', LEFT_ALT), up(vk::MENU)},
       {OTHER}},
      {"Alt+Enter", {down(vk::RETURN, '\r', LEFT_ALT)}, {OTHER}},
      {"Alt+Esc", {down(vk::ESCAPE, 0x1b, LEFT_ALT)}, {OTHER}},
      {"AltGr+Q types @ (German layout)", {down('Q', '@', RIGHT_ALT | LEFT_CTRL)}, {code('@')}},
      {"Alt+keypad 1 3 0 types e acute on Alt's release",
       {down(vk::MENU, 0, LEFT_ALT), down(0x61, 0, LEFT_ALT), up(0x61, 0, LEFT_ALT), down(0x63, 0, LEFT_ALT),
        down(vk::NUMPAD0, 0, LEFT_ALT), up(vk::MENU, u'\u00e9')},
       {code(130)}},
  });
}

// Virtual key 0 leaves only the character to go by. U+0085 must not slip through as its own
// number, 133, because that code belongs to a different character of the code page.
TEST(ConsoleKeyEvents, CharactersBeyondAsciiAsOnTheTerminal) {
  check_table({
      {"e acute is code page 437's 130", {down(0, u'\u00e9')}, {code(130)}},
      {"the double line is 205", {down(0, u'\u2550')}, {code(205)}},
      {"no-break space is 255", {down(0, u'\u00a0')}, {code(255)}},
      {"a C1 control has no code", {down(0, u'\u0085')}, {OTHER}},
      {"euro sign has no code", {down(0, u'\u20ac')}, {OTHER}},
      {"a replacement character", {down(0, u'\ufffd')}, {OTHER}},
  });
}

// The halves D83D and DE00 together are U+1F600, one character and so one keystroke. The key up
// between them must not break the pair. A half without its partner still counts as one OTHER, and
// the key after it is not swallowed.
TEST(ConsoleKeyEvents, SurrogatePairsAreOneKeyWithoutACharacter) {
  check_table({
      {"a pair", {down(0, 0xD83D), up(0, 0xD83D), down(0, 0xDE00), up(0, 0xDE00)}, {OTHER}},
      {"a pair, then a", {down(0, 0xD83D), down(0, 0xDE00), down('A', 'a')}, {OTHER, code('a')}},
      {"a lone first half, then a", {down(0, 0xD83D), down('A', 'a')}, {OTHER, code('a')}},
      {"a lone second half", {down(0, 0xDE00)}, {OTHER}},
  });
}

// One event can stand for several presses. The count must apply both to a key with a character and
// to a key known only by its virtual key, so each is tried once.
TEST(ConsoleKeyEvents, AHeldKeyRepeatsByItsCount) {
  ConsoleKeyEvents translation;
  ConsoleKeyEvent held = down('A', 'a');
  held.repeat_count = 3;
  EXPECT_EQ(translation.translate(held), (std::vector{code('a'), code('a'), code('a')}));
  ConsoleKeyEvent left = down(vk::LEFT);
  left.repeat_count = 2;
  EXPECT_EQ(translation.translate(left), (std::vector{key(KeyCode::left), key(KeyCode::left)}));
}

}  // namespace
}  // namespace console::terminal
