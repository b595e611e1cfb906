# One warnings target that every project target links.
add_library(swoonix_warnings INTERFACE)
target_compile_options(swoonix_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(SWOONIX_WERROR)
  target_compile_options(swoonix_warnings INTERFACE -Werror)
endif()

add_library(swoonix_sanitize INTERFACE)
if(SWOONIX_SANITIZE)
  target_compile_options(swoonix_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(swoonix_sanitize INTERFACE -fsanitize=address,undefined)
endif()
