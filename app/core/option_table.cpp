/*
 * Splits "--name=value" words for the option parser and lays out the help's two columns, each text
 * line padded out to one fixed column.
 */
#include "app/core/option_table.h"

namespace vorante {

option_word split_option_word(std::string_view arg) {
  option_word word{arg, false, {}};
  // Only a word starting with "--" is split, at its first '='; any other word keeps its whole text
  // as the name.
  if (!arg.starts_with("--")) return word;
  const auto eq = arg.find('=');
  if (eq == std::string_view::npos) return word;
  word.name = arg.substr(0, eq);
  word.has_inline = true;
  word.inline_value = arg.substr(eq + 1);
  return word;
}

std::string option_help_text(std::span<const option_help_row> rows, std::size_t column) {
  std::string out;
  for (const option_help_row& row : rows) {
    out += "  ";
    out += row.label;
    std::size_t at = 2 + row.label.size();
    std::string_view text = row.text;
    // A label reaching within two spaces of the column moves its text to the next line, which also
    // keeps column - at from going below zero.
    if (at + 2 > column) {
      out += '\n';
      at = 0;
    }
    while (true) {
      out.append(column - at, ' ');
      const auto end = text.find('\n');
      out += text.substr(0, end);
      out += '\n';
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
      at = 0;
    }
  }
  return out;
}

}  // namespace vorante
