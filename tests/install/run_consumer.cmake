file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Exactly the public headers are installed: none missing, nothing private.
string(REPLACE "," ";" expected "${HEADERS}")
list(SORT expected)
file(GLOB installed RELATIVE ${prefix}/${INCLUDE_DIR} ${prefix}/${INCLUDE_DIR}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "Installed headers differ from the public ones.\n"
        "installed: ${installed}\npublic:    ${expected}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DPACKAGE=${PACKAGE} -DEXPECTED_QT_MAJOR=${QT_MAJOR} -DHEADER_LIST=${HEADER_LIST}
    -DQUICKSTART_SOURCE=${QUICKSTART} "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
include(${CMAKE_CURRENT_LIST_DIR}/check_quickstart.cmake)
check_quickstart(${WORK_DIR}/build/quickstart ${WORK_DIR})
