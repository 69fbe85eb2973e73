#pragma once

#include <span>
#include <string>

namespace wire {

// What wiredemo's command line asks for. The demo takes no arguments: only --help and
// --version do anything (the first of them counts), and every other argument is ignored.
enum class DemoRequest { kRun, kHelp, kVersion };

// `args` without the program name.
DemoRequest ParseDemoRequest(std::span<const char* const> args);

// What --help or --version prints.
std::string DemoHelpText();
std::string DemoVersionText();

// Prints the text of kHelp or kVersion on standard output and returns the exit code: 0, or 1
// after a line on standard error when the text could not be written.
int PrintDemoInfo(DemoRequest request);

}  // namespace wire
