# The spell-check dictionaries: their names, where the library looks for them,
# and copies of the system's for the tests.
#
# RIVUREVO_DICTIONARY_LOCALES is the one list of the locale texts that name
# each language type's pair, in type order 0 to 8; the library's table
# (KsDictionaryLocales_p.h) is generated from it, and tst_spellcheck checks it
# against CvLanguage::getLocale(). Type 8 (Japanese) has always been "ja".
set(RIVUREVO_DICTIONARY_LOCALES en_US de_DE fr_FR it_IT es_ES nl_NL pt_PT sv_SE ja)

# Looked in after the "i18n" folder beside the program: the installed data
# folder ("dict_<locale>.aff/.dic", like the folder beside the program) and the
# system's Hunspell folder ("<locale>.aff/.dic", as Debian's hunspell-*
# packages name them).
set(RIVUREVO_DATA_DICTIONARY_DIR ${CMAKE_INSTALL_FULL_DATADIR}/rivurevo211/i18n)
set(RIVUREVO_HUNSPELL_DIR /usr/share/hunspell CACHE PATH
    "Folder holding the system's Hunspell dictionaries (<locale>.aff and .dic)")

set(RIVUREVO_DICTIONARY_LOCALE_TABLE)
foreach(_rv_locale IN LISTS RIVUREVO_DICTIONARY_LOCALES)
    string(APPEND RIVUREVO_DICTIONARY_LOCALE_TABLE "\"${_rv_locale}\", ")
endforeach()

# Copies of the system's dictionaries for the tests, which put them into
# temporary folders of their own: a test reads nothing of the system. Nothing
# is copied beside the programs or installed; installed programs use the
# system's folder itself.
set(_rv_dictionaries_found OFF)
foreach(_rv_locale IN LISTS RIVUREVO_DICTIONARY_LOCALES)
    if(EXISTS ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale}.aff AND EXISTS ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale}.dic)
        set(_rv_dictionaries_found ON)
    endif()
endforeach()
option(RIVUREVO_DICTIONARIES
    "Copy the system's Hunspell dictionaries into the build for the spell-check tests"
    ${_rv_dictionaries_found})

set(RIVUREVO_TEST_DICTIONARY_DIR ${CMAKE_BINARY_DIR}/test-dictionaries)
set(_rv_copied_locales)
foreach(_rv_locale IN LISTS RIVUREVO_DICTIONARY_LOCALES)
    set(_rv_from ${RIVUREVO_HUNSPELL_DIR}/${_rv_locale})
    set(_rv_to ${RIVUREVO_TEST_DICTIONARY_DIR}/${_rv_locale})
    # Copies an earlier configuration left beside the programs would be loaded.
    file(REMOVE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/i18n/dict_${_rv_locale}.aff
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/i18n/dict_${_rv_locale}.dic)
    if(RIVUREVO_DICTIONARIES AND EXISTS ${_rv_from}.aff AND EXISTS ${_rv_from}.dic)
        # configure_file copies the content behind Debian's symlinks (fr_FR ->
        # fr) and reruns CMake when a system dictionary changes.
        configure_file(${_rv_from}.aff ${_rv_to}.aff COPYONLY)
        configure_file(${_rv_from}.dic ${_rv_to}.dic COPYONLY)
        list(APPEND _rv_copied_locales ${_rv_locale})
    else()
        file(REMOVE ${_rv_to}.aff ${_rv_to}.dic)
    endif()
endforeach()
if(RIVUREVO_DICTIONARIES)
    list(JOIN _rv_copied_locales " " _rv_copied_locales)
    message(STATUS "Hunspell dictionaries copied for the tests: ${_rv_copied_locales}")
endif()
