# Runs the quick-start example of the README twice on a store of its own (a
# scratch home and configuration folder), as a newcomer would run it: the
# first run finds the default grid spacing and changes it, the second finds
# the change saved and changes it back.
#   include(check_quickstart.cmake); check_quickstart(EXECUTABLE WORK_DIR [ENV...])
function(check_quickstart executable work)
    set(home ${work}/quickstart-home)
    file(REMOVE_RECURSE ${home})
    file(MAKE_DIRECTORY ${home})
    set(env ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/.config
        XDG_DATA_HOME=${home}/.local/share XDG_CACHE_HOME=${home}/.cache
        XDG_RUNTIME_DIR=${home}/runtime QT_QPA_PLATFORM=offscreen ${ARGN})
    file(MAKE_DIRECTORY ${home}/runtime)
    foreach(pass "40;20" "20;40")
        list(GET pass 0 before)
        list(GET pass 1 after)
        execute_process(COMMAND ${env} ${executable} RESULT_VARIABLE rc OUTPUT_VARIABLE out
            ERROR_VARIABLE err TIMEOUT 120)
        set(expected "^grid spacing: ${before}\nchanged: grid spacing ${after}\n"
            "spell checkers loaded, English (found|missing)\n$")
        string(CONCAT expected ${expected})
        if(NOT rc EQUAL 0 OR NOT out MATCHES "${expected}")
            message(FATAL_ERROR "${executable} (exit ${rc}) printed:\n${out}\n${err}\n"
                "expected to match: ${expected}")
        endif()
    endforeach()
    set(store ${home}/.config/Corvanta/Corvanta-Folivane.conf)
    file(STRINGS ${store} dx REGEX "^settings\\\\general\\\\grid\\\\dx=")
    if(NOT dx STREQUAL "settings\\general\\grid\\dx=40")
        message(FATAL_ERROR "${store} holds '${dx}' after two runs, expected the spacing 40")
    endif()
    message(STATUS "quick start: ${executable} ran twice on ${store}")
endfunction()
