// Taking a typed line apart: the read position over the line, text items and number items.
#include "console/line_items.h"

#include "console/number_reader.h"
#include "console/run_time_error.h"

namespace console {

namespace {

// Cuts a typed line into values in one forward pass: take_items asks an ItemReader for one item
// per kind, and each item starts where the last one stopped. Items missing at the end read as
// empty text or 0, and text left after the last kind is ignored.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The read position over a typed line, taking one item after another.
class ItemReader {
 public:
  explicit ItemReader(std::string_view line) : line_(line) {}

  std::string text_item() {
    skip_blanks();
    std::string item;
    if (at_end()) return item;
    if (line_[position_] == '"') {
      ++position_;
      const std::size_t close = line_.find('"', position_);
      const std::size_t stop = close == std::string_view::npos ? line_.size() : close;
      item = line_.substr(position_, stop - position_);
      // Without a closing quote the position stays at the line's size, never past it, since substr
      // throws beyond the end.
      position_ = close == std::string_view::npos ? stop : close + 1;
      skip_blanks();
    } else {
      const std::size_t comma = line_.find(',', position_);
      const std::size_t stop = comma == std::string_view::npos ? line_.size() : comma;
      item = line_.substr(position_, stop - position_);
      position_ = stop;
    }
    // Other text after a closing quote stays for the next item: "A"B,C gives A, then B, then C.
    take_comma();
    return item;
  }

  NumberReading number_item() {
    skip_blanks();
    const NumberReading reading = read_number(line_.substr(position_));
    position_ += reading.length;
    skip_blanks();
    // The comma is optional, so "1 2" gives two numbers; after "5X,7" the reader stays at X, and
    // further number items read 0.
    if (take_comma()) skip_blanks();
    return reading;
  }

 private:
  bool at_end() const { return position_ >= line_.size(); }
  void skip_blanks() {
    while (!at_end() && is_blank(line_[position_])) ++position_;
  }
  bool take_comma() {
    if (at_end() || line_[position_] != ',') return false;
    ++position_;
    return true;
  }

  std::string_view line_;
  std::size_t position_ = 0;
};

}  // namespace

std::vector<InputValue> take_items(std::string_view line, std::span<const ItemKind> kinds) {
  ItemReader reader(line);
  std::vector<InputValue> values;
  values.reserve(kinds.size());
  bool too_large = false;
  for (const ItemKind kind : kinds) {
    if (kind == ItemKind::text) {
      values.emplace_back(reader.text_item());
    } else {
      const NumberReading reading = reader.number_item();
      // Keeps an earlier overflow set when later numbers fit.
      too_large = too_large || reading.too_large;
      values.emplace_back(reading.value);
    }
  }
  // The overflow is reported once the whole line has been taken apart.
  if (too_large) error_stop(ErrorNumber::overflow, error_location::NUMBER_ITEM);
  return values;
}

}  // namespace console
