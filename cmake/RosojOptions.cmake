# Compiler settings every target of the project links: warnings, and the sanitizers chosen by
# ROSOJ_SANITIZER.
add_library(rosoj_options INTERFACE)
target_compile_options(rosoj_options INTERFACE -Wall -Wextra)

if(ROSOJ_SANITIZER STREQUAL "address")
    set(_rosoj_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ROSOJ_SANITIZER STREQUAL "thread")
    set(_rosoj_sanitize -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT ROSOJ_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ROSOJ_SANITIZER must be empty, address or thread, not '${ROSOJ_SANITIZER}'")
endif()
if(_rosoj_sanitize)
    target_compile_options(rosoj_options INTERFACE ${_rosoj_sanitize})
    target_link_options(rosoj_options INTERFACE ${_rosoj_sanitize})
endif()

if(EMSCRIPTEN)
    # Failures are exceptions that end in the page's error box; WebAssembly's own exception
    # handling costs nothing on the paths where nothing throws.
    target_compile_options(rosoj_options INTERFACE -fwasm-exceptions)
    target_link_options(rosoj_options INTERFACE -fwasm-exceptions)
endif()
