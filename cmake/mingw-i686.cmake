# Cross toolchain of the test programs: mingw-w64's POSIX-thread variant,
# whose runtime has std::mutex and std::thread (GoogleTest and the test
# support need them). Its thread library imports functions that only Windows
# Vista and later export, so the shipped programs are built apart with
# mingw-i686-product.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686-base.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
