#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sbtool {

// What the import library says while it reads (its warnings and errors; its information and
// debugging messages are left out), collected while one ImportLog lives. The library keeps one
// logger for the process, so only one ImportLog may live at a time.
class ImportLog {
 public:
  // So many messages are kept; a last one says how many more there were.
  static constexpr std::size_t kMaxMessages = 20;

  ImportLog();
  ~ImportLog();
  ImportLog(const ImportLog&) = delete;
  ImportLog& operator=(const ImportLog&) = delete;

  // Adds a message.
  void Add(std::string message);

  // The messages so far, "warning: ..." or "error: ...", each once.
  std::vector<std::string> Messages() const;

 private:
  std::vector<std::string> messages_;
  std::size_t more_ = 0;
};

}  // namespace sbtool
