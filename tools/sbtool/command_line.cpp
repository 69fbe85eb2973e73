#include "sbtool/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sbtool {
namespace {

constexpr int kExitUsage = 2;

// The edit distance between two names (insertions, deletions, substitutions).
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "; did you mean 'X'?" for the candidate nearest to `wrong`, when one is near enough to be
// a slip of the keyboard.
std::string Suggestion(std::string_view wrong, const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  std::size_t best_distance = std::max<std::size_t>(2, wrong.size() / 3) + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = Distance(wrong, candidate);
    if (distance < best_distance) {
      best = &candidate;
      best_distance = distance;
    }
  }
  return best == nullptr ? "" : "; did you mean '" + *best + "'?";
}

std::vector<std::string> SubcommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names = {"--help", "-h"};
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

bool IsNumber(std::string_view token) {
  return token.size() > 1 &&
         (std::isdigit(static_cast<unsigned char>(token[1])) || token[1] == '.');
}

// The first option of `args` (after the subcommand, up to "--") that `app` does not have.
std::optional<std::string> UnknownOption(const CLI::App& app,
                                         const std::vector<std::string>& args) {
  const std::vector<std::string> names = OptionNames(app);
  for (const std::string& token : args) {
    if (token == "--") break;
    if (token.size() < 2 || token[0] != '-' || IsNumber(token)) continue;
    // "--name=value" and "-ovalue" name the option by their start.
    const std::string name =
        token[1] == '-' ? token.substr(0, token.find('=')) : token.substr(0, 2);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    const std::string prefix = app.get_parent() != nullptr ? "sbtool " + app.get_name() : "sbtool";
    return prefix + ": unknown option '" + name + "'" + Suggestion(name, names);
  }
  return std::nullopt;
}

// What is wrong with the subcommand and options, before CLI11 reads them (it would take a
// misspelt option for a value, or a misspelt subcommand for a missing one).
std::optional<std::string> UnknownToken(CLI::App& app, const std::vector<std::string>& args) {
  const auto first = std::find_if(args.begin(), args.end(), [](const std::string& token) {
    return token.empty() || token[0] != '-';
  });
  if (first == args.end()) return UnknownOption(app, args);
  const std::vector<std::string> before(args.begin(), first);
  if (auto wrong = UnknownOption(app, before)) return wrong;
  CLI::App* sub = nullptr;
  try {
    sub = app.get_subcommand(*first);
  } catch (const CLI::OptionNotFound&) {
    return "sbtool: unknown subcommand '" + *first + "'" + Suggestion(*first, SubcommandNames(app));
  }
  return UnknownOption(*sub, std::vector<std::string>(first + 1, args.end()));
}

// "help" and "help SUBCOMMAND" become "--help" and "SUBCOMMAND --help".
std::vector<std::string> WithHelpSpelledOut(std::vector<std::string> args) {
  if (args.empty() || args[0] != "help") return args;
  if (args.size() == 1) return {"--help"};
  return {args[1], "--help"};
}

}  // namespace

int RunCommandLine(CLI::App& app, int argc, const char* const* argv, const int& exit_status) {
  std::vector<std::string> args =
      WithHelpSpelledOut(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto wrong = UnknownToken(app, args)) {
    std::cerr << *wrong << "\nRun 'sbtool --help' for more information.\n";
    return kExitUsage;
  }
  std::vector<const char*> pointers = {argv[0]};
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::Success& done) {
    errno = 0;
    const int status = app.exit(done);  // --help, --version: printed on standard output
    // Text that did not reach standard output (/dev/full) is a failed write.
    if (!std::cout.flush()) {
      std::cerr << "sbtool: cannot write standard output" << (errno != 0 ? ": " : "")
                << (errno != 0 ? std::strerror(errno) : "") << '\n';
      return kExitUsage;
    }
    return status;
  } catch (const CLI::ParseError& error) {
    std::cerr << "sbtool: " << error.what() << "\nRun 'sbtool --help' for more information.\n";
    return kExitUsage;
  }
  return exit_status;
}

}  // namespace sbtool
