// celestra_chart_golden [--path=portable|avx2|avx512] COUNT REPORTS_EVERY: the readable form of
// the first COUNT charts of the digest's sequence (chart_digest.hpp) on standard output, the
// aspects, midpoints and supplemental reports of every REPORTS_EVERY-th chart with them. --path
// as for celestra_chart_digest: a path the processor cannot run exits 77 without output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/chart_digest/chart_digest.hpp"

int main(int argc, char** argv) {
  const char* program = argv[0];
  if (const int status = celestra::tools::UsePathOption(argc, argv); status != 0) return status;
  char* end1 = nullptr;
  char* end2 = nullptr;
  const unsigned long long count = argc == 3 ? std::strtoull(argv[1], &end1, 10) : 0;
  const unsigned long long every = argc == 3 ? std::strtoull(argv[2], &end2, 10) : 0;
  if (argc != 3 || *argv[1] == '\0' || *end1 != '\0' || *argv[2] == '\0' || *end2 != '\0' ||
      every == 0) {
    std::fprintf(stderr, "usage: %s [--path=portable|avx2|avx512] COUNT REPORTS_EVERY\n", program);
    return 2;
  }
  celestra::tools::ChartSequence sequence(celestra::tools::kDigestSeed);
  std::string text;
  for (unsigned long long i = 0; i < count; ++i) {
    text.clear();
    celestra::tools::GoldenChart(sequence.Next(), i, i % every == 0, text);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return 4;
  }
  return std::fflush(stdout) == 0 ? 0 : 4;
}
