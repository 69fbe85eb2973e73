/*
 * Collects the import library's warnings and errors while an ImportLog lives. The constructor
 * installs a Forwarder as the library's process-wide logger, which trims each message, makes it
 * printable and passes it to Add; the destructor takes it away again.
 */
#include "sbtool/mesh/import_log.h"

#include <algorithm>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Logger.hpp>

#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// The library's logger, handing warnings and errors to an ImportLog.
class Forwarder : public Assimp::Logger {
 public:
  // NORMAL severity leaves verbose debugging out at the source.
  explicit Forwarder(ImportLog& log) : Assimp::Logger(NORMAL), log_(log) {}

  bool attachStream(Assimp::LogStream*, unsigned int) override { return false; }
  bool detachStream(Assimp::LogStream*, unsigned int) override { return false; }

 private:
  void OnDebug(const char*) override {}
  void OnVerboseDebug(const char*) override {}
  void OnInfo(const char*) override {}
  void OnWarn(const char* message) override { log_.Add(Message({"warning: ", Trimmed(message)})); }
  void OnError(const char* message) override { log_.Add(Message({"error: ", Trimmed(message)})); }

  static std::string Trimmed(const char* message) {
    std::string_view text(message);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    return Printable(text);
  }

  ImportLog& log_;
};

}  // namespace

ImportLog::ImportLog() {
  // The library owns the logger it is given and deletes it when it is replaced.
  Assimp::DefaultLogger::set(new Forwarder(*this));
}

// The Forwarder refers to this log, so it has to go before the log's members do.
ImportLog::~ImportLog() {
  Assimp::DefaultLogger::kill();
}

void ImportLog::Add(std::string message) {
  // Looks only among the kept messages; with 20 kept, another distinct one just raises `more_`.
  if (std::find(messages_.begin(), messages_.end(), message) != messages_.end()) return;
  if (messages_.size() < kMaxMessages)
    messages_.push_back(std::move(message));
  else
    ++more_;
}

std::vector<std::string> ImportLog::Messages() const {
  std::vector<std::string> messages = messages_;
  if (more_ > 0) messages.push_back(Message({"and ", Count(more_, "more message"), " not shown"}));
  return messages;
}

}  // namespace sbtool
