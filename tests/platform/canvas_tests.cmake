# The graphics canvas tests, included from tests/platform/CMakeLists.txt. libpng is linked
# directly because the tests read back the PNG files the canvas writes.
find_package(PNG REQUIRED)
celestra_test(canvas_test SOURCES canvas_test.cpp LIBS celestra_platform PNG::PNG)
