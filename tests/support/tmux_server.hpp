#pragma once
// A tmux server of a test's own, on a socket of its own, for driving the real terminal
// frontend in an 80x25 pane.
#include <string>

namespace celestra::testing {

// The standard output of a shell command line.
std::string Capture(const std::string& command);

class TmuxServer {
 public:
  // Whether tmux is installed (a test skips itself when it is not).
  static bool Available();
  // A server on the socket `socket` (started by the first new-session).
  explicit TmuxServer(std::string socket = "");
  // Kills the server.
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  // Kills the server and uses `socket` from now on: a new session at once after kill-server
  // can find the old server still going away.
  void UseSocket(std::string socket);
  // Runs `tmux ARGS` on the server; its output with the errors.
  std::string Run(const std::string& args) const;
  // The text of the pane.
  std::string Pane() const { return Run("capture-pane -p"); }

 private:
  void Kill() const;
  std::string socket_;
};

}  // namespace celestra::testing
