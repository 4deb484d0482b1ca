# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged package, after CPACK_STRIP_FILES stripped its programs: removes the
# sections that strip keeps although nothing reads them at run time, the compilers' version
# strings (.comment) and the old .note, as Debian's own packages have them removed.
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER programs INCLUDE REGEX "${CPACK_PACKAGING_INSTALL_PREFIX}/bin/[^/]+$")
if(NOT programs)
    message(FATAL_ERROR "no program staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND "${OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "objcopy could not remove the unneeded sections of ${program} (${result})")
    endif()
endforeach()
