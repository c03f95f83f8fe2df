#include "compare/compatibility_search.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/failure.hpp"
#include "chart/aspects.hpp"
#include "compare/print_zones.hpp"
#include "platform/cpus.hpp"
#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::compare {
namespace {

using Clock = std::chrono::steady_clock;
// The reporting thread wakes this often while it waits for the workers.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
// Workers publish the secondary they have reached, and look for a cancel, this often.
constexpr std::int64_t kWorkerStride = 256;
// How many primaries the workers may finish ahead of the report: enough that a worker the
// system leaves waiting for a while on a busy machine does not hold the others up, as a primary
// may take only a millisecond.
constexpr std::size_t kPrimariesAheadPerThread = 64;
// How much of the results the workers may hold ahead of the report (many matches a primary).
constexpr std::size_t kMaxHeldBytes = std::size_t{16} << 20;
// A primary's matches are handed on in pieces of about this size while its loops run, so that
// a primary with very many matches is never held whole.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

const SearchRecord& RecordBeyondTheFile() {
  static const SearchRecord empty;
  return empty;
}

struct PrimaryResult {
  std::vector<SearchMatch> matches;  // those not yet handed on
  int matchCount = 0;                // every match of the primary, handed on or not
  std::int64_t comparisons = 0;      // secondaries visited, filtered ones included
  bool failed = false;               // the loop reached a record number below 1
  bool stopped = false;              // the receiver of the pieces ended the loops
};

std::size_t HeldBytes(const SearchMatch& match) {
  return sizeof match + match.entry.size() + match.echo.size();
}

std::size_t HeldBytes(const std::vector<SearchMatch>& matches) {
  std::size_t bytes = 0;
  for (const SearchMatch& match : matches) bytes += HeldBytes(match);
  return bytes;
}

// Receives a piece of a primary's matches (in order) while its loops run and takes them out of
// the vector; false ends the loops.
using PieceSink = std::function<bool(std::vector<SearchMatch>&)>;

// The loops of one primary over its secondaries; reads only shared constant data, so that any
// number of primaries can run at once.
class PairLoops {
 public:
  PairLoops(const std::vector<SearchRecord>& records, const SearchSelection& selection,
            const CompatibilityCriteria& criteria, const ComparisonSwitches& switches)
      : records_(records),
        count_(records.empty() ? 0 : static_cast<std::int32_t>(records.size() - 1)),
        selection_(selection),
        criteria_(criteria),
        switches_(switches),
        oppositeSexOnly_(criteria.oppositeSexOnly == "Y") {
    // The points and the filters' fields side by side, for the walk over every secondary.
    points_.reserve(records.size());
    briefs_.reserve(records.size());
    for (const SearchRecord& record : records) {
      points_.push_back(record.points);
      briefs_.push_back({record.sexField, PassesYearLimits(record, criteria)});
    }
  }

  std::vector<std::int32_t> Primaries() const {
    std::vector<std::int32_t> all;
    if (selection_.pairing != Pairing::kAll) {
      all = selection_.records;
    } else {
      for (std::int32_t i = 1; i <= count_; ++i) all.push_back(i);
    }
    if (selection_.shards <= 1) return all;
    const auto shards = static_cast<std::int64_t>(selection_.shards);
    const auto shard = std::clamp<std::int64_t>(selection_.shard, 1, shards);
    const auto total = static_cast<std::int64_t>(all.size());
    const auto from = static_cast<std::ptrdiff_t>(total * (shard - 1) / shards);
    const auto to = static_cast<std::ptrdiff_t>(total * shard / shards);
    return std::vector<std::int32_t>(all.begin() + from, all.begin() + to);
  }

  // The first pair the loops compare, if any comes before a failing record number: the place of
  // the first keyboard check.
  std::optional<SearchProgress> FirstPair(const std::vector<std::int32_t>& primaries) const {
    for (std::int32_t p : primaries) {
      if (p < 1) return std::nullopt;
      if (!Processed(p)) continue;
      switch (selection_.pairing) {
        case Pairing::kAll:
          if (p != 1 && count_ >= 1) return SearchProgress{p, 1};
          for (std::int32_t j = 2; j <= count_; ++j)
            if (j != p && !Record(j).empty) return SearchProgress{p, j};
          break;
        case Pairing::kAgainstDatabase:
          for (std::int32_t j = 1; j <= count_; ++j)
            if (j != p && !Record(j).empty) return SearchProgress{p, j};
          break;
        case Pairing::kAmongSelected:
          for (std::int32_t q : selection_.records) {
            if (q < 1) return std::nullopt;
            if (q != p && !Record(q).empty) return SearchProgress{p, q};
          }
          break;
      }
    }
    return std::nullopt;
  }

