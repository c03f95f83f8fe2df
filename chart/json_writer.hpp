#pragma once
// A JSON document written straight into a string as it is made, member after member, in the
// form a tree's indented dump gives (two spaces a level, "key": value, empty containers as {}
// and []), without building the tree first.
#include <string>
#include <string_view>

#include "chart/chart_json.hpp"

namespace celestra::chart {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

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
  void String(std::string_view utf8);
  // Any value of a tree, at the writer's depth.
  void Value(const Json& value);

 private:
  void BeforeValue();
  void Indent();
  void Open(char bracket);
  void Close(char bracket);

  std::string& out_;
  // For each open container, innermost last: whether it has no member or item yet.
  std::string empty_;
  bool afterKey_ = false;
};

// A JSON string of UTF-8 text as the tree prints it: quotes, backslashes and control
// characters escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace celestra::chart
