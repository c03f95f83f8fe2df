#include "app/json_failure.hpp"

#include <streambuf>

#include "chart/chart_json.hpp"
#include "platform/standard_streams.hpp"
#include "shell/argument_parser.hpp"

namespace celestra::app {

// The most bytes of messages the object keeps (the first ones: the later ones of a long list
// of bad rows say the same again).
constexpr std::size_t kKeptMessages = 64 * 1024;

// Passes everything on to the stream buffer it replaces and keeps a copy.
class JsonFailureReport::Recorder : public std::streambuf {
 public:
  explicit Recorder(std::ostream& stream) : stream_(stream), target_(stream.rdbuf(this)) {}
  ~Recorder() override { stream_.rdbuf(target_); }
  const std::string& Kept() const { return kept_; }
  bool Cut() const { return cut_; }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char ch = static_cast<char>(c);
    Keep(&ch, 1);
    return target_->sputc(ch);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Keep(text, static_cast<std::size_t>(count));
    return target_->sputn(text, count);
  }
  int sync() override { return target_->pubsync(); }

 private:
  void Keep(const char* text, std::size_t count) {
    const std::size_t room = kKeptMessages - kept_.size();
    kept_.append(text, count < room ? count : room);
    cut_ = cut_ || count > room;
  }
  std::ostream& stream_;
  std::streambuf* target_;
  std::string kept_;
  bool cut_ = false;
};

JsonFailureReport::JsonFailureReport(const std::vector<std::string>& args) {
  if (!shell::AsksForJson(args)) return;
  wanted_ = true;
  // The copy starts with the stream: a run that writes no message never sets it up.
  platform::WhenStandardErrorOpens(
      [this](std::ostream& stream) { recorder_ = std::make_unique<Recorder>(stream); });
}

JsonFailureReport::~JsonFailureReport() = default;

std::string JsonFailureReport::ObjectLine(const std::string& messages, int status) {
  // The messages without the progress lines a terminal shows (redrawn after a carriage return)
  // and without the last line end.
  std::string text;
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    const std::string line = messages.substr(start, end - start);
    if (line.find('\r') == std::string::npos && !line.empty())
      text += (text.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  if (text.empty()) text = "exit status " + std::to_string(status);
  const chart::Json object{{"error", text}, {"status", status}};
  return object.dump(-1, ' ', false, chart::Json::error_handler_t::replace) + "\n";
}

int JsonFailureReport::Finish(int status) {
  if (!wanted_) return status;
  platform::WhenStandardErrorOpens(nullptr);
  const std::string kept = !recorder_ ? "" : recorder_->Kept() + (recorder_->Cut() ? "\n..." : "");
  recorder_.reset();
  if (status != 0) platform::StandardError() << ObjectLine(kept, status) << std::flush;
  return status;
}

}  // namespace celestra::app
