#include "sbtool/cli/help_formatter.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace sbtool {
namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kNameColumns = 26;  // the descriptions start after these

// `text` broken at blanks into lines that fit the width after `indent` blanks (a word longer
// than that gets a line of its own), its own line ends kept; `used` columns of the first line
// are already filled. The result ends with a line end.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t used = 0) {
  std::string out;
  if (used < indent) {
    out.append(indent - used, ' ');
    used = indent;
  }
  bool line_empty = true;
  auto new_line = [&] {
    out += '\n';
    out.append(indent, ' ');
    used = indent;
    line_empty = true;
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (!word.empty()) {
      if (!line_empty && used + 1 + word.size() > HelpFormatter::kWidth) new_line();
      if (!line_empty) {
        out += ' ';
        ++used;
      }
      out += word;
      used += word.size();
      line_empty = false;
    }
    if (end < text.size() && text[end] == '\n') new_line();
    start = end + 1;
  }
  out += '\n';
  return out;
}

// A name in the left column and its description beside it, or under it when the name is
// too wide.
std::string Entry(const std::string& name, std::string_view description) {
  std::string out(kIndent, ' ');
  out += name;
  if (description.empty()) return out + '\n';
  const std::size_t column = kIndent + kNameColumns;
  if (out.size() + 1 > column) {
    out += '\n';
    return out + Wrapped(description, column);
  }
  return out + Wrapped(description, column, out.size());
}

}  // namespace

HelpFormatter::HelpFormatter() {
  column_width(kIndent + kNameColumns);
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
  if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
  std::string out = make_usage(app, name);
  if (!app->get_description().empty()) out += Wrapped(app->get_description(), 0);
  out += make_positionals(app);
  out += make_groups(app, mode);
  out += make_subcommands(app, mode);
  const std::string footer = make_footer(app);
  if (!footer.empty()) out += '\n' + footer;
  return out;
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool is_positional) const {
  return Entry(make_option_name(option, is_positional) + make_option_opts(option),
               make_option_desc(option));
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
  return Entry(sub->get_name(), sub->get_description());
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
  // A footer's own line ends and indents are kept; only a line too long is broken.
  std::istringstream lines(app->get_footer());
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    out += Wrapped(line, std::min(line.find_first_not_of(' '), line.size()));
  }
  return out;
}

}  // namespace sbtool
