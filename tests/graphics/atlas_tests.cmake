celestra_test(atlas_test SOURCES atlas_test.cpp LIBS celestra_graphics)
