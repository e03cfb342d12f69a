#pragma once

#include "LoopbackServer.h"
#include "update/qlmAsyncURL.h"

namespace scalora::testing {

/// Lets fetches reach Server over plain http and trust its certificate authority, until destroyed.
class TTrustLoopbackServer {
 public:
  explicit TTrustLoopbackServer(const TLoopbackServer& server) {
    SetFetchTestHooks({true, server.CertificateAuthority()});
  }
  ~TTrustLoopbackServer() { SetFetchTestHooks({}); }
  TTrustLoopbackServer(const TTrustLoopbackServer&) = delete;
  TTrustLoopbackServer& operator=(const TTrustLoopbackServer&) = delete;
};

}  // namespace scalora::testing
