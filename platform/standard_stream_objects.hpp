#pragma once
// The eight standard stream objects declared as <iostream> declares them, but without the
// static object by which every file including <iostream> has the streams, and the locale they
// need, set up as the program starts (libstdc++ before version 13): the program sets them up
// when it first writes through them (platform/standard_streams.hpp). Included before any
// header that includes <iostream>; other libraries get <iostream> itself.
#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
// <iostream>'s own include guard, so that the header is taken as included.
#define _GLIBCXX_IOSTREAM 1  // NOLINT(bugprone-reserved-identifier)
namespace std _GLIBCXX_VISIBILITY(default) {
  extern istream cin;
  extern ostream cout;
  extern ostream cerr;
  extern ostream clog;
  extern wistream wcin;
  extern wostream wcout;
  extern wostream wcerr;
  extern wostream wclog;
}  // namespace )
#else
#include <iostream>
#endif
