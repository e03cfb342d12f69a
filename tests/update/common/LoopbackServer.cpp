/*
 * Runs the Python loopback server as a child process for the update tests. The constructor makes
 * the certificates with the openssl tool, starts the script with its standard output on a pipe and
 * waits for the line naming five ports, from which the URLs are then built. The destructor stops
 * the child and waits for it before the members, and with them the scratch folders, are destroyed.
 */
#include "LoopbackServer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "support/FileUtils.h"

extern char** environ;

namespace scalora::testing {

namespace {

// Goes through env so that openssl is found on PATH. The arguments must not be empty, as the first
// one names the command in the error.
void OpenSsl(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env", "openssl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string output;
  if (RunProgram(argv, output) != 0) throw std::runtime_error("openssl " + arguments[0] + " failed: " + output);
}

// A throw-away authority and a server certificate it signed for "localhost" and
// "updates.test" (never for 127.0.0.1), both P-256, valid for a day.
void MakeCertificates(const TTempDir& dir) {
  // "openssl x509 -req" does not copy extensions from the request by default, so the host names
  // reach the certificate through this file.
  const std::string ext = dir / "server.ext";
  WriteFileText(ext, "subjectAltName=DNS:localhost,DNS:updates.test\n");
  OpenSsl({"req", "-x509", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       dir / "ca.key", "-out", dir / "ca.pem", "-days", "1", "-subj", "/CN=Scalora loopback test authority", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"});
  OpenSsl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
       dir / "server.key", "-out", dir / "server.csr", "-subj", "/CN=localhost"});
  OpenSsl({"x509", "-req", "-in", dir / "server.csr", "-CA", dir / "ca.pem", "-CAkey", dir / "ca.key",
       "-CAcreateserial", "-out", dir / "server.pem", "-days", "1", "-extfile", ext});
}

}  // namespace

TLoopbackServer::TLoopbackServer() {
  MakeCertificates(certDir_);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> args = {"python3", std::string(SCALORA_UPDATE_TEST_DIR) + "/loopback_server.py",
                                   root_.Path(), logDir_ / "proxy.log", certDir_ / "server.pem",
                                   certDir_ / "server.key"};
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, a child that died early would never bring end of file,
  // and the read below would wait forever.
  close(pipeFds[1]);
  FILE* out = fdopen(pipeFds[0], "r");
  const bool started = rc == 0 && out &&
                       std::fscanf(out, "PORTS %d %d %d %d %d", &port_, &proxyPort_, &tlsPort_, &trustedTlsPort_,
                                   &tlsProxyPort_) == 5;
  if (out) std::fclose(out);
  if (!started) {
    // A constructor that throws gets no destructor call, so the child is stopped here; with a
    // nonzero rc there is none.
    if (rc == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    throw std::runtime_error("the loopback server did not start");
  }
}

TLoopbackServer::~TLoopbackServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::string TLoopbackServer::ProxyLog() const {
  const std::string path = logDir_ / "proxy.log";
  return FileExists(path) ? ReadFileText(path) : std::string();
}

}  // namespace scalora::testing
