# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks it as a desktop would use it. Run by ctest as
#   cmake -D SOURCE_DIR=... -D BUILD_DIR=... -D PREFIX=... -D BINDIR=bin -D DATADIR=share
#         -D MANDIR=share/man -D DOCDIR=share/doc/rosoj -D VERSION=x.y.z
#         -D VALIDATE=/usr/bin/desktop-file-validate -D GZIP=/usr/bin/gzip -P InstallTest.cmake

cmake_minimum_required(VERSION 3.25)

function(fail message)
    message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    fail("cmake --install failed (${result}):\n${output}")
endif()

# Exactly these files, and nothing else: no library, header or test of the build.
set(icons "${DATADIR}/icons/hicolor")
set(expected
    "${BINDIR}/rosoj"
    "${BINDIR}/rosoj-lab"
    "${BINDIR}/rosoj-batch"
    "${DATADIR}/applications/rosoj.desktop"
    "${DATADIR}/applications/rosoj-lab.desktop"
    "${icons}/32x32/apps/rosoj.png"
    "${icons}/scalable/apps/rosoj.svg"
    "${DATADIR}/rosoj/scenarios/goback-window-equals-numbers.json"
    "${DATADIR}/rosoj/scenarios/selective-window-over-half.json"
    "${DATADIR}/rosoj/scenarios/wait-lost-receipt-one-number.json"
    "${DATADIR}/rosoj/scenarios/wait-lost-receipt-two-numbers.json"
    "${MANDIR}/man1/rosoj.1.gz"
    "${MANDIR}/man1/rosoj-lab.1.gz"
    "${MANDIR}/man1/rosoj-batch.1.gz"
    "${DOCDIR}/copyright"
    "${DOCDIR}/changelog.gz")
file(STRINGS "${BUILD_DIR}/install_manifest.txt" manifest)
set(installed)
foreach(path IN LISTS manifest)
    file(RELATIVE_PATH path "${PREFIX}" "${path}")
    list(APPEND installed "${path}")
