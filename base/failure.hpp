#pragma once
namespace celestra {
// A failing operation: the program's error number and the step identifier where it happened.
struct Failure {
  int code;
  int step;
};
}  // namespace celestra
