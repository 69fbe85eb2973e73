#pragma once

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sbtool/text/message.h"

namespace sbtool {

// A pair of a name the user types and the value it stands for.
template <typename Value>
using Choices = std::vector<std::pair<std::string, Value>>;

// The names of `choices` for a message: "human, json or sarif".
template <typename Value>
std::string ChoiceList(const Choices<Value>& choices, const std::string& conjunction = "or") {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " " + conjunction + " " : ", ";
    list += choices[i].first;
  }
  return list;
}

// Whether `typed` names a choice, in any case; the choice's value when it does.
template <typename Value>
const Value* FindChoice(const Choices<Value>& choices, const std::string& typed) {
  for (const auto& [name, value] : choices)
    if (CLI::detail::to_lower(typed) == name) return &value;
  return nullptr;
}

// An option whose value is one of `choices` (their names in lower case, typed in any case):
// nothing else is taken, not even the number a name stands for. The help shows the names
// ("human|json|sarif"); the option sets `value` when it is given.
template <typename Value>
CLI::Option* AddChoice(CLI::App& app, const std::string& option, Value& value,
                       const Choices<Value>& choices, const std::string& description) {
  std::string type;
  for (const auto& choice : choices) type += (type.empty() ? "" : "|") + choice.first;
  return app
      .add_option_function<std::string>(
          option,
          [&value, choices](const std::string& typed) { value = *FindChoice(choices, typed); },
          description)
      ->type_name(type)
      ->check(CLI::Validator(
          [choices](std::string& typed) -> std::string {
            if (FindChoice(choices, typed) != nullptr) return {};
            return "'" + typed + "' is not " + ChoiceList(choices);
          },
          ""));
}

// The shortest text that reads back as `value`.
template <typename Number>
std::string NumberText(Number value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A number from `min` to `max` (a whole one for an integer type), with a message that says
// so; "nan" is never in range.
template <typename Number>
CLI::Validator InRange(Number min, Number max) {
  return CLI::Validator(
      [min, max](std::string& typed) -> std::string {
        Number value{};
        const char* end = typed.data() + typed.size();
        const auto [stop, error] = std::from_chars(typed.data(), end, value);
        if (error == std::errc() && stop == end && value >= min && value <= max) return {};
        return Message({"'", typed, "' is not ",
                        std::is_integral_v<Number> ? "a whole number" : "a number", " from ",
                        NumberText(min), " to ", NumberText(max)});
      },
      "");
}

}  // namespace sbtool
