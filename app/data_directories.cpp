/*
 * Lists the directories that may hold the read-only data files and picks the first readable copy
 * of a file, building the list anew whenever the working directory has none.
 */
#include "app/data_directories.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace celestra::app {

std::vector<std::string> DataDirectories() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("CELESTRA_DATA")) dirs.emplace_back(env);
  char exe[PATH_MAX];
  // readlink adds no terminator, so `n` gives the length; on failure both directories beside the
  // binary are left out.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string path(exe, static_cast<std::size_t>(n));
    std::string dir = path.substr(0, path.rfind('/'));
    dirs.push_back(dir + "/../share/celestra");
    dirs.push_back(dir + "/data");
  }
  dirs.emplace_back(CELESTRA_SOURCE_DATA_DIR);
  dirs.emplace_back(CELESTRA_INSTALL_DATA_DIR);
  return dirs;
}

std::string FindDataFile(const std::string& name) {
  if (access(name.c_str(), R_OK) == 0) return name;
  for (const auto& dir : DataDirectories()) {
    std::string path = dir + "/" + name;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return name;
}

}  // namespace celestra::app
