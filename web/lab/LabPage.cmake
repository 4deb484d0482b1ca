# SPDX-License-Identifier: GPL-3.0-or-later
# The lab's page (lab.html): the lab's core built to WebAssembly with its bindings, a module of
# its own for the page's main thread and for its Web Worker, so that the simulator's page loads
# no more than it did; its static files; and its data made from the tree at build time: the
# English of the catalogue from its .ts file, and the theory's Markdown as HTML. Included by the
# page's CMakeLists.txt, in its scope, so that the service worker's rule can depend on these files.
set(_lab_dir "${CMAKE_CURRENT_LIST_DIR}")
add_executable(rosoj_lab_web
    ${_lab_dir}/LabBinding.cpp
    ${_lab_dir}/LabMessages.cpp ${_lab_dir}/LabMessages.h
    ${_lab_dir}/LabPage.cpp ${_lab_dir}/LabPage.h
    ${_lab_dir}/LabWorkerBinding.cpp
)
target_link_libraries(rosoj_lab_web PRIVATE rosoj_lab_core rosoj_web_crew rosoj_page_calls rosoj_options)
target_link_options(rosoj_lab_web PRIVATE
    -lembind
    -sMODULARIZE=1 -sEXPORT_NAME=createRosoj
    -sENVIRONMENT=web,worker
    -sALLOW_MEMORY_GROWTH=1
    -sFILESYSTEM=0
)
set_target_properties(rosoj_lab_web PROPERTIES
    OUTPUT_NAME rosoj-lab
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${ROSOJ_WEB_DIR}"
)

# Debian's own Python, which has Debian's python3-markdown.
find_program(ROSOJ_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(_data "${_lab_dir}/pagedata.py")
set(_lab_outputs)
macro(rosoj_lab_data kind source output)
    add_custom_command(OUTPUT "${ROSOJ_WEB_DIR}/${output}"
        COMMAND ${ROSOJ_PYTHON3} "${_data}" ${kind} "${source}" "${ROSOJ_WEB_DIR}/${output}"
        DEPENDS "${_data}" "${source}"
        VERBATIM)
    list(APPEND _lab_outputs "${ROSOJ_WEB_DIR}/${output}")
endmacro()
rosoj_lab_data(catalogue "${PROJECT_SOURCE_DIR}/lab/translations/rosoj-lab_en.ts" lab-en.json)
rosoj_lab_data(theory "${PROJECT_SOURCE_DIR}/docs/theory.md" theory.ru.html)
rosoj_lab_data(theory "${PROJECT_SOURCE_DIR}/docs/theory.en.md" theory.en.html)

set(_lab_files lab-en.json theory.ru.html theory.en.html)
foreach(_file IN ITEMS lab.html lab.css lab.js lab-diagram.js lab-stations.js lab-chart.js lab-worker.js)
    add_custom_command(OUTPUT "${ROSOJ_WEB_DIR}/${_file}"
        COMMAND ${CMAKE_COMMAND} -E copy "${_lab_dir}/${_file}" "${ROSOJ_WEB_DIR}/${_file}"
        DEPENDS "${_lab_dir}/${_file}")
    list(APPEND _lab_files "${_file}")
    list(APPEND _lab_outputs "${ROSOJ_WEB_DIR}/${_file}")
endforeach()

# For the service worker, which keeps these with the simulator's page.
set(ROSOJ_LAB_FILES ${_lab_files} rosoj-lab.js rosoj-lab.wasm)
set(ROSOJ_LAB_OUTPUTS ${_lab_outputs})