  // The loops of primary p, ended early when `cancel` is set or after `limit` comparisons.
  // With a sink the matches are handed to it in pieces as they are found; the result keeps
  // only those of the last piece.
  PrimaryResult Run(std::int32_t p, const std::atomic<bool>& cancel,
                    std::atomic<std::int32_t>* reached,
                    std::int64_t limit = std::numeric_limits<std::int64_t>::max(),
                    const PieceSink* sink = nullptr) const {
    PrimaryResult result;
    if (p < 1) {
      result.failed = true;
      return result;
    }
    if (!Processed(p)) return result;
    Batch batch(Record(p), p, result, sink);
    Walk(batch, cancel, reached, limit);
    Flush(batch);
    return result;
  }

 private:
  // The secondaries waiting to be compared with one primary, in walk order.
  struct Batch {
    Batch(const SearchRecord& record, std::int32_t number, PrimaryResult& into,
          const PieceSink* pieces)
        : primary(record), p(number), result(into), sink(pieces) {}
    const SearchRecord& primary;
    std::int32_t p;
    PrimaryResult& result;
    const PieceSink* sink;
    std::size_t pieceBytes = 0;  // of the matches not yet handed on
    SecondaryBatch lanes;
    std::array<std::int32_t, kBatchLanes> secondary{};
    std::array<std::int64_t, kBatchLanes> pairIndex{};
  };

  void Walk(Batch& batch, const std::atomic<bool>& cancel, std::atomic<std::int32_t>* reached,
            std::int64_t limit) const {
    PrimaryResult& result = batch.result;
    const std::int32_t p = batch.p;
    auto visit = [&](std::int32_t j) {
      Compare(batch, j);
      if (result.stopped || result.comparisons >= limit) return false;
      if (result.comparisons % kWorkerStride == 0) {
        if (reached != nullptr) reached->store(j, std::memory_order_relaxed);
        return !cancel.load(std::memory_order_relaxed);
      }
      return true;
    };
    switch (selection_.pairing) {
      case Pairing::kAll:
        // Record 1 is every other primary's first secondary, read without the empty test.
        if (p != 1 && count_ >= 1 && !visit(1)) return;
        for (std::int32_t j = 2; j <= count_; ++j)
          if (j != p && !Record(j).empty && !visit(j)) return;
        break;
      case Pairing::kAgainstDatabase:
        for (std::int32_t j = 1; j <= count_; ++j)
          if (j != p && !Record(j).empty && !visit(j)) return;
        break;
      case Pairing::kAmongSelected:
        for (std::int32_t q : selection_.records) {
          if (q == p) continue;
          if (q < 1) {
            result.failed = true;
            return;
          }
          if (!Record(q).empty && !visit(q)) return;
        }
        break;
    }
  }

  // Whether a primary is compared at all: its record is used and its birth year within limits.
  bool Processed(std::int32_t p) const {
    const SearchRecord& primary = Record(p);
    return !primary.empty && PassesYearLimits(primary, criteria_);
  }

  // Records beyond the end of the file read as empty.
  const SearchRecord& Record(std::int32_t n) const {
    return n >= 1 && n <= count_ ? records_[static_cast<std::size_t>(n)] : RecordBeyondTheFile();
  }

  // Counts the comparison and, past the filters, queues the secondary for the batch walk.
  void Compare(Batch& batch, std::int32_t j) const {
    const std::int64_t pairIndex = batch.result.comparisons++;
    const Brief& brief = briefs_[static_cast<std::size_t>(j)];
    if (oppositeSexOnly_ && brief.sex == batch.primary.sexField) return;
    if (!brief.withinYears) return;
    const std::size_t lane = static_cast<std::size_t>(batch.lanes.count);
    batch.secondary[lane] = j;
    batch.pairIndex[lane] = pairIndex;
    batch.lanes.Add(points_[static_cast<std::size_t>(j)], switches_);
    if (batch.lanes.count == kBatchLanes) Flush(batch);
  }

