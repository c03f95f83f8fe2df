/*
 * Drives tmux through shell commands that name the object's own socket, which keeps them apart
 * from a server on the default socket.
 */
#include "tests/support/tmux_server.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace celestra::testing {

std::string Capture(const std::string& command) {
  std::string out;
  // The pipe carries standard output only, which is why Run adds 2>&1. If it cannot be opened the
  // result is empty.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

bool TmuxServer::Available() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxServer::TmuxServer(std::string socket) : socket_(std::move(socket)) {}

TmuxServer::~TmuxServer() {
  Kill();
}

void TmuxServer::UseSocket(std::string socket) {
  // Kill reads socket_, so it must come before the new name is stored.
  Kill();
  socket_ = std::move(socket);
}

std::string TmuxServer::Run(const std::string& args) const {
  return Capture("tmux -S " + socket_ + " " + args + " 2>&1");
}

void TmuxServer::Kill() const {
  if (!socket_.empty()) std::system(("tmux -S " + socket_ + " kill-server 2>/dev/null").c_str());
}

}  // namespace celestra::testing
