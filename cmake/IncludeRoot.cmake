# SPDX-License-Identifier: GPL-3.0-or-later
# Each library offers its headers under a root of its own that holds only its folder, so that
# "sim/method/Trace.h" is found by whatever links the core, while an include of a part that the
# target does not link (the core including the batch runner, say) does not compile.
#
#   rosoj_include_root(<target> <PUBLIC|INTERFACE> <folder>)
#
# links <folder> (relative to the project root) into build/include/<target>/<folder> and adds
# build/include/<target> to the target's include path.
function(rosoj_include_root target scope folder)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()
