// celestra_chart_digest [--portable] COUNT [EXPECTED]: prints the digest of COUNT random charts as
// 16 hex digits; with EXPECTED given, exits 1 when the digest differs from it. --portable
// computes the charts with the engine's portable path instead of the processor's vector paths.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/vector_math.hpp"
#include "tools/chart_digest/chart_digest.hpp"

int main(int argc, char** argv) {
  const char* program = argv[0];
  if (argc > 1 && std::strcmp(argv[1], "--portable") == 0) {
    celestra::engine::EnableVectorMaths(false);
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s [--portable] COUNT [EXPECTED]\n", program);
    return 2;
  }
  char* end = nullptr;
  const unsigned long long count = std::strtoull(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0') {
    std::fprintf(stderr, "%s: COUNT must be a whole number\n", program);
    return 2;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64,
                celestra::tools::ChartDigest(count, celestra::tools::kDigestSeed));
  if (std::printf("%llu %s\n", count, text) < 0 || std::fflush(stdout) != 0) return 4;
  if (argc == 3 && std::strcmp(argv[2], text) != 0) {
    std::fprintf(stderr, "digest of %llu charts is %s, expected %s\n", count, text, argv[2]);
    return 1;
  }
  return 0;
}
