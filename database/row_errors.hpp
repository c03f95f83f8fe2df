#pragma once
// The rows a batch command could not take, reported on standard error as they come: the first
// kListedRowErrors each on a line naming its row, then only counted; at the end how many more
// there were and the totals.
#include <cstddef>
#include <ostream>
#include <string>

#include "database/import_rows.hpp"

namespace celestra::database {

inline constexpr std::size_t kListedRowErrors = 20;

class RowErrors {
 public:
  // Each line starts with `command` and ends with `suffix` (such as " (skipped)").
  RowErrors(std::string command, std::ostream& out, std::string suffix = "")
      : command_(std::move(command)), out_(out), suffix_(std::move(suffix)) {}

  void Add(const RejectedRow& row);
  std::size_t count() const { return count_; }
  // After the rows: when more errors came than were listed, "... and N more rows with errors"
  // and the totals of `rows` rows read.
  void Finish(std::size_t rows);

 private:
  std::string command_;
  std::ostream& out_;
  std::string suffix_;
  std::size_t count_ = 0;
};

}  // namespace celestra::database
