/*
 * Turns the environment's setting into an engine path, checking the name before switching so that
 * a bad one leaves the path alone.
 */
#include "chart/engine_path_setting.hpp"

#include <cstdlib>

#include "engine/kernels.hpp"

namespace celestra::chart {

bool UseEnginePathFromEnvironment() {
  const char* name = std::getenv("CELESTRA_ENGINE_PATH");
  if (name == nullptr || *name == '\0') return true;
  engine::VectorPath path = engine::VectorPath::kPortable;
  if (!engine::VectorPathNamed(name, path)) return false;
  engine::UseVectorPath(path);
  return true;
}

}  // namespace celestra::chart
