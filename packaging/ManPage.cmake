# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one program's manual page from its --help with help2man, gzipped as Debian wants it.
# A program with commands gets a section for each, cut from help2man's page of
# `<program> <command> --help`, so that the page tells every option without a copy of the help.
# Run at build time as
#   cmake -D HELP2MAN=... -D GZIP=... -D PROGRAM=<executable> -D INCLUDE=<program>.h2m
#         [-D COMMANDS=run,sweep] -D OUTPUT=<dir>/<program>.1.gz -P ManPage.cmake

cmake_minimum_required(VERSION 3.25)

# help2man reads and writes in the C locale unless told otherwise, which turns the help's
# Cyrillic into question marks.
function(help2man out)
    execute_process(COMMAND "${HELP2MAN}" --locale=C.UTF-8 --no-info ${ARGN} "${PROGRAM}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "help2man ${ARGN} ${PROGRAM} failed (${result}):\n${error}")
    endif()
    set(${out} "${page}" PARENT_SCOPE)
endfunction()

get_filename_component(name "${PROGRAM}" NAME)
file(READ "${INCLUDE}" include)
string(REPLACE "," ";" commands "${COMMANDS}")
foreach(command IN LISTS commands)
    help2man(page "--help-option=${command} --help")
    string(FIND "${page}" "\n.SH SYNOPSIS\n" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "help2man's page of ${name} ${command} has no synopsis")
    endif()
    string(SUBSTRING "${page}" ${start} -1 body)
    foreach(heading SYNOPSIS Synopsis DESCRIPTION Description OPTIONS Options EXAMPLES Examples)
        if(heading MATCHES "^[A-Z]+$")
            set(upper ${heading})
        else()
            string(REPLACE "\n.SH ${upper}\n" "\n.SS ${heading}\n" body "${body}")
        endif()
    endforeach()
    string(TOUPPER "${name} ${command}" section)
    string(APPEND include "\n[${section}]${body}")
endforeach()
set(combined "${OUTPUT}.h2m")
file(WRITE "${combined}" "${include}")
help2man(page "--include=${combined}")
file(REMOVE "${combined}")

# An example is a command line of its own, which a filled paragraph would run together: a line
# that starts with the program's name and then no "\-" (the name line's dash).
string(REPLACE "-" "\\\\-" escaped "${name}")
string(REGEX REPLACE "\n(${escaped} [^\\])" "\n.br\n\\1" page "${page}")

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND "${GZIP}" -9nf "${plain}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${plain} failed (${result})")
endif()
