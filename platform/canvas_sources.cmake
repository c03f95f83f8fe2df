# Sources and libraries of the graphics canvas, added to celestra_platform by
# platform/CMakeLists.txt.
# The browser edition draws the page on the browser's canvas and writes no PNG files.
if(EMSCRIPTEN)
  set(CELESTRA_CANVAS_SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/canvas.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
      ${CMAKE_SOURCE_DIR}/web/no_png_writer.cpp)
  set(CELESTRA_CANVAS_LIBS "")
  return()
endif()
find_package(PNG REQUIRED)
set(CELESTRA_CANVAS_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/canvas.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/png_writer.cpp)
set(CELESTRA_CANVAS_LIBS PNG::PNG)
