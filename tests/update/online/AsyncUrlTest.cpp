/*
 * Runs real transfers against a local server and checks what a fetch reports and what it leaves on
 * disk. A test sets up the fetch, starts it and turns the event loop until the done handler has
 * run; the handlers write into a record that is compared afterwards. Success is a lone done event
 * with the complete file in place, while failure is an error followed by done with false and no
 * temporary files. The server and its certificate trust are shared by the whole suite, so a test
 * that changes the fetch hooks must put them back.
 */
#include "update/qlmAsyncURL.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "EventLoop.h"
#include "FetchHooks.h"
#include "LoopbackServer.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

using testing::TLoopbackServer;
using testing::TTempDir;
using testing::TTrustLoopbackServer;

// What a fetch reported, in order.
struct TFetchRecord {
  // Errors are kept as "error: " and their text, the end as "done: 1" or "done: 0", so one
  // comparison covers order, number and content.
  std::vector<std::string> Events;
  int ProgressCalls = 0;
  int32_t LastPosition = 0;
  // Stays set once a handler has run on another thread, so a later call on the main thread cannot
  // hide it.
  bool OffMainThread = false;
  // Set by the done handler; the event loop waits for it.
  bool Done = false;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still zero here, so the system picks a free one. It is read back below, and
  // closing the socket leaves it without a listener.
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

class AsyncUrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The trust object is built from the server, so the server is created first and deleted last.
    server_ = new TLoopbackServer;
    trust_ = new TTrustLoopbackServer(*server_);
    std::string body;
    // A fixed seed gives the same 200000 mixed bytes on each run. The unsigned product wraps
    // around by definition, and the shift leaves nine bits, of which the cast keeps eight.
    for (uint32_t i = 0, x = 12345; i < 200000; ++i) body += static_cast<char>((x = x * 1103515245 + 12345) >> 23);
    testing::WriteFileText(server_->Root() / "body.bin", body);
  }
  static void TearDownTestSuite() {
    delete trust_;
    delete server_;
  }

  static std::string Body() { return testing::ReadFileText(server_->Root() / "body.bin"); }

  // Sets Fetch up to record into Record; aborts at the AbortAt-th progress report.
  static void Watch(TAsyncUrl& fetch, TFetchRecord& record, int abortAt = 0) {
    fetch.SetOnProgress([&record, abortAt](TAsyncUrl&, int32_t position, int32_t, bool& abort) {
      record.OffMainThread |= !testing::OnMainThread();
      record.LastPosition = position;
      // Counting starts at 1, so the default of 0 never matches and the transfer runs to its end.
      // With 2, the second report asks for the abort.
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

  TFetchRecord Fetch(const std::string& url, const std::string& file, const TProxyData& proxy = {}, int abortAt = 0,
                     const TFetchLimits& limits = {}) {
    TFetchRecord record;
    // Declared after the record its handlers refer to, so it is destroyed first and cannot report
    // into a record that is gone.
    TAsyncUrl fetch;
    fetch.SetUrl(url);
    fetch.SetContentDestination(TContentDestination::cdFile);
    fetch.SetContentFile(file);
    fetch.SetProxy(proxy);
    fetch.SetLimits(limits);
    Watch(fetch, record, abortAt);
    fetch.Resume();
    // Handlers are delivered through the event loop, so nothing would arrive if the test merely
    // slept. The wait can also give up, which fails the test instead of hanging it.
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

  // Everything in the scratch folder but the content file: temporary files left behind.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      if (entry.path() != target_) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  static TLoopbackServer* server_;
  static TTrustLoopbackServer* trust_;
  TTempDir dir_;
  std::string target_ = dir_ / "content.bin";
};

TLoopbackServer* AsyncUrlTest::server_ = nullptr;
TTrustLoopbackServer* AsyncUrlTest::trust_ = nullptr;
const std::vector<std::string> kNone;

TEST_F(AsyncUrlTest, PlainBodyReplacesTheFileByteForByte) {
  // Starting from an older file shows that the new body replaces it and is not appended or
  // refused.
  testing::WriteFileText(target_, "an older file");
  const TFetchRecord record = Fetch(server_->Url("/files/body.bin"), target_);
  EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"});
  EXPECT_EQ(testing::ReadFileText(target_), Body());
  EXPECT_EQ(Leftovers(), kNone);
  EXPECT_GT(record.ProgressCalls, 0);
  // The last report must have reached the full length of the body, 200000 bytes.
  EXPECT_EQ(record.LastPosition, 200000);
}

TEST_F(AsyncUrlTest, GzipBodiesAreDecodedWhateverTheirHeaderCarries) {
  // These are the optional parts of a gzip header. Skipping one by the wrong length would start
  // the decoding in the middle of the header, so they are tried singly and together.
  for (const char* fields : {"", "extra", "name", "comment", "hcrc", "extra,name,comment,hcrc"}) {
    const TFetchRecord record = Fetch(server_->Url(std::string("/gzip/body.bin?fields=") + fields), target_);
    EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"}) << fields;
    EXPECT_EQ(testing::ReadFileText(target_), Body()) << fields;
    EXPECT_EQ(Leftovers(), kNone);
    // Removed so that the next round cannot pass on the file of this one.
    std::remove(target_.c_str());
  }
}

TEST_F(AsyncUrlTest, FailuresReportAnErrorThenDoneFalse) {
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/update.inf";
  // The cases cover server errors, damaged gzip data, a dead port, certificates that are untrusted
  // or issued for another name, and redirects. A redirect from https to http is refused even
  // though this server may be reached by http directly, and a chain of six exceeds the limit by
  // one. Addresses that cannot be used go through the same two events and do not fail at the
  // start.
  const struct {
    std::string Url;
    std::string Error;  // the start of the message
  } cases[] = {
      {server_->Url("/no/such/page"), "HTTP/1.0 404 Not Found"},
      {server_->Url("/files/missing.bin"), "HTTP/1.0 404 Not Found"},
      {server_->Url("/broken-gzip"), "zLib decompression error -3: "},
      {unreachable, "Failed to connect"},
      {server_->TlsUrl("/files/body.bin"), "SSL certificate problem"},
      {server_->TrustedUrl("/files/body.bin", "127.0.0.1"), "SSL: no alternative certificate subject name matches"},
      {server_->TrustedUrl("/redirect?to=" + server_->Url("/files/body.bin")), "Protocol \"http\" not supported"},
      {server_->TrustedUrl("/chain/6"), "Maximum (5) redirects followed"},
      {"ftp://127.0.0.1/update.inf", "Unsupported address: ftp://127.0.0.1/update.inf"},
      {"not a url", "Invalid address: not a url"},
  };
  for (const auto& c : cases) {
    const TFetchRecord record = Fetch(c.Url, target_);
    ASSERT_EQ(record.Events.size(), 2u) << c.Url;
    // Only the start is compared, because the rest of such messages can vary with the library and
    // the port.
    EXPECT_EQ(record.Events[0].rfind("error: " + c.Error, 0), 0u) << record.Events[0];
    EXPECT_EQ(record.Events[1], "done: 0");
    EXPECT_FALSE(FileExists(target_)) << c.Url;
    EXPECT_EQ(Leftovers(), kNone) << c.Url;
  }
}

TEST_F(AsyncUrlTest, FollowsUpToFiveRedirectsOnHttps) {
  // Five is the last length allowed; the failure cases above hold the chain of six.
  EXPECT_EQ(Fetch(server_->TrustedUrl("/chain/5"), target_).Events, std::vector<std::string>{"done: 1"});
  EXPECT_EQ(testing::ReadFileText(target_), "end of chain");
}

// Bodies past the cap, before or after gzip decoding, and servers that stall or
// trickle end as errors and leave nothing behind.
TEST_F(AsyncUrlTest, LimitsEndHostileTransfers) {
  TFetchLimits capped;
  // The cap is inclusive: 65536 bytes pass and 65537 fail. Zeros compress so well that the gzip
  // bodies arrive far below the cap, so there the count of decoded bytes has to stop them.
  capped.MaxBytes = 65536;
  TFetchLimits impatient;
  // One second below the minimum speed ends a stalled transfer, long before a total time limit
  // would.
  impatient.LowSpeedSeconds = 1;
  TFetchLimits brief;
  // Limits the whole transfer to two seconds, which catches a server that keeps sending a little
  // at a time.
  brief.TotalTimeoutSeconds = 2;
  const struct {
    std::string Path;
    TFetchLimits Limits;
    std::string Error;  // the start of the message; empty: success
  } cases[] = {
      {"/zeros?size=65536", capped, ""},
      {"/gzip-zeros?size=65536", capped, ""},
      {"/zeros?size=65537", capped, "Response larger than 65536 bytes"},
      {"/gzip-zeros?size=65537", capped, "Decoded data larger than 65536 bytes"},
      {"/gzip-zeros?size=50000000", capped, "Decoded data larger than 65536 bytes"},
      {"/stall", impatient, "Operation too slow. Less than 512 bytes/sec transferred the last 1 seconds"},
      {"/trickle", brief, "Operation timed out after"},
  };
  for (const auto& c : cases) {
    std::remove(target_.c_str());
    const TFetchRecord record = Fetch(server_->Url(c.Path), target_, {}, 0, c.Limits);
    // Stops the test here if nothing was reported, as the checks below read the first event.
    ASSERT_FALSE(record.Events.empty()) << c.Path;
    if (c.Error.empty()) {
      EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"}) << c.Path;
      EXPECT_EQ(testing::ReadFileText(target_), std::string(65536, '\0'));
    } else {
      EXPECT_EQ(record.Events[0].rfind("error: " + c.Error, 0), 0u) << record.Events[0];
      EXPECT_FALSE(FileExists(target_)) << c.Path;
    }
    EXPECT_EQ(Leftovers(), kNone) << c.Path;
  }
}

// Links planted at the names temporary files once had redirect nothing.
TEST_F(AsyncUrlTest, PlantedLinksAtTemporaryNamesAreNotFollowed) {
  testing::WriteFileText(dir_ / "victim", "keep");
  // A fetch that opened one of these fixed names for writing would follow the link and overwrite
  // the victim file.
  for (const char* suffix : {".tmp", ".part"}) std::filesystem::create_symlink(dir_ / "victim", target_ + suffix);
  for (const char* path : {"/files/body.bin", "/gzip/body.bin"}) {
    EXPECT_EQ(Fetch(server_->Url(path), target_).Events, std::vector<std::string>{"done: 1"}) << path;
    EXPECT_EQ(testing::ReadFileText(target_), Body()) << path;
    EXPECT_EQ(testing::ReadFileText(dir_ / "victim"), "keep") << path;
  }
  // The links themselves are still there too, so the fetch neither used nor cleaned up names it
  // did not create.
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"content.bin.part", "content.bin.tmp", "victim"}));
}

