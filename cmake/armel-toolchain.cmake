# Cross build for Debian's armel port: ARMv5TE, soft-float ABI, as on the device.
# The libraries come from the sysroot made by tools/armel-sysroot (by default
# build-armel-sysroot/ in the repository; -DVOSTREL_ARMEL_SYSROOT=DIR for another),
# and programs run under qemu-arm emulating an ARM926, a CPU without any FPU.
#
#   tools/armel-sysroot
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/armel-toolchain.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT VOSTREL_ARMEL_SYSROOT)
  get_filename_component(VOSTREL_ARMEL_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-armel-sysroot" ABSOLUTE)
endif()
set(VOSTREL_ARMEL_SYSROOT "${VOSTREL_ARMEL_SYSROOT}" CACHE PATH "armel sysroot made by tools/armel-sysroot")
# try_compile projects read this file again and must see the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VOSTREL_ARMEL_SYSROOT)
if(NOT EXISTS "${VOSTREL_ARMEL_SYSROOT}/.armel-sysroot-stamp")
  message(FATAL_ERROR "no armel sysroot in ${VOSTREL_ARMEL_SYSROOT}: run tools/armel-sysroot first")
endif()
set(_armel "${VOSTREL_ARMEL_SYSROOT}")

# The cross compiler keeps its own C library and libstdc++; the sysroot adds the
# game's libraries. It is no --sysroot, which would hide the compiler's own.
set(CMAKE_FIND_ROOT_PATH "${_armel}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Spelled out although they are arm-linux-gnueabi's defaults: the device has no FPU.
# The notes that GCC 7.1 changed how some arguments are passed concern objects
# built before it, and everything here is built by one compiler.
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft -Wno-psabi")

# The SDL libraries name their own dependencies, which the linker must find too.
set(_armel_link "-Wl,-rpath-link,${_armel}/lib/arm-linux-gnueabi")
string(APPEND _armel_link " -Wl,-rpath-link,${_armel}/usr/lib/arm-linux-gnueabi")
string(APPEND _armel_link " -Wl,-rpath-link,${_armel}/usr/lib/arm-linux-gnueabi/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_armel_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_armel_link}")

# qemu-arm finds the libraries through -L; a build RUNPATH into this machine's
# sysroot would only follow the programs onto the device.
set(CMAKE_SKIP_BUILD_RPATH ON)

# The host's pkg-config, reading only the sysroot's .pc files.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_armel}")
set(ENV{PKG_CONFIG_LIBDIR} "${_armel}/usr/lib/arm-linux-gnueabi/pkgconfig:${_armel}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# ctest runs the test programs through this; the sysroot stands in for / when
# qemu-arm looks for the dynamic loader and the shared libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${_armel}" -cpu arm926)