  // Compares the queued secondaries and judges them in walk order.
  void Flush(Batch& batch) const {
    if (batch.lanes.count == 0) return;
    std::array<CommunicationIndexes, kBatchLanes> indexes;
    ComputeBatchIndexes(batch.lanes, points_[static_cast<std::size_t>(batch.p)], switches_,
                        indexes.data());
    for (std::size_t lane = 0; lane < static_cast<std::size_t>(batch.lanes.count); ++lane)
      Judge(batch, batch.secondary[lane], batch.pairIndex[lane], indexes[lane]);
    batch.lanes.Clear();
  }

  void Judge(Batch& batch, std::int32_t j, std::int64_t pairIndex,
             CommunicationIndexes indexes) const {
    const SearchRecord& primary = batch.primary;
    PrimaryResult& result = batch.result;
    // The cap changes only what is reported and tested; the ratio and the total keep the sum.
    if (indexes.harmoniousIndex > kHarmoniousCap) indexes.harmoniousIndex = kHarmoniousCap;
    const bool match = shell::RoundHalfEven(indexes.harmoniousIndex) >= criteria_.minHarmonious &&
                       indexes.totalIndex >= static_cast<float>(criteria_.minTotal) &&
                       indexes.compatibilityIndex >= criteria_.minCompatibility;
    if (!match) return;
    // The strongest aspects only matter for a match: its walk is made again, keeping them.
    const SearchRecord& secondary = Record(j);
    StrongestAspects strongest;
    ComputeIndexes(secondary.points, primary.points, switches_, &strongest);
    SearchMatch found;
    found.primary = batch.p;
    found.secondary = j;
    found.number = ++result.matchCount;
    found.pairIndex = pairIndex;
    found.indexes = indexes;
    found.strongest = strongest;
    found.entry = ReportEntryText(primary, secondary, found);
    found.echo = ScreenEchoText(primary, secondary, found);
    batch.pieceBytes += HeldBytes(found);
    result.matches.push_back(std::move(found));
    if (batch.sink != nullptr && !result.stopped && batch.pieceBytes >= kPieceBytes) {
      result.stopped = !(*batch.sink)(result.matches);
      result.matches.clear();
      batch.pieceBytes = 0;
    }
  }

  // What the filters read of a record.
  struct Brief {
    std::string sex;
    bool withinYears = false;
  };
  const std::vector<SearchRecord>& records_;
  std::vector<ComparisonChart> points_;
  std::vector<Brief> briefs_;
  std::int32_t count_;
  const SearchSelection& selection_;
  const CompatibilityCriteria& criteria_;
  const ComparisonSwitches& switches_;
  bool oppositeSexOnly_;
};

// Hands the results to the listener in primary order, with the keyboard checks at places where
// a pair-by-pair run makes them, so that a stopped search has reported exactly what that run
// would have: the first check before the first pair (ALL) or right after it (DB), then one after
// every match that waited for a key, and otherwise one every few milliseconds at the point the
// report has reached.
class Reporter {
 public:
  Reporter(SearchListener& listener, Pairing pairing)
      : listener_(listener), pairing_(pairing), keyboard_(pairing != Pairing::kAmongSelected) {}

  // The first keyboard check, made whether any match comes before it or not; in DB mode the
  // first pair is compared and reported here. False when the user stopped the search.
  bool Start(const PairLoops& loops, const std::vector<std::int32_t>& primaries) {
    if (!keyboard_) return true;
    const std::optional<SearchProgress> first = loops.FirstPair(primaries);
    if (!first) return true;  // nothing is compared: the keyboard is never looked at
    checking_ = true;
    if (pairing_ == Pairing::kAll) return !Check(*first);
    // Every primary before the first pair's has no comparisons, so the pair is the run's first.
    const std::atomic<bool> never{false};
    const PrimaryResult result = loops.Run(first->primary, never, nullptr, 1);
    for (const SearchMatch& match : result.matches) listener_.Match(match);
    reported_ = result.comparisons;
    return !Check(*first);
  }

  // Reports one primary's matches; false when the user stopped the search. A failed primary
  // throws the bad-record-number failure after its matches.
  bool Take(std::int32_t primary, const PrimaryResult& result) {
    return TakePiece(primary, result.matches) && Done(result);
  }

