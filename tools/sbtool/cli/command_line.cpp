#include "sbtool/cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/cli/help_formatter.h"
#include "sbtool/text/message.h"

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
  return best == nullptr ? "" : Message({"; did you mean '", *best, "'?"});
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

std::string CommandName(const CLI::App& app, const CLI::App& command) {
  return &command == &app ? app.get_name() : Message({app.get_name(), " ", command.get_name()});
}

// A usage error that sbtool finds itself, worded for the user.
class UsageError : public CLI::ParseError {
 public:
  explicit UsageError(std::string message)
      : ParseError("UsageError", std::move(message), kExitUsage) {}
};

// What is wrong with a word that `command` did not take, if it is a word the user got wrong.
std::optional<std::string> UnknownWord(const CLI::App& app, const CLI::App& command,
                                       const std::string& word) {
  const std::string name = CommandName(app, command);
  if (word.size() >= 2 && word[0] == '-' && !IsNumber(word)) {
    // "--name=value" and "-ovalue" name the option by their start.
    const std::string option = word[1] == '-' ? word.substr(0, word.find('=')) : word.substr(0, 2);
    return Message(
        {name, ": unknown option '", option, "'", Suggestion(option, OptionNames(command))});
  }
  if (&command == &app)
    return Message(
        {name, ": unknown subcommand '", word, "'", Suggestion(word, SubcommandNames(app))});
  return Message({name, ": unexpected argument '", word, "'"});
}

// What the user sees for a parse that failed. A word that no option or argument took is the
// fault, whatever CLI11 tripped over after it (the value of a misspelt option taken for a
// file name, or a misspelt subcommand for a missing one).
std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error) {
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  const CLI::App& command = chosen.empty() ? app : *chosen.front();
  for (const CLI::App* part : {&app, &command})
    for (const std::string& word : part->remaining())
      if (auto wrong = UnknownWord(app, *part, word)) return *wrong;
  const std::string name = CommandName(app, command);
  if (dynamic_cast<const UsageError*>(&error) != nullptr) return error.what();
  if (chosen.empty() && dynamic_cast<const CLI::RequiredError*>(&error) != nullptr)
    return Message({name, ": a subcommand is required ('sbtool help' lists them)"});
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)
    return Message({name, ": ", what.substr(0, what.find(':')), " needs a value"});
  return Message({name, ": ", what});
}

// "help" and "help SUBCOMMAND" show the help that --help shows.
void AddHelpCommand(CLI::App& app) {
  CLI::App* help = app.add_subcommand("help", "Show a subcommand's options, or this help");
  auto name = std::make_shared<std::string>();
  help->add_option("SUBCOMMAND", *name, "The subcommand to show")->type_name("");
  help->callback([&app, name] {
    const CLI::App* shown = &app;
    if (!name->empty()) {
      const std::vector<CLI::App*> subs =
          app.get_subcommands([&name](const CLI::App* sub) { return sub->get_name() == *name; });
      if (subs.empty()) {
        throw UsageError(Message({app.get_name(), ": unknown subcommand '", *name, "'",
                                  Suggestion(*name, SubcommandNames(app))}));
      }
      shown = subs.front();
    }
    std::cout << shown->get_formatter()->make_help(shown, CommandName(app, *shown),
                                                   CLI::AppFormatMode::Normal);
    throw CLI::Success();  // ends as --help does, where a failed write is caught
  });
}

void UseHelpFormatter(CLI::App& app) {
  const auto formatter = std::make_shared<HelpFormatter>();
  app.formatter(formatter);
  for (CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    sub->formatter(formatter);
}

}  // namespace

int RunCommandLine(CLI::App& app, int argc, const char* const* argv, const int& exit_status) {
  AddHelpCommand(app);
  UseHelpFormatter(app);
  try {
    app.parse(argc, argv);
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
    std::cerr << UsageMessage(app, error) << "\nRun 'sbtool --help' for more information.\n";
    return kExitUsage;
  }
  return exit_status;
}

}  // namespace sbtool
