# Cross toolchain of the shipped programs: mingw-w64's win32-thread variant.
# Its runtime imports only what Windows NT 4.0 exports, so the programs start
# there; the product has no threads of its own that would need more.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686-base.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
