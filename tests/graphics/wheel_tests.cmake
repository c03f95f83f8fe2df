# The chart wheel tests, included from tests/graphics/CMakeLists.txt. libpng is linked directly
# because the golden pictures are read back with it.
find_package(PNG REQUIRED)
celestra_test(wheel_test SOURCES wheel_layout_test.cpp wheel_test.cpp
              LIBS celestra_graphics PNG::PNG)
