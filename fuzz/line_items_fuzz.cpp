// Fuzz target: any typed line taken apart into items, in the three shapes the program asks for.
//
// The line is tried twice: as the line editor would admit it (codes 32-126,
// at most 255 characters) and as the raw bytes, so that the reader holds up
// even for input no editor lets through. Whatever the line, every text item is
// a piece of the line, every number item a finite single, and the only error
// is the overflow of a number too large for single precision.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/line_items.h"
#include "console/run_time_error.h"

namespace {

using console::InputValue;
using console::ItemKind;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "line_items_fuzz: %s\n", what);
  std::abort();
}

// The items of `line`, or nothing when taking them stopped with error 6.
std::optional<std::vector<InputValue>> items_of(std::string_view line, std::span<const ItemKind> kinds) {
  try {
    std::vector<InputValue> values = console::take_items(line, kinds);
    if (values.size() != kinds.size()) fail("one value per item kind");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == ItemKind::text) {
        const auto* text = std::get_if<std::string>(&values[i]);
        if (text == nullptr) fail("a text item holds a text");
        if (line.find(*text) == std::string_view::npos) fail("a text item is a piece of the line");
      } else {
        const auto* number = std::get_if<console::Single>(&values[i]);
        if (number == nullptr) fail("a number item holds a number");
        if (!std::isfinite(*number)) fail("a number item is finite");
      }
    }
    return values;
  } catch (const console::RunTimeError& error) {
    if (error.number() != console::ErrorNumber::overflow) fail("the only error of a line is overflow (6)");
    return std::nullopt;
  }
}

bool same_bits(console::Single a, console::Single b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void check_line(std::string_view line) {
  constexpr std::array one_text{ItemKind::text};
  constexpr std::array one_number{ItemKind::number};
  constexpr std::array three_numbers{ItemKind::number, ItemKind::number, ItemKind::number};

  items_of(line, one_text);
  const auto single = items_of(line, one_number);
  const auto triple = items_of(line, three_numbers);

  // The first number of a line reads the same whatever follows it in the
  // request, and its overflow ends the three-number read as well.
  if (!single && triple) fail("an overflowing first number overflows the three-number line too");
  if (single && triple &&
      !same_bits(std::get<console::Single>((*single)[0]), std::get<console::Single>((*triple)[0]))) {
    fail("the first of three numbers reads as the one number of the line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);

  // Only the printable bytes are typed, so that none of them edits the line;
  // the editor keeps as many as it admits.
  console::LineEditor editor;
  for (const char c : raw) {
    const auto key = console::Keystroke::character(static_cast<std::uint8_t>(c));
    if (key.is_printable()) editor.take(key);
  }
  check_line(editor.line());
  check_line(raw);
  return 0;
}