TEST_F(AsyncUrlTest, NeedsAContentFile) {
  // The missing file name is reported through the handlers, so callers need no separate way to
  // handle a bad setup.
  const TFetchRecord record = Fetch(server_->Url("/files/body.bin"), "");
  EXPECT_EQ(record.Events, (std::vector<std::string>{
                               "error: ContentDestination is set to cdFile, but no valid ContentFile was entered",
                               "done: 0"}));
}

TEST_F(AsyncUrlTest, AbortFromTheProgressHandlerEndsThroughTheErrorPath) {
  const TFetchRecord record = Fetch(server_->Url("/slow"), target_, {}, 2);
  EXPECT_EQ(record.Events, (std::vector<std::string>{"error: Transfer aborted", "done: 0"}));
  // The count stays at the report that asked for the abort: no further progress may follow it.
  EXPECT_EQ(record.ProgressCalls, 2);
  EXPECT_FALSE(FileExists(target_ + ".tmp"));
}

// Plain and TLS proxies alike: the proxy asks for credentials, the fetch answers.
TEST_F(AsyncUrlTest, ProxyTunnelsHttpsAndAnswersItsChallenge) {
  TProxyData tlsProxy = LoopbackProxy();
  tlsProxy.Server = "https://localhost";
  tlsProxy.Port = server_->TlsProxyPort();
  // The first 18 characters are the scheme, a host of nine characters and the colon, 8 + 9 + 1, so
  // the port is what remains. The line names the target host as the proxy saw it, so the name was
  // passed on and not resolved locally.
  const std::string tunnel = "CONNECT updates.test:" + server_->TrustedUrl("").substr(18) + " Basic YW5uOnMzY3JldA==\n";
  for (const TProxyData& proxy : {LoopbackProxy(), tlsProxy}) {
    std::remove(target_.c_str());
    // The log grows over the suite. Searching from its present length keeps an entry of an earlier
    // fetch from counting for this one.
    const std::string before = server_->ProxyLog();
    const TFetchRecord record = Fetch(server_->TrustedUrl("/files/body.bin", "updates.test"), target_, proxy);
    EXPECT_EQ(record.Events, std::vector<std::string>{"done: 1"}) << proxy.Server;
    EXPECT_EQ(testing::ReadFileText(target_), Body());
    EXPECT_NE(server_->ProxyLog().find(tunnel, before.size()), std::string::npos) << server_->ProxyLog();
  }
}

