# One warnings target that every project target links.
add_library(swoonix_warnings INTERFACE)
target_compile_options(swoonix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 at -O2 and above reports std::string concatenation inside libstdc++'s char_traits as
# overflowing (a known false positive of its value-range analysis; clang and -O0 see nothing).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(swoonix_warnings INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow -Wno-array-bounds -Wno-restrict>)
endif()
if(SWOONIX_WERROR)
  target_compile_options(swoonix_warnings INTERFACE -Werror)
endif()

add_library(swoonix_sanitize INTERFACE)
if(SWOONIX_SANITIZE)
  target_compile_options(swoonix_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(swoonix_sanitize INTERFACE -fsanitize=address,undefined)
endif()
