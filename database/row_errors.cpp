/*
 * Numbers every rejected row with one running count, which decides whether Add prints it and from
 * which Finish derives its totals.
 */
#include "database/row_errors.hpp"

namespace celestra::database {

void RowErrors::Add(const RejectedRow& row) {
  if (++count_ <= kListedRowErrors)
    out_ << command_ << ": line " << row.line << ": " << row.reason << suffix_ << "\n";
}

void RowErrors::Finish(std::size_t rows) {
  if (count_ <= kListedRowErrors) return;
  const std::size_t more = count_ - kListedRowErrors;
  // With 23 errors in 100 rows: 3 more, 77 good. `rows` must not be below the count, as the
  // subtraction is unsigned.
  out_ << command_ << ": ... and " << more << " more " << (more == 1 ? "row" : "rows")
       << " with errors\n"
       << command_ << ": " << count_ << " of " << rows << " rows have errors, " << rows - count_
       << " are good\n";
  out_.flush();
}

}  // namespace celestra::database