// Loopback addresses never go through the proxy; the environment's proxy variables never apply.
TEST_F(AsyncUrlTest, OnlyOurSettingsSendRequestsThroughAProxy) {
  const std::string before = server_->ProxyLog();
  // The proxy is enabled here, yet the log must stay as it was, by http and by https alike.
  EXPECT_EQ(Fetch(server_->Url("/files/body.bin"), target_, LoopbackProxy()).Events,
            std::vector<std::string>{"done: 1"});
  EXPECT_EQ(Fetch(server_->TrustedUrl("/files/body.bin"), target_, LoopbackProxy()).Events,
            std::vector<std::string>{"done: 1"});
  const std::string proxy = "http://127.0.0.1:" + std::to_string(server_->ProxyPort());
  const char* const variables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  for (const char* name : variables) setenv(name, proxy.c_str(), 1);
  const TFetchRecord viaEnvironment = Fetch(server_->TrustedUrl("/files/body.bin", "updates.test"), target_);
  // Cleared before the first assertion, since a failed ASSERT returns at once and would leave the
  // variables set for later tests.
  for (const char* name : variables) unsetenv(name);
  ASSERT_FALSE(viaEnvironment.Events.empty());
  // This name does not resolve on its own. Failing to resolve it shows that the fetch tried to
  // connect directly, where a proxy would have been handed the name.
  EXPECT_EQ(viaEnvironment.Events[0].rfind("error: Could not resolve host: updates.test", 0), 0u)
      << viaEnvironment.Events[0];
  EXPECT_EQ(server_->ProxyLog(), before);
}