  // Reports a piece of the current primary's matches; false when the user stopped the search.
  bool TakePiece(std::int32_t primary, const std::vector<SearchMatch>& matches) {
    for (const SearchMatch& match : matches) {
      if (done_ + match.pairIndex < reported_) continue;  // reported by Start
      listener_.Match(match);
      if (!checking_) continue;
      if (listener_.WaitsAfterEachMatch()) {
        if (Check({primary, match.secondary})) return false;
      } else if (!Idle({primary, match.secondary})) {
        return false;
      }
    }
    return true;
  }

  // The current primary's loops are over: the comparisons counted, a failure thrown.
  bool Done(const PrimaryResult& result) {
    done_ += result.comparisons;
    if (result.failed) throw Failure{kBadRecordNumber, steps::kSearchRecordRead};
    return true;
  }

  // Between results: the keyboard now and then, once the first check has been made.
  bool Idle(const SearchProgress& progress) {
    if (!checking_) return true;
    if (Clock::now() - lastCheck_ < listener_.CheckInterval()) return true;
    return !Check(progress);
  }

 private:
  bool Check(const SearchProgress& progress) {
    lastCheck_ = Clock::now();
    return listener_.Stop(progress);
  }

  SearchListener& listener_;
  Pairing pairing_;
  bool keyboard_;
  bool checking_ = false;      // the first check has been made
  std::int64_t done_ = 0;      // comparisons of the primaries already reported
  std::int64_t reported_ = 0;  // comparisons from the start whose matches Start reported
  Clock::time_point lastCheck_{};
};

// The primaries spread over worker threads, their matches kept until the report reaches them.
// A worker hands its matches on in pieces while its primary runs; when the results held come to
// kMaxHeldBytes it waits, unless its primary is the one being reported and the report has taken
// what it handed on so far. So the memory held stays bounded however many matches there are.
class ParallelRun {
 public:
  ParallelRun(const PairLoops& loops, std::vector<std::int32_t> primaries, unsigned threads)
      : loops_(loops),
        primaries_(std::move(primaries)),
        results_(primaries_.size()),
        ready_(primaries_.size(), 0),
        reached_(new std::atomic<std::int32_t>[primaries_.size()]),
        ahead_(kPrimariesAheadPerThread * threads) {
    for (std::size_t k = 0; k < primaries_.size(); ++k) reached_[k].store(0);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }
  ~ParallelRun() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancel_.store(true);
    }
    space_.notify_all();
    for (auto& worker : workers_) worker.join();
  }
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  void Report(Reporter& reporter) {
    for (std::size_t k = 0; k < primaries_.size(); ++k) {
      for (bool last = false; !last;) {
        std::vector<SearchMatch> piece;
        PrimaryResult result;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          while (ready_[k] == 0 && results_[k].matches.empty()) {
            finished_.wait_for(lock, kPollInterval);
            if (ready_[k] != 0 || !results_[k].matches.empty()) break;
            lock.unlock();
            const bool go = reporter.Idle({primaries_[k], reached_[k].load()});
            lock.lock();
            if (!go) return;
          }
          // Everything the worker hands on comes before it marks the primary ready.
          last = ready_[k] != 0;
          piece = std::move(results_[k].matches);
          results_[k].matches.clear();
          held_ -= HeldBytes(piece);
          if (last) {
            result = std::move(results_[k]);
            reported_ = k + 1;
          }
        }
        space_.notify_all();
        if (!reporter.TakePiece(primaries_[k], piece)) return;
        if (last && !reporter.Done(result)) return;
      }
      if (!reporter.Idle({primaries_[k], 0})) return;
    }
  }

 private:
  void Work() {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        space_.wait(lock, [this] {
          // The next primary to report is always let through: nothing beyond it is held yet.
          return cancel_.load() || next_ >= primaries_.size() ||
                 (next_ < reported_ + ahead_ && (held_ < kMaxHeldBytes || next_ == reported_));
        });
        if (cancel_.load() || next_ >= primaries_.size()) return;
        k = next_++;
      }
      const PieceSink sink = [this, k](std::vector<SearchMatch>& piece) {
        std::unique_lock<std::mutex> lock(mutex_);
        HandOn(k, piece);
        finished_.notify_all();
        space_.wait(lock, [this, k] {
          return cancel_.load() || held_ < kMaxHeldBytes ||
                 (k == reported_ && results_[k].matches.empty());
        });
        return !cancel_.load();
      };
      PrimaryResult result = loops_.Run(primaries_[k], cancel_, &reached_[k],
                                        std::numeric_limits<std::int64_t>::max(), &sink);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        HandOn(k, result.matches);
        result.matches = std::move(results_[k].matches);
        results_[k] = std::move(result);
        ready_[k] = 1;
      }
      finished_.notify_all();
    }
  }

  // Adds a piece to primary k's matches waiting for the report (the lock held).
  void HandOn(std::size_t k, std::vector<SearchMatch>& piece) {
    held_ += HeldBytes(piece);
    std::vector<SearchMatch>& waiting = results_[k].matches;
    if (waiting.empty()) {
      waiting = std::move(piece);
    } else {
      std::move(piece.begin(), piece.end(), std::back_inserter(waiting));
    }
    piece.clear();
  }

  const PairLoops& loops_;
  std::vector<std::int32_t> primaries_;
  std::vector<PrimaryResult> results_;
  std::vector<char> ready_;
  std::unique_ptr<std::atomic<std::int32_t>[]> reached_;
  std::size_t ahead_;
  std::size_t held_ = 0;  // the matches handed on and not yet reported
  std::size_t next_ = 0;
  std::size_t reported_ = 0;  // the primaries wholly reported; the next is being reported
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable space_;
  std::condition_variable finished_;
  std::vector<std::thread> workers_;
};

