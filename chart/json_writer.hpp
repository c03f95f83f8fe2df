#pragma once
// A JSON document written straight into text as it is made, member after member, in the form
// a tree's indented dump gives (two spaces a level, "key": value, empty containers as {} and
// []), without building the tree first.
#include <cstddef>
#include <string>
#include <string_view>

#include "chart/chart_json.hpp"

namespace celestra::chart {

class JsonWriter {
 public:
  JsonWriter();

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the open object.
  void Key(std::string_view name);
  // A value: a member's after Key, or the next item of the open array. Strings are UTF-8.
  void Null();
  void Bool(bool value);
  void Integer(long long value);
  void Number(double value);  // null when not finite, as the tree prints it
  void Number(float value);   // as JsonNumber(float) makes it
  void String(std::string_view utf8);
  void ProgramText(std::string_view cp437);  // as JsonText makes it
  // Any value of a tree, at the writer's depth.
  void Value(const Json& value);

  // The text written so far; the writer is empty afterwards.
  std::string Take();

 private:
  // Room for `count` more bytes: where they go. Done() sets where they ended.
  char* Room(std::size_t count);
  void Done(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }
  void BeforeValue();
  void Indent();
  void Open(char bracket);
  void Close(char bracket);
  void Quoted(std::string_view utf8);

  std::string text_;
  std::size_t used_ = 0;
  // For each open container, innermost last: whether it has no member or item yet.
  std::string empty_;
  bool afterKey_ = false;
};

// A JSON string of UTF-8 text as the tree prints it: quotes, backslashes and control
// characters escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace celestra::chart
