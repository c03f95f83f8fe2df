#pragma once
// The standard error and output streams, std::cerr and std::cout, set up when they are first
// asked for: a command that writes nothing through them does not pay for them (the streams
// and their locale cost more than a chart to set up).
#include <functional>
#include <ostream>

namespace celestra::platform {

std::ostream& StandardError();
std::ostream& StandardOutput();

// Runs `hook` with the standard error stream when it is first asked for, before anything is
// written through it, or at once when it has been asked for already. A later hook replaces
// one not yet run; an empty one cancels it.
void WhenStandardErrorOpens(std::function<void(std::ostream&)> hook);

}  // namespace celestra::platform
