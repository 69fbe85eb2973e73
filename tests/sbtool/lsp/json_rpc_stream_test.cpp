// Reading framed messages from a descriptor: a message that has come is told from one yet to
// come, without waiting, which is what lets the server check only the newest version.
#include "sbtool/lsp/json_rpc_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos/system_call.h"

namespace sbtool {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
  void Write(std::string_view bytes) const { ASSERT_EQ(wire::WriteAll(write_end, bytes), 0); }
  void Close() {
    ::close(write_end);
    write_end = -1;
  }
};

using Status = RpcFrame::Status;

TEST(JsonRpcStreamTest, AMessageYetToComeIsNoneUntilItsLastByte) {
  Pipe pipe;
  RpcReader reader(pipe.read_end);
  EXPECT_EQ(reader.Next(RpcReader::Wait::kNo).status, Status::kNone);
  pipe.Write("Content-Length: 7\r\n\r\n{\"a\":");
  EXPECT_EQ(reader.Next(RpcReader::Wait::kNo).status, Status::kNone);
  // The rest, and a whole second message behind it, in one write.
  pipe.Write("1}\nContent-Length: 2\r\n\r\n[]");
  RpcFrame frame = reader.Next(RpcReader::Wait::kNo);
  ASSERT_EQ(frame.status, Status::kMessage);
  EXPECT_EQ(frame.body, "{\"a\":1}");
  frame = reader.Next(RpcReader::Wait::kNo);
  ASSERT_EQ(frame.status, Status::kMessage);
  EXPECT_EQ(frame.body, "[]");
  EXPECT_EQ(reader.Next(RpcReader::Wait::kNo).status, Status::kNone);
  pipe.Write("Content-Length: 5\r\n\r\nab");
  pipe.Close();
  EXPECT_EQ(reader.Next(RpcReader::Wait::kYes).status, Status::kEnd) << "ended inside a message";
}

TEST(JsonRpcStreamTest, WhatCannotBeAMessageIsToldAndSkippedAndTheStreamGoesOn) {
  Pipe pipe;
  RpcReader reader(pipe.read_end);
  // No length; a length that is no number; a body too large, dropped as it comes; a header
  // block with no end, dropped once it is too long to be one.
  pipe.Write("Content-Type: x\r\n\r\nContent-Length: 1e3\r\n\r\n");
  pipe.Write("Content-Length: " + std::to_string(kMaxRpcBodyBytes + 1) + "\r\n\r\n");
  std::vector<RpcFrame> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(reader.Next(RpcReader::Wait::kYes));
  const std::string chunk(32 * 1024, 'x');  // less than a pipe holds
  for (std::size_t sent = 0; sent <= kMaxRpcBodyBytes; sent += chunk.size()) {
    pipe.Write(sent + chunk.size() > kMaxRpcBodyBytes + 1
                   ? std::string_view(chunk).substr(0, kMaxRpcBodyBytes + 1 - sent)
                   : chunk);
    EXPECT_EQ(reader.Next(RpcReader::Wait::kNo).status, Status::kNone);
  }
  pipe.Write("Content-Length: 2\r\n\r\n{}");
  const RpcFrame after = reader.Next(RpcReader::Wait::kNo);
  const std::string after_body(after.body);  // the body lives until the next call
  pipe.Write(std::string(kMaxRpcHeaderBytes / 2, 'h'));
  EXPECT_EQ(reader.Next(RpcReader::Wait::kNo).status, Status::kNone);
  pipe.Write(std::string(kMaxRpcHeaderBytes / 2 + 1, 'h'));
  const RpcFrame endless = reader.Next(RpcReader::Wait::kNo);
  pipe.Close();

  for (const RpcFrame& frame : frames) EXPECT_EQ(frame.status, Status::kMalformed);
  EXPECT_EQ(frames[0].error, "a message without a valid Content-Length header");
  EXPECT_EQ(frames[1].error, "a message without a valid Content-Length header");
  EXPECT_EQ(frames[2].error, "a message larger than 64 MiB");
  ASSERT_EQ(after.status, Status::kMessage);
  EXPECT_EQ(after_body, "{}");
  EXPECT_EQ(endless.status, Status::kMalformed);
  EXPECT_EQ(endless.error, "a header block longer than 64 KiB");
  EXPECT_EQ(reader.Next(RpcReader::Wait::kYes).status, Status::kEnd);
}

}  // namespace
}  // namespace sbtool
