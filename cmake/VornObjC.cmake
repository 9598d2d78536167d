# Objective-C for the bridge and its platform layer, on Debian's GNU Objective-C runtime,
# GNUstep Base and libBlocksRuntime (scripts/ensure-deps.sh installs them). Included at the top
# level, where a language must be enabled. Without those packages VORN_HAVE_OBJC stays off and
# the bridge, its tests and vorn-objc are left out of the build.
#   vorn_objc_settings(TARGET)   Objective-C compile options and the libraries, in link order
#   vorn_objc_library(NAME DEPS ...)  the current directory's C++, Objective-C and assembly as a library
# Objective-C is compiled by the C compiler's family (gcc's is gobjc), unless chosen otherwise.
if(NOT CMAKE_OBJC_COMPILER AND NOT DEFINED ENV{OBJC})
  set(CMAKE_OBJC_COMPILER ${CMAKE_C_COMPILER})
endif()
include(CheckLanguage)
check_language(OBJC)
file(GLOB vorn_gcc_objc_dirs /usr/lib/gcc/x86_64-linux-gnu/*/include/objc)
list(SORT vorn_gcc_objc_dirs)
list(REVERSE vorn_gcc_objc_dirs)
find_path(VORN_GNUSTEP_INCLUDE Foundation/Foundation.h PATHS /usr/include/GNUstep /usr/local/include/GNUstep
  NO_DEFAULT_PATH)
find_library(VORN_GNUSTEP_BASE_LIB gnustep-base)
find_library(VORN_BLOCKS_RUNTIME_LIB BlocksRuntime)
find_library(VORN_OBJC_RUNTIME_LIB NAMES libobjc.so.4)
set(VORN_HAVE_OBJC OFF)
if(CMAKE_OBJC_COMPILER AND vorn_gcc_objc_dirs AND VORN_GNUSTEP_INCLUDE AND VORN_GNUSTEP_BASE_LIB
   AND VORN_BLOCKS_RUNTIME_LIB AND VORN_OBJC_RUNTIME_LIB)
  set(VORN_HAVE_OBJC ON)
  enable_language(OBJC)
  enable_language(ASM)
  # The runtime's headers live in the compiler's private include directory; clang must not see
  # the rest of that directory (g++'s own stddef.h and intrinsics), so only objc/ is linked in.
  list(GET vorn_gcc_objc_dirs 0 vorn_objc_dir)
  set(VORN_OBJC_HEADERS ${CMAKE_BINARY_DIR}/objc-headers)
  file(MAKE_DIRECTORY ${VORN_OBJC_HEADERS})
  file(CREATE_LINK ${vorn_objc_dir} ${VORN_OBJC_HEADERS}/objc SYMBOLIC)
else()
  message(STATUS "Objective-C bridge left out: gobjc, libgnustep-base-dev or libblocksruntime-dev missing")
endif()

function(vorn_objc_settings target)
  target_include_directories(${target} SYSTEM PUBLIC ${VORN_OBJC_HEADERS} ${VORN_GNUSTEP_INCLUDE})
  set(objc_flags -std=c11 -fobjc-exceptions -fexceptions -fconstant-string-class=NSConstantString -Wno-import)
  if(CMAKE_OBJC_COMPILER_ID STREQUAL "Clang")
    list(APPEND objc_flags -fobjc-runtime=gcc)
  endif()
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:OBJC>:${objc_flags}>")
  target_compile_definitions(${target} PUBLIC
    "$<$<COMPILE_LANGUAGE:OBJC>:GNUSTEP;GNUSTEP_BASE_LIBRARY=1;GNU_RUNTIME=1;_NATIVE_OBJC_EXCEPTIONS>")
  # The blocks runtime comes before GNUstep Base, whose own _Block_copy never calls a
  # descriptor's copy and dispose helpers.
  target_link_libraries(${target} PUBLIC ${VORN_BLOCKS_RUNTIME_LIB} ${VORN_GNUSTEP_BASE_LIB} ${VORN_OBJC_RUNTIME_LIB})
endfunction()

# The static library NAME of the current source directory's C++, Objective-C and assembly files,
# with the Objective-C settings, linking DEPS.
function(vorn_objc_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.m
    ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  list(SORT sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  vorn_objc_settings(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
