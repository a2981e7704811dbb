# Cross build for 32-bit Windows with Debian's mingw-w64; the test programs run under Wine.
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KX_MINGW_PREFIX i686-w64-mingw32)

# The "-posix" compilers: GoogleTest needs std::mutex and std::condition_variable, which
# the default "-win32" thread model of Debian's mingw g++ does not provide.
set(CMAKE_C_COMPILER   ${KX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${KX_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs every test program (and the GoogleTest listing) as "wine <program>.exe";
# Debian's wine starts the loader that matches the program's bitness. WINEPREFIX and
# WINEDEBUG come from the environment (scripts/wine-env.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
