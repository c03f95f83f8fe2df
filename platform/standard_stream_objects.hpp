#pragma once
// The eight standard stream objects declared as <iostream> declares them, but without the
// static object by which every file including <iostream> has the streams, and the locale they
// need, set up as the program starts (libstdc++ before version 13): the program sets them up
// when it first writes through them (platform/standard_streams.hpp). Included before any
// header that includes <iostream>; other libraries get <iostream> itself.
#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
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
