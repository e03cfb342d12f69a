#pragma once

#include <string>
#include <sys/types.h>

#include "common/TestUtil.h"

namespace scalora::testing {

/// tests/update/loopback_server.py on free 127.0.0.1 ports, serving the files of
/// its own scratch folder; stopped when destroyed. Fetches need the test hooks
/// (FetchHooks.h) to reach it over plain http or trust its authority.
class TLoopbackServer {
 public:
  TLoopbackServer();
  ~TLoopbackServer();
  TLoopbackServer(const TLoopbackServer&) = delete;
  TLoopbackServer& operator=(const TLoopbackServer&) = delete;

  /// Where the served files go ("/files/NAME", "/gzip/NAME").
  const TTempDir& Root() const { return root_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  /// The same paths over TLS, with a certificate nobody vouches for.
  std::string TlsUrl(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(tlsPort_) + path; }
  /// The same paths over TLS at Host ("localhost" reaches it directly, "updates.test"
  /// only through the proxy), with a certificate from CertificateAuthority for
  /// "localhost" and "updates.test".
  std::string TrustedUrl(const std::string& path, const std::string& host = "localhost") const {
    return "https://" + host + ":" + std::to_string(trustedTlsPort_) + path;
  }
  /// PEM file of the authority made for this server alone.
  std::string CertificateAuthority() const { return certDir_ / "ca.pem"; }
  int ProxyPort() const { return proxyPort_; }
  /// The same proxy over TLS, with the certificate TrustedUrl has ("https://localhost").
  int TlsProxyPort() const { return tlsProxyPort_; }
  /// One line per request that passed through the proxy.
  std::string ProxyLog() const;

 private:
  TTempDir certDir_;
  TTempDir root_;
  TTempDir logDir_;
  pid_t pid_ = 0;
  int port_ = 0;
  int proxyPort_ = 0;
  int tlsPort_ = 0;
  int trustedTlsPort_ = 0;
  int tlsProxyPort_ = 0;
};

}  // namespace scalora::testing