std::string PrimaryNameLine(const SearchRecord& primary) {
  return primary.firstNameField + " " + primary.lastNameField + " " + primary.birthDateField;
}

std::string MatchLine(const SearchRecord& secondary, const SearchMatch& match) {
  return "MATCH " + shell::FormatUsing("_##_,", match.number) + "  " + secondary.firstName + " " +
         secondary.lastName + " " + secondary.dateText;
}

std::string StrongAspectLine(const ScoredAspect& aspect) {
  const chart::DegreesMinutes angle = chart::SplitAngle(aspect.separation);
  const chart::DegreesMinutes orb = chart::SplitAngle(aspect.orb);
  return ToNextZone(StrongAspectDescription(aspect) + "    " +
                    shell::FormatUsing("###", angle.degrees) + "d " +
                    shell::FormatUsing("##", angle.minutes) + "m   " +
                    shell::FormatUsing("#", orb.degrees) + "d " +
                    shell::FormatUsing("##", orb.minutes) + "m") +
         shell::FormatUsing("+####.#", aspect.score);
}

}  // namespace

std::int32_t BirthYearOfField(std::string_view field) {
  const std::size_t firstDot = field.find('.');
  const std::size_t dayStart = firstDot == std::string_view::npos ? 0 : firstDot + 1;
  const std::size_t secondDot = field.find('.', dayStart);
  const std::size_t yearStart = secondDot == std::string_view::npos ? 0 : secondDot + 1;
  return shell::RoundHalfEven(shell::LeadingNumber(field.substr(yearStart, 5)));
}

SearchRecord DecodeSearchRecord(const database::ChartRecord& record) {
  namespace fields = database::fields;
  SearchRecord decoded;
  decoded.empty = database::IsEmptyRecord(record);
  decoded.firstNameField = record.Text(fields::kFirstName);
  decoded.lastNameField = record.Text(fields::kLastName);
  decoded.sexField = record.Text(fields::kSex);
  decoded.birthDateField = record.Text(fields::kBirthDate);
  decoded.birthYear = BirthYearOfField(decoded.birthDateField);
  auto chart = std::make_unique<chart::ChartData>();
  chart->ChartSlot = 1;
  database::LoadBirthData(record, *chart);
  database::LoadPoints(record, *chart);
  decoded.firstName = chart->birth.FirstName;
  decoded.lastName = chart->birth.LastName;
  decoded.dateText = chart->birth.DateText;
  decoded.points = CurrentChart(*chart);
  return decoded;
}

