#include "update/qlmAsyncURL.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <memory>

#include "EventLoop.h"
#include "LoopbackServer.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

using testing::TLoopbackServer;
using testing::TTempDir;

// What a fetch reported, in order.
struct TFetchRecord {
  std::vector<std::string> Events;
  int ProgressCalls = 0;
  int32_t LastPosition = 0;
  bool OffMainThread = false;
  bool Done = false;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

class AsyncUrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new TLoopbackServer;
    std::string body;
    for (uint32_t i = 0, x = 12345; i < 200000; ++i) body += static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    testing::WriteFileText(server_->Root() / "body.bin", body);
  }
  static void TearDownTestSuite() { delete server_; }

  static std::string Body() { return testing::ReadFileText(server_->Root() / "body.bin"); }

  // Sets Fetch up to record into Record; aborts at the AbortAt-th progress report.
  static void Watch(TAsyncUrl& fetch, TFetchRecord& record, int abortAt = 0) {
    fetch.SetOnProgress([&record, abortAt](TAsyncUrl&, int32_t position, int32_t, bool& abort) {
      record.OffMainThread |= !testing::OnMainThread();
      record.LastPosition = position;
      abort = ++record.ProgressCalls == abortAt;
    });
    fetch.SetOnError([&record](TAsyncUrl&, const std::string& message) {
      record.OffMainThread |= !testing::OnMainThread();
      record.Events.push_back("error: " + message);
    });
    fetch.SetOnDone([&record](TAsyncUrl&, bool success) {
      record.OffMainThread |= !testing::OnMainThread();
      record.Events.push_back(success ? "done: 1" : "done: 0");
      record.Done = true;
    });
  }

  TFetchRecord Fetch(const std::string& url, const std::string& file, const TProxyData& proxy = {}, int abortAt = 0) {
    TFetchRecord record;
    TAsyncUrl fetch;
    fetch.SetUrl(url);
    fetch.SetContentDestination(TContentDestination::cdFile);
    fetch.SetContentFile(file);
    fetch.SetProxy(proxy);
    Watch(fetch, record, abortAt);
    fetch.Resume();
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return record.Done; })) << url;
    EXPECT_FALSE(record.OffMainThread);
    return record;
  }

  static TProxyData LoopbackProxy() {
    TProxyData proxy;
    proxy.Enabled = true;
    proxy.Server = "127.0.0.1";
    proxy.Port = server_->ProxyPort();
    proxy.UserName = "ann";
    proxy.Password = "s3cret";
    return proxy;
  }

  static TLoopbackServer* server_;
  TTempDir dir_;
  std::string target_ = dir_ / "content.bin";
};

TLoopbackServer* AsyncUrlTest::server_ = nullptr;

TEST_F(AsyncUrlTest, PlainBodyReplacesTheFileByteForByte) {
  testing::WriteFileText(target_, "an older file");
  const TFetchRecord record = Fetch(server_->Url("/files/body.bin"), target_);
  EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"});
  EXPECT_EQ(testing::ReadFileText(target_), Body());
  EXPECT_FALSE(FileExists(target_ + ".tmp"));
  EXPECT_GT(record.ProgressCalls, 0);
  EXPECT_EQ(record.LastPosition, 200000);
}

TEST_F(AsyncUrlTest, GzipBodiesAreDecodedWhateverTheirHeaderCarries) {
  for (const char* fields : {"", "extra", "name", "comment", "hcrc", "extra,name,comment,hcrc"}) {
    const TFetchRecord record = Fetch(server_->Url(std::string("/gzip/body.bin?fields=") + fields), target_);
    EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"}) << fields;
    EXPECT_EQ(testing::ReadFileText(target_), Body()) << fields;
    EXPECT_FALSE(FileExists(target_ + ".tmp"));
    EXPECT_FALSE(FileExists(target_ + ".part"));
    std::remove(target_.c_str());
  }
}

