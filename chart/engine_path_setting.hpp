#pragma once
// The engine path a process runs, as the environment variable CELESTRA_ENGINE_PATH names it:
// portable, avx2 or avx512 (one wider than the processor runs gives the widest it runs). The
// program and the engine's tools read it at start-up, so that tests and benchmarks can force a
// path on the engine and the compatibility search alike; the engine itself reads nothing.

namespace celestra::chart {

// Puts the path CELESTRA_ENGINE_PATH names in use; unset or empty leaves the widest path.
// Returns false, changing nothing, when it names no path.
bool UseEnginePathFromEnvironment();

// The message for a name that is no path.
inline constexpr const char* kEnginePathMessage =
    "CELESTRA_ENGINE_PATH must be portable, avx2 or avx512";

}  // namespace celestra::chart
