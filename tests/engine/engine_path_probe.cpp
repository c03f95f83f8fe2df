// engine_path_probe NAME: run with CELESTRA_ENGINE_PATH=NAME, exits 0 when the path in use is
// the one named, 77 (skipped) when the processor cannot run it, 1 otherwise.
#include <cstdio>

#include "chart/engine_path_setting.hpp"
#include "engine/kernels.hpp"

int main(int argc, char** argv) {
  using namespace celestra::engine;
  VectorPath wanted = VectorPath::kPortable;
  if (argc != 2 || !VectorPathNamed(argv[1], wanted)) return 2;
  if (!celestra::chart::UseEnginePathFromEnvironment()) return 2;
  if (KernelsFor(wanted) == nullptr) return 77;
  const VectorPath active = ActiveVectorPath();
  std::printf("path in use %d, named %d\n", static_cast<int>(active), static_cast<int>(wanted));
  return active == wanted ? 0 : 1;
}