TEST_F(AsyncUrlTest, FailuresReportAnErrorThenDoneFalse) {
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/update.inf";
  const struct {
    std::string Url;
    std::string Error;  // the start of the message
  } cases[] = {
      {server_->Url("/no/such/page"), "HTTP/1.0 404 Not Found"},
      {server_->Url("/files/missing.bin"), "HTTP/1.0 404 Not Found"},
      {server_->Url("/broken-gzip"), "zLib decompression error -3: "},
      {unreachable, "Failed to connect"},
      {server_->TlsUrl("/files/body.bin"), "SSL certificate problem"},
      {"ftp://127.0.0.1/update.inf", "Unsupported address: ftp://127.0.0.1/update.inf"},
      {"not a url", "Invalid address: not a url"},
  };
  for (const auto& c : cases) {
    const TFetchRecord record = Fetch(c.Url, target_);
    ASSERT_EQ(record.Events.size(), 2u) << c.Url;
    EXPECT_EQ(record.Events[0].rfind("error: " + c.Error, 0), 0u) << record.Events[0];
    EXPECT_EQ(record.Events[1], "done: 0");
    EXPECT_FALSE(FileExists(target_)) << c.Url;
    EXPECT_FALSE(FileExists(target_ + ".tmp")) << c.Url;
  }
}

TEST_F(AsyncUrlTest, NeedsAContentFile) {
  const TFetchRecord record = Fetch(server_->Url("/files/body.bin"), "");
  EXPECT_EQ(record.Events, (std::vector<std::string>{
                               "error: ContentDestination is set to cdFile, but no valid ContentFile was entered",
                               "done: 0"}));
}

TEST_F(AsyncUrlTest, AbortFromTheProgressHandlerEndsThroughTheErrorPath) {
  const TFetchRecord record = Fetch(server_->Url("/slow"), target_, {}, 2);
  EXPECT_EQ(record.Events, (std::vector<std::string>{"error: Transfer aborted", "done: 0"}));
  EXPECT_EQ(record.ProgressCalls, 2);
  EXPECT_FALSE(FileExists(target_ + ".tmp"));
}

TEST_F(AsyncUrlTest, ProxyCarriesTheRequestAndItsCredentials) {
  const std::string url = server_->Url("/files/body.bin");
  const TFetchRecord record = Fetch(url, target_, LoopbackProxy());
  EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"});
  EXPECT_EQ(testing::ReadFileText(target_), Body());
  EXPECT_NE(server_->ProxyLog().find("GET " + url + " Basic YW5uOnMzY3JldA==\n"), std::string::npos)
      << server_->ProxyLog();
}

TEST_F(AsyncUrlTest, PlainHttpOnlyReachesThisComputer) {
  // Through the loopback proxy, so that a request that slipped out would be seen, not sent.
  const std::string before = server_->ProxyLog();
  const TFetchRecord refused = Fetch("http://updates.example.invalid/update.inf", target_, LoopbackProxy());
  EXPECT_EQ(refused.Events, (std::vector<std::string>{
                                "error: Unencrypted address refused, use https: http://updates.example.invalid/update.inf",
                                "done: 0"}));
  EXPECT_EQ(server_->ProxyLog(), before);

  const std::string localhost = "http://localhost:" + server_->Url("").substr(17) + "/files/body.bin";
  EXPECT_EQ(Fetch(localhost, target_).Events, std::vector<std::string>{"done: 1"});
}

TEST_F(AsyncUrlTest, FreeStopsARunningTransferWithoutCallingHandlers) {
  TFetchRecord record;
  auto fetch = std::make_unique<TAsyncUrl>();
  fetch->SetUrl(server_->Url("/slow"));
  fetch->SetContentFile(target_);
  Watch(*fetch, record);
  fetch->Resume();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return record.ProgressCalls > 0; }));
  fetch.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(record.Events.empty());
  EXPECT_FALSE(FileExists(target_ + ".tmp"));
}

}  // namespace
}  // namespace scalora
