#pragma once
// The exit statuses of the program and its batch commands. Each means one kind of end, so that
// a script can tell them apart; README, `celestra --help` and the manual page list them.
#include <string>

namespace celestra::app {

enum ExitStatus : int {
  kExitOk = 0,
  // The terminal cannot be used: not a terminal, too small, or it cannot be set up.
  kExitTerminalUnusable = 1,
  // A bad command line; the message names the argument.
  kExitBadArguments = 2,
  // A calculation failure, with the program's own message (such as Placidus houses beyond the
  // polar circles).
  kExitCalculationFailure = 3,
  // An output that could not be written: standard output, a PNG picture, a changed file.
  kExitOutputFailure = 4,
  // An unexpected failure: out of memory, or an internal error the message names.
  kExitUnexpectedFailure = 5,
  // Data the command needs are not there or cannot be had: a missing or unreadable file (chart
  // file, names index, CUSTOM.ZOD, the gazetteer, the time-zone database), an input file that
  // is not a regular file or is too long, a record that holds no saved chart, the database
  // lock still held by another process when the wait ran out, a journal that cannot be
  // applied.
  kExitMissingData = 6,
  // Ended by a signal, as Unix programs are: 128 + the signal's number. A batch command or a key
  // script is ended by the signal itself; the interactive program restores the terminal first
  // and then exits with the same status (Ctrl-C typed counts as SIGINT, a terminal lost as
  // SIGHUP).
  kExitHangUp = 129,       // SIGHUP: the terminal hung up or went away
  kExitInterrupted = 130,  // SIGINT: Ctrl-C
  kExitTerminated = 143,   // SIGTERM
};

// The status of an end by `signal`.
inline int ExitStatusForSignal(int signal) {
  return 128 + signal;
}

// The statuses and their meanings as the help texts list them.
inline std::string ExitStatusText() {
  return "  0    normal end (also the end of a key script)\n"
         "  1    the terminal cannot be used\n"
         "  2    bad command line\n"
         "  3    calculation failure\n"
         "  4    an output could not be written (standard output, a picture, a file)\n"
         "  5    unexpected failure (out of memory, an internal error)\n"
         "  6    missing data: a file or record that is not there or cannot be used, the\n"
         "       database still in use when the lock wait ran out, an unusable journal\n"
         "  129  ended by a hang-up (the terminal closed)\n"
         "  130  ended by Ctrl-C\n"
         "  143  ended by a termination signal; any signal N ends it with 128 + N\n";
}

}  // namespace celestra::app
