# What the browser edition builds with in place of cmake/dependencies.cmake. Emscripten brings
# its own C and C++ libraries; of the system's packages only header-only ones are used, through
# a folder of links to their headers alone (the system's include folder would bring glibc's
# headers along). The terminal, libpng, zlib and the tz database have no part in the page.
set(CELESTRA_WEB_INCLUDE ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${CELESTRA_WEB_INCLUDE})
foreach(dir nlohmann CLI cairo)
  find_path(CELESTRA_HEADERS_${dir} ${dir} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(NOT CELESTRA_HEADERS_${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: make web installs tools/packages/web.txt")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${CELESTRA_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()
# The subsystems' find_package calls find these package files, which name the headers alone.
foreach(package nlohmann_json CLI11)
  set(config ${CMAKE_BINARY_DIR}/packages/${package}Config.cmake)
  file(WRITE ${config} "if(NOT TARGET ${package}::${package})\n"
                       "  add_library(${package}::${package} INTERFACE IMPORTED GLOBAL)\n"
                       "  target_include_directories(${package}::${package} SYSTEM INTERFACE "
                       "${CELESTRA_WEB_INCLUDE})\n"
                       "endif()\n")
  file(WRITE ${CMAKE_BINARY_DIR}/packages/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION 3.11)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${CMAKE_BINARY_DIR}/packages)
endforeach()
set(CAIRO_INCLUDE_DIRS ${CELESTRA_WEB_INCLUDE}/cairo)
# The engine links glibc's vector maths library natively; emscripten's libm has no such part.
add_library(mvec INTERFACE)

# Threads (the program runs in a worker, the compatibility search beside it) and JavaScript
# exceptions everywhere; the libc++ gaps are filled by a header of the browser edition's own.
add_compile_options(-pthread -fexceptions -include ${CMAKE_SOURCE_DIR}/web/libcxx_gaps.hpp)
add_link_options(-pthread -fexceptions)