TEST_F(AsyncUrlTest, PlainHttpNeedsTheTestHook) {
  const std::string url = server_->Url("/files/body.bin");
  // The first value permits plain http to the local server. It is set back right after the fetch,
  // before any check, because the following tests rely on it.
  SetFetchTestHooks({false, server_->CertificateAuthority()});
  const TFetchRecord refused = Fetch(url, target_);
  SetFetchTestHooks({true, server_->CertificateAuthority()});
  EXPECT_EQ(refused.Events,
            (std::vector<std::string>{"error: Unencrypted address refused, use https: " + url, "done: 0"}));
  // The permission is on again here, but it does not reach beyond the local machine, and a
  // configured proxy makes no difference.
  const std::string outside = "http://updates.example.invalid/update.inf";
  EXPECT_EQ(Fetch(outside, target_, LoopbackProxy()).Events,
            (std::vector<std::string>{"error: Unencrypted address refused, use https: " + outside, "done: 0"}));
}

TEST_F(AsyncUrlTest, FreeStopsARunningTransferWithoutCallingHandlers) {
  TFetchRecord record;
  auto fetch = std::make_unique<TAsyncUrl>();
  fetch->SetUrl(server_->Url("/slow"));
  fetch->SetContentFile(target_);
  Watch(*fetch, record);
  fetch->Resume();
  // Waits for the first report, so that the fetch is destroyed in the middle of a transfer and not
  // before it began.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return record.ProgressCalls > 0; }));
  fetch.reset();
  // Gives calls that were already queued a chance to arrive; the record must still hold no event,
  // not even done.
  QCoreApplication::processEvents();
  EXPECT_TRUE(record.Events.empty());
  EXPECT_EQ(Leftovers(), kNone);
}

// Freed once the whole gzip body is in, while it decodes to a large file: the
// decoding stops and nothing is published.
TEST_F(AsyncUrlTest, FreeStopsTheGzipDecodingToo) {
  bool received = false;
  auto fetch = std::make_unique<TAsyncUrl>();
  // 200 million zeros are small to send but take a while to unpack, which leaves time to free the
  // fetch during decoding.
  fetch->SetUrl(server_->Url("/gzip-zeros?size=200000000"));
  fetch->SetContentFile(target_);
  fetch->SetOnProgress([&received](TAsyncUrl&, int32_t position, int32_t max, bool&) {
    // The total can be zero while it is unknown, so equal numbers count only when it is positive.
    // Once true, the flag stays true.
    received |= max > 0 && position == max;
  });
  fetch->Resume();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return received; }));
  // No error or done event has been awaited, so decoding may still be going on. Destroying the
  // fetch must end it and take its temporary files along.
  fetch.reset();
  EXPECT_FALSE(FileExists(target_));
  EXPECT_EQ(Leftovers(), kNone);
}

}  // namespace
}  // namespace scalora
