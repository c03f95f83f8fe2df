#pragma once
// How many processors this process may run on.
namespace celestra::platform {

// The processors in the calling thread's affinity mask (as `taskset` or a container's CPU set
// limit it), at least 1; the machine's count when the mask cannot be read.
unsigned UsableCpuCount();

}  // namespace celestra::platform
