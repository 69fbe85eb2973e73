#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace sbtool {

// sbtool's help: the usage line first ("Usage: sbtool check [OPTIONS] FILE..."), then what the
// command does, its arguments and options, each description wrapped to fit 80 columns.
class HelpFormatter : public CLI::Formatter {
 public:
  static constexpr std::size_t kWidth = 80;

  HelpFormatter();
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_option(const CLI::Option* option, bool is_positional) const override;
  std::string make_subcommand(const CLI::App* sub) const override;
  std::string make_footer(const CLI::App* app) const override;
};

}  // namespace sbtool
