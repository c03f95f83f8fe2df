/*
 * Shows and changes the custom settings file from the command line, without the editor screen.
 * Arguments are parsed and every assignment is tried on a scratch copy before the file is touched;
 * the same assignments are then made on the real file under its lock. What was written, or else
 * what was read, is finally printed as text or JSON if asked for. Each failure leaves with its own
 * message and a status that tells usage, data and output problems apart.
 */
#include "app/parmedit_command.hpp"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "platform/file_lock.hpp"
#include "platform/standard_streams.hpp"
#include "shell/custom_file_update.hpp"
#include "shell/parameter_editor.hpp"
#include "shell/parameter_settings.hpp"

namespace celestra::app {
namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ShowText(const shell::CustomParameters& params) {
  std::string text;
  for (const auto& view : shell::DescribeSettings(params)) {
    char line[256];
    std::snprintf(line, sizeof line, "%-16s %-14s %s (%s)\n", view.name.c_str(), view.value.c_str(),
                  view.meaning.c_str(), view.parameters.c_str());
    text += line;
  }
  return text;
}

// Gives both the raw parameters and their readable form, with the file's state, so a script can
// tell values read from the file from those of another state.
std::string ShowJson(const shell::LoadedCustomFile& file) {
  std::string text = "{\"file\":" + JsonString(shell::kCustomFileName) +
                     ",\"state\":" + JsonString(file.state) + ",\"parameters\":[";
  // Parameters are numbered from 1, so index 1 is the first element of the JSON array.
  for (int i = 1; i <= 11; ++i) text += (i > 1 ? "," : "") + std::to_string(file.params[i]);
  text += "],\"settings\":[";
  bool first = true;
  for (const auto& view : shell::DescribeSettings(file.params)) {
    text += std::string(first ? "" : ",") + "{\"name\":" + JsonString(view.name) +
            ",\"value\":" + JsonString(view.value) + ",\"meaning\":" + JsonString(view.meaning) +
            ",\"stored\":" + JsonString(view.parameters) + "}";
    first = false;
  }
  return text + "]}\n";
}

// Stream formatting drops trailing zeros: 30.0 gives "30" and 2.5 gives "2.5", where
// std::to_string would give "30.000000".
std::string FormatSeconds(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

// Returns the status it is given, so that a caller can report and leave in one statement.
int Fail(int status, const std::string& message) {
  platform::StandardError() << "celestra parmedit: " << message << "\n";
  return status;
}

}  // namespace

// One matching argument anywhere is enough. Both spellings, "--set X" and "--set=X", count.
bool IsParmeditScriptForm(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg == "--show" || arg == "--set" || arg == "--json" || arg.rfind("--set=", 0) == 0)
      return true;
  return false;
}

int RunParmeditCommand(const std::vector<std::string>& args, const std::string&) {
  bool show = false;
  bool json = false;
  std::vector<std::string> assignments;
  try {
    const shell::ParsedArguments parsed =
        shell::ParseArgumentsKeepingUnknown(args, {"--set"}, {"--show", "--json"});
    // Unknown options and stray words are refused alike; when both occur, the first unknown option
    // is the one named.
    if (!parsed.unknown.empty() || !parsed.positional.empty()) {
      const std::string& word =
          parsed.unknown.empty() ? parsed.positional.front() : parsed.unknown.front();
      throw shell::UsageError{"unknown argument '" + word + "'"};
    }
    show = parsed.Flag("--show");
    json = parsed.Flag("--json");
    // The Has test guards at(), which throws for a missing key. All values are taken, so --set may
    // be repeated.
    if (parsed.Has("--set")) assignments = parsed.allValues.at("--set");
  } catch (const shell::UsageError& error) {
    std::string message = error.message;
    if (message == "missing value for --set") message += " (NAME=VALUE)";
    return ReportUsageError("parmedit", message);
  }
  if (json && !show) return ReportUsageError("parmedit", "--json goes with --show");
  shell::LoadedCustomFile file;
  if (!assignments.empty()) {
    // The assignments are checked first, then made on the file as it is under its lock.
    shell::CustomParameters check;
    // One bad assignment ends the command here, before the file is locked or written, so a list is
    // not left half applied.
    for (const auto& assignment : assignments) {
      // The split is at the first equals sign: "A=B=C" gives the name "A" and the value "B=C".
      std::size_t equals = assignment.find('=');
      if (equals == std::string::npos)
        return ReportUsageError("parmedit", "bad --set '" + assignment + "' (expected NAME=VALUE)");
      std::string error;
      if (!shell::SetSetting(check, assignment.substr(0, equals), assignment.substr(equals + 1),
                             error))
        return ReportUsageError("parmedit", error);
    }
    const shell::CustomUpdate update = shell::UpdateCustomFile(
        shell::kCustomFileName, platform::LockTimeoutSeconds(), [&](shell::LoadedCustomFile& f) {
          // Returning false declines the update, so an unreadable file is not replaced by default
          // values.
          if (f.state == "unreadable") return false;
          for (const auto& assignment : assignments) {
            const std::size_t equals = assignment.find('=');
            std::string error;
            // The error text is not looked at because the same assignment has already passed the
            // check above. Changes are made in the order given, on the values found under the
            // lock, so another process's earlier change to other settings is kept.
            shell::SetSetting(f.params, assignment.substr(0, equals), assignment.substr(equals + 1),
                              error);
          }
          return true;
        });
    // The order of these tests matters: a busy lock and an unreadable file are reasons for not
    // writing, and must be reported as such before a missing write is called an output failure.
    if (update.busy)
      return Fail(kExitMissingData, std::string(shell::kCustomFileName) +
                                        " is being changed by another process; gave up after " +
                                        FormatSeconds(platform::LockTimeoutSeconds()) + " s");
    if (update.file.state == "unreadable") return Fail(kExitMissingData, update.file.message);
    if (!update.written)
      return Fail(kExitOutputFailure, std::string("cannot write ") + shell::kCustomFileName + ": " +
                                          std::strerror(update.err));
    // With --show as well, the listing below shows the settings after the change.
    file = update.file;
  } else if (!show) {
    return ReportUsageError("parmedit", "nothing to do (use --show or --set NAME=VALUE)");
  } else {
    file = shell::ReadCustomFile(shell::kCustomFileName);
    if (file.state == "unreadable") return Fail(kExitMissingData, file.message);
  }
  if (show) {
    // With --json the state is part of the object, so the message is left out; in text form it
    // goes to standard error and keeps the listing itself clean for a pipe.
    if (file.state != "read" && !json)
      platform::StandardError() << "celestra parmedit: " << file.message << "\n";
    platform::StandardOutput() << (json ? ShowJson(file) : ShowText(file.params));
    // Flushed before the test, since a full disk or closed pipe may not show until the buffered
    // text is really written.
    platform::StandardOutput().flush();
    if (!platform::StandardOutput())
      return Fail(kExitOutputFailure, "cannot write standard output");
  }
  return kExitOk;
}

}  // namespace celestra::app
