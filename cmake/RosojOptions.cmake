# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler settings every target of the project links: warnings, the distribution's hardening,
# and the sanitizers chosen by ROSOJ_SANITIZER.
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

# The hardening a Debian package is built with (dpkg-buildflags' defaults), set here so that a
# plain build has it too: stack protection, immediate binding behind a read-only relocation
# table, and the checked forms of the C library's buffer functions, which exist only with
# optimisation. Sanitizer builds leave fortification out: they check those buffers themselves,
# and the checked forms would take the calls out of their sight.
if(NOT EMSCRIPTEN)
    target_compile_options(rosoj_options INTERFACE -fstack-protector-strong -Wformat -Werror=format-security)
    target_link_options(rosoj_options INTERFACE LINKER:-z,relro,-z,now)
    if(NOT _rosoj_sanitize)
        target_compile_definitions(rosoj_options INTERFACE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
endif()

if(EMSCRIPTEN)
    # Failures are exceptions that end in the page's error box; WebAssembly's own exception
    # handling costs nothing on the paths where nothing throws.
    target_compile_options(rosoj_options INTERFACE -fwasm-exceptions)
    target_link_options(rosoj_options INTERFACE -fwasm-exceptions)
endif()
