# Finds every package the build needs without stopping at the first one missing, then stops
# once with the whole list and the Debian package of each. The packages named here must be in
# tools/packages/*.txt, the lists that `make run`, `make test` and CI install from.

set(CELESTRA_MISSING_PACKAGES "")
set(CELESTRA_MISSING_WHAT "")

# celestra_need(FOUND LIST PACKAGE WHAT): when FOUND is false, PACKAGE (Debian name, kept in
# tools/packages/LIST.txt) is reported as missing, for WHAT.
function(celestra_need found list package what)
  file(STRINGS ${CMAKE_SOURCE_DIR}/tools/packages/${list}.txt listed REGEX "^[^#]")
  list(FIND listed ${package} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${package} is not in tools/packages/${list}.txt: add it there")
  endif()
  if(NOT ${found})
    list(APPEND CELESTRA_MISSING_PACKAGES ${package})
    list(APPEND CELESTRA_MISSING_WHAT "  ${package} (${what})")
    set(CELESTRA_MISSING_PACKAGES ${CELESTRA_MISSING_PACKAGES} PARENT_SCOPE)
    set(CELESTRA_MISSING_WHAT ${CELESTRA_MISSING_WHAT} PARENT_SCOPE)
  endif()
endfunction()

# celestra_need_program(NAME LIST PACKAGE): a program the tests run.
function(celestra_need_program name list package)
  find_program(CELESTRA_PROGRAM_${name} ${name})
  celestra_need(CELESTRA_PROGRAM_${name} ${list} ${package} "the program ${name}")
  set(CELESTRA_MISSING_PACKAGES ${CELESTRA_MISSING_PACKAGES} PARENT_SCOPE)
  set(CELESTRA_MISSING_WHAT ${CELESTRA_MISSING_WHAT} PARENT_SCOPE)
endfunction()

# celestra_need_python_module(MODULE LIST PACKAGE WHAT): a module the tests' Python scripts
# import (checked only where Python 3 itself was found).
function(celestra_need_python_module module list package what)
  if(Python3_FOUND)
    execute_process(COMMAND ${Python3_EXECUTABLE} -c "import ${module}"
                    RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(CELESTRA_PYTHON_${module}_FOUND TRUE)
    endif()
  endif()
  celestra_need(CELESTRA_PYTHON_${module}_FOUND ${list} ${package} "${what}")
  set(CELESTRA_MISSING_PACKAGES ${CELESTRA_MISSING_PACKAGES} PARENT_SCOPE)
  set(CELESTRA_MISSING_WHAT ${CELESTRA_MISSING_WHAT} PARENT_SCOPE)
endfunction()

# The program. Curses, libpng and zlib are linked from their static archives (which their
# Debian -dev packages ship) unless CELESTRA_STATIC_LIBRARIES is off: every command would
# otherwise pay for loading and relocating them at start-up, though most use none of them.
option(CELESTRA_STATIC_LIBRARIES "link curses, libpng, zlib and the C++ runtime statically" ON)
if(CELESTRA_STATIC_LIBRARIES)
  set(celestra_library_suffixes ${CMAKE_FIND_LIBRARY_SUFFIXES})
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
# A library found before in the other form (a build directory configured before the option
# changed) is looked for again.
foreach(found CURSES_CURSES_LIBRARY CURSES_NCURSES_LIBRARY CURSES_FORM_LIBRARY
        CURSES_EXTRA_LIBRARY PNG_LIBRARY_RELEASE ZLIB_LIBRARY_RELEASE)
  if(DEFINED CACHE{${found}})
    string(REGEX MATCH "\\.a$" archive "${${found}}")
    if((CELESTRA_STATIC_LIBRARIES AND NOT archive) OR (NOT CELESTRA_STATIC_LIBRARIES AND archive))
      unset(${found} CACHE)
    endif()
  endif()
endforeach()
set(CURSES_NEED_WIDE TRUE)
find_package(Curses QUIET)
celestra_need(CURSES_FOUND build libncurses-dev "ncurses with wide characters")
find_package(PNG QUIET)
celestra_need(PNG_FOUND build libpng-dev "libpng")
find_package(ZLIB QUIET)
celestra_need(ZLIB_FOUND build zlib1g-dev "zlib")
if(CELESTRA_STATIC_LIBRARIES)
  set(CMAKE_FIND_LIBRARY_SUFFIXES ${celestra_library_suffixes})
endif()
find_package(date CONFIG QUIET)
celestra_need(date_FOUND build libhowardhinnant-date-dev "Howard Hinnant's date/tz library")
find_package(nlohmann_json 3 QUIET)
celestra_need(nlohmann_json_FOUND build nlohmann-json3-dev "nlohmann-json")
find_package(CLI11 CONFIG QUIET)
celestra_need(CLI11_FOUND build libcli11-dev "CLI11, for the command line")
# The vector pictures: cairo's headers to build (the library is loaded when a picture is
# written), and the DejaVu Sans font their text is set in.
find_package(PkgConfig QUIET)
celestra_need(PKG_CONFIG_FOUND build pkg-config "pkg-config, to find cairo")
if(PKG_CONFIG_FOUND)
  pkg_check_modules(CAIRO QUIET cairo>=1.16)
endif()
celestra_need(CAIRO_FOUND build libcairo2-dev "cairo 1.16 or later, for SVG, PDF and PNG pictures")
find_file(CELESTRA_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
celestra_need(CELESTRA_DEJAVU_SANS build fonts-dejavu-core "DejaVu Sans, the pictures' font")
find_file(CELESTRA_ZONEINFO UTC PATHS /usr/share/zoneinfo NO_DEFAULT_PATH)
celestra_need(CELESTRA_ZONEINFO build tzdata "the tz database in /usr/share/zoneinfo")

# The tests and benchmarks.
if(CELESTRA_TESTS)
  find_package(GTest QUIET)
  celestra_need(GTest_FOUND test libgtest-dev "GoogleTest")
  if(TARGET GTest::gmock)
    set(CELESTRA_GMOCK_FOUND TRUE)
  endif()
  celestra_need(CELESTRA_GMOCK_FOUND test libgmock-dev "GoogleMock")
  if(CELESTRA_BENCH)
    find_package(benchmark QUIET)
    celestra_need(benchmark_FOUND test libbenchmark-dev "Google Benchmark")
  endif()
  find_package(Python3 COMPONENTS Interpreter QUIET)
  celestra_need(Python3_FOUND test python3 "Python 3, for the JSON checks")
  celestra_need_python_module(jsonschema test python3-jsonschema "Python's jsonschema")
  celestra_need_python_module(mpmath test python3-mpmath "Python's mpmath, for the fitted tables")
  celestra_need_program(tmux test tmux)
  celestra_need_program(parallel test parallel)
  celestra_need_program(Xvfb test xvfb)
  celestra_need_program(xterm test xterm)
  celestra_need_program(xdotool test xdotool)
  celestra_need_program(xwd test x11-apps)
  # The pictures are rendered by other programs than the one that wrote them.
  celestra_need_program(rsvg-convert test librsvg2-bin)
  celestra_need_program(pdftoppm test poppler-utils)
endif()

if(CELESTRA_MISSING_PACKAGES)
  list(JOIN CELESTRA_MISSING_WHAT "\n" what)
  list(JOIN CELESTRA_MISSING_PACKAGES " " packages)
  message(FATAL_ERROR "These are missing (Debian package, and what for):\n${what}\n"
                      "On Debian or Ubuntu, install them with\n"
                      "  sudo apt-get install -y ${packages}\n"
                      "(make run and make test install what they need themselves). To build "
                      "the program without the tests, configure with -DCELESTRA_TESTS=OFF.")
endif()