bool PassesYearLimits(const SearchRecord& record, const CompatibilityCriteria& criteria) {
  const bool male = record.sexField == "M";
  const std::int32_t oldest = male ? criteria.maleOldestYear : criteria.femaleOldestYear;
  const std::int32_t youngest = male ? criteria.maleYoungestYear : criteria.femaleYoungestYear;
  if (oldest != 0 && record.birthYear < oldest) return false;
  if (youngest != 0 && record.birthYear > youngest) return false;
  return true;
}

std::string ReportEntryText(const SearchRecord& primary, const SearchRecord& secondary,
                            const SearchMatch& match) {
  const std::string crlf = "\r\n";
  const CommunicationIndexes& x = match.indexes;
  std::string text;
  if (match.number == 1) text += PrimaryNameLine(primary) + crlf;
  text += MatchLine(secondary, match) + crlf + crlf;
  text += ToNextZone("Communication Index (Harmonious):    ") +
          shell::FormatUsing("+#####", x.harmoniousIndex) + crlf;
  text += ToNextZone("Communication Index (Inharmonious):  ") +
          shell::FormatUsing("+#####", x.inharmoniousIndex) + crlf;
  text += ToNextZone("Compatibility Index (Har./Inhar.):   ") +
          shell::FormatUsing(" ##.##", x.compatibilityIndex) + crlf;
  text += ToNextZone("Total Communication Index:           ") +
          shell::FormatUsing(" #####", x.totalIndex) + crlf;
  text += crlf + "Three Strongest Aspects:" + crlf;
  text += shell::FormatUsing("_##_ ", match.number) + " ASPECTS #0       ANGLES    ORBS" +
          std::string(8, ' ') + "VALUES" + crlf;
  for (const ScoredAspect& aspect : match.strongest.slots) text += StrongAspectLine(aspect) + crlf;
  return text + crlf;
}

std::string ScreenEchoText(const SearchRecord& primary, const SearchRecord& secondary,
                           const SearchMatch& match) {
  const std::string crlf = "\r\n";
  const std::string first =
      match.number == 1 ? PrimaryNameLine(primary) + std::string(12, ' ') : "";
  return first + crlf + MatchLine(secondary, match) + std::string(16, ' ') + crlf + crlf;
}

void RunCompatibilitySearch(const std::vector<SearchRecord>& records,
                            const SearchSelection& selection, const CompatibilityCriteria& criteria,
                            const ComparisonSwitches& switches, SearchListener& listener,
                            int threads) {
  const PairLoops loops(records, selection, criteria, switches);
  std::vector<std::int32_t> primaries = loops.Primaries();
  Reporter reporter(listener, selection.pairing);
  if (!reporter.Start(loops, primaries)) return;
  // Without a count of its own the search takes every processor it may run on. Even a single
  // worker leaves this thread free to look at the keyboard while a long primary is compared.
  unsigned workers = threads > 0 ? static_cast<unsigned>(threads) : platform::UsableCpuCount();
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, primaries.size()));
  if (workers == 0 || threads == 1) {
    const std::atomic<bool> never{false};
    for (std::int32_t p : primaries) {
      const PieceSink sink = [&](std::vector<SearchMatch>& piece) {
        return reporter.TakePiece(p, piece);
      };
      const PrimaryResult result =
          loops.Run(p, never, nullptr, std::numeric_limits<std::int64_t>::max(), &sink);
      if (result.stopped || !reporter.Take(p, result)) return;
      if (!reporter.Idle({p, 0})) return;
    }
    return;
  }
  ParallelRun run(loops, std::move(primaries), workers);
  run.Report(reporter);
}

std::string SearchReportText(const std::vector<SearchRecord>& records,
                             const SearchSelection& selection,
                             const CompatibilityCriteria& criteria,
                             const ComparisonSwitches& switches, int threads,
                             const std::function<void(const SearchProgress&)>& progress) {
  struct Collect : SearchListener {
    explicit Collect(const std::function<void(const SearchProgress&)>& progress)
        : progress_(progress) {}
    std::string text;
    void Match(const SearchMatch& match) override { text += match.entry; }
    bool Stop(const SearchProgress& where) override {
      if (progress_) progress_(where);
      return false;
    }
    const std::function<void(const SearchProgress&)>& progress_;
  } collect(progress);
  RunCompatibilitySearch(records, selection, criteria, switches, collect, threads);
  return collect.text;
}

}  // namespace celestra::compare
