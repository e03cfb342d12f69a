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

TLoopbackServer::TLoopbackServer() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> args = {"python3", std::string(SCALORA_UPDATE_TEST_DIR) + "/loopback_server.py",
                                   root_.Path(), logDir_ / "proxy.log"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  FILE* out = fdopen(pipeFds[0], "r");
  const bool started = rc == 0 && out && std::fscanf(out, "PORTS %d %d %d", &port_, &proxyPort_, &tlsPort_) == 3;
  if (out) std::fclose(out);
  if (!started) {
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