endforeach()
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(JOIN "\n  " installed ${installed})
    string(JOIN "\n  " expected ${expected})
    fail("installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The text of a gzipped file, as man and a changelog reader see it.
function(read_gzipped path out)
    execute_process(COMMAND "${GZIP}" -dc "${PREFIX}/${path}" RESULT_VARIABLE result OUTPUT_VARIABLE text)
    if(NOT result EQUAL 0)
        fail("${path} is not gzipped (${result})")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Each program runs, finds its libraries without a run path of its own (which would make the
# loader look beside it first), and has its manual page.
foreach(program rosoj rosoj-lab rosoj-batch)
    execute_process(COMMAND test -x "${PREFIX}/${BINDIR}/${program}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        fail("${BINDIR}/${program} is not executable")
    endif()
    file(STRINGS "${PREFIX}/${BINDIR}/${program}" origin REGEX "[$]ORIGIN")
    if(origin)
        fail("${BINDIR}/${program} has a run path: ${origin}")
    endif()
    read_gzipped("${MANDIR}/man1/${program}.1.gz" page)
    string(TOUPPER "${program}" title)
    if(NOT page MATCHES "\n\\.TH ${title} \"1\" " OR NOT page MATCHES "\n\\.SH NAME\n${program} \\\\- ")
        fail("${MANDIR}/man1/${program}.1.gz is not the manual page of ${program}:\n${page}")
    endif()
endforeach()
read_gzipped("${MANDIR}/man1/rosoj-batch.1.gz" batch_page)

# The copyright file is the project's, machine-readable; the changelog's latest entry is this
# version's.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/packaging/copyright" "${PREFIX}/${DOCDIR}/copyright"
                RESULT_VARIABLE result)
file(STRINGS "${PREFIX}/${DOCDIR}/copyright" format LIMIT_COUNT 1)
if(NOT result EQUAL 0 OR NOT format STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    fail("${DOCDIR}/copyright is not packaging/copyright in the machine-readable format")
endif()
read_gzipped("${DOCDIR}/changelog.gz" changelog)
file(READ "${SOURCE_DIR}/packaging/changelog" source_changelog)
if(NOT changelog STREQUAL source_changelog OR NOT changelog MATCHES "^rosoj \\(${VERSION}\\) ")
    fail("${DOCDIR}/changelog.gz is not packaging/changelog with an entry for ${VERSION} first")
endif()

# The desktop's files are the project's own, the bitmap the very one the windows show.
foreach(pair "data/rosoj.desktop;${DATADIR}/applications/rosoj.desktop"
             "data/rosoj-lab.desktop;${DATADIR}/applications/rosoj-lab.desktop"
             "data/icons/rosoj.png;${icons}/32x32/apps/rosoj.png"
             "data/icons/rosoj.svg;${icons}/scalable/apps/rosoj.svg")
    list(GET pair 0 source)
    list(GET pair 1 copy)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/${source}" "${PREFIX}/${copy}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        fail("${copy} is not ${source}")
    endif()
endforeach()

# The bitmap is the window icon's size: the width and height of its PNG header.
file(READ "${PREFIX}/${icons}/32x32/apps/rosoj.png" size HEX OFFSET 16 LIMIT 8)
if(NOT size STREQUAL "0000002000000020")
    fail("the 32x32 icon's header gives the size ${size}")
endif()

# Each entry's keys, read the way a menu reads them; the validator has nothing to say of it: no
# error, no warning, not even a hint.
function(check_entry file name exec)
    set(entry "${PREFIX}/${DATADIR}/applications/${file}")
    file(STRINGS "${entry}" lines ENCODING UTF-8)
    list(GET lines 0 group)
    if(NOT group STREQUAL "[Desktop Entry]")
        fail("${file} starts with '${group}'")
    endif()
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z]+)=(.*)$")
            set("key_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    foreach(check "Type;Application" "Name;${name}" "Exec;${exec}" "Icon;rosoj" "Terminal;false")
        list(GET check 0 key)
        list(GET check 1 value)
        if(NOT key_${key} STREQUAL value)
            fail("${file}: ${key}=${key_${key}}, not ${value}")
        endif()
    endforeach()
    if(key_Comment STREQUAL "")
        fail("${file} has no Comment")
    endif()
    # One main category, so that a menu lists the program once, and an additional one within it.
    if(NOT key_Categories STREQUAL "Education;ComputerScience;")
        fail("${file}: Categories=${key_Categories}, not Education;ComputerScience;")
    endif()
    execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR output MATCHES "error:|warning:|hint:")
        fail("desktop-file-validate ${file} (${result}):\n${output}")
    endif()
endfunction()
check_entry(rosoj.desktop "РОС-ОЖ" rosoj)
check_entry(rosoj-lab.desktop "РОС-ОЖ: лаборатория" rosoj-lab)

# The installed lab tells the project's version without a display.
execute_process(COMMAND "${PREFIX}/${BINDIR}/rosoj-lab" --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT output STREQUAL VERSION)
    fail("rosoj-lab --version gave '${output}' (${result}), not '${VERSION}'")
endif()

# The installed runner works from its new place and tells the project's version.
execute_process(COMMAND "${PREFIX}/${BINDIR}/rosoj-batch" --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT output STREQUAL VERSION)
    fail("rosoj-batch --version gave '${output}' (${result}), not '${VERSION}'")
endif()

# Each command's help gives every option's default, unless it is required, and examples that
# run as they are written; the manual page tells every option.
set(examples "${PREFIX}-examples")
file(REMOVE_RECURSE "${examples}")
file(MAKE_DIRECTORY "${examples}")
foreach(command "" run sweep)
    # Through a file, which file(STRINGS) splits into lines that keep their semicolons.
    execute_process(COMMAND "${PREFIX}/${BINDIR}/rosoj-batch" ${command} --help
                    RESULT_VARIABLE result OUTPUT_FILE "${examples}/help.txt")
    if(NOT result EQUAL 0)
        fail("rosoj-batch ${command} --help failed (${result})")
    endif()
    file(STRINGS "${examples}/help.txt" help ENCODING UTF-8)
    set(ran 0)
    # An option's entry is its line and, where the option's name is too long for its column,
    # the lines of its description below it.
    set(entry "")
    foreach(line IN LISTS help ITEMS "")
        if(entry AND NOT line MATCHES "^      ")
            if(NOT entry MATCHES "^  (-h,)?--(help|version) " AND NOT entry MATCHES "REQUIRED|default")
                fail("rosoj-batch ${command} --help gives no default for:\n${entry}")
            endif()
            set(entry "")
        endif()
        if(line MATCHES "^  --")
            set(entry "${line}")
        elseif(entry)
            string(APPEND entry "\n${line}")
        endif()
        if(line MATCHES "^  --([a-z-]+)")
            string(REPLACE "-" "\\-" option "${CMAKE_MATCH_1}")
            string(FIND "${batch_page}" "\\fB\\-\\-${option}\\fR" at)
            if(at EQUAL -1)
                fail("the manual page of rosoj-batch does not tell ${command} --${CMAKE_MATCH_1}")
            endif()
        endif()
        if(line MATCHES "^  rosoj-batch (.*)$")
            # An example may name the data installed with the programs, here under the prefix.
            string(REPLACE "/usr/share/" "${PREFIX}/${DATADIR}/" example "${CMAKE_MATCH_1}")
            separate_arguments(arguments UNIX_COMMAND "${example}")
            execute_process(COMMAND "${PREFIX}/${BINDIR}/rosoj-batch" ${arguments} WORKING_DIRECTORY "${examples}"
                            RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
            if(NOT result EQUAL 0)
                fail("the example '${line}' of rosoj-batch ${command} --help failed (${result}):\n${error}")
            endif()
            math(EXPR ran "${ran} + 1")
        endif()
    endforeach()
    if(ran EQUAL 0)
        fail("rosoj-batch ${command} --help gives no example")
    endif()
endforeach()
