# The build's commit for `velmor --version`, taken from git when the project is configured.
# Outside a git checkout (a source tarball) it reads "unbekannt".
set(VELMOR_COMMIT "unbekannt")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit RESULT_VARIABLE ergebnis
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(ergebnis EQUAL 0 AND commit)
        set(VELMOR_COMMIT ${commit})
        # A new commit or checkout moves HEAD's log: configure again so the text follows.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path logs/HEAD
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE kopflog OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(kopflog)
            cmake_path(ABSOLUTE_PATH kopflog BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
            if(EXISTS "${kopflog}")
                set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
                             CMAKE_CONFIGURE_DEPENDS "${kopflog}")
            endif()
        endif()
    endif()
endif()
# Only the program's entry includes it, so a new commit rebuilds one file, not every test.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VelmorCommit.h.in
               ${CMAKE_BINARY_DIR}/generiert/VelmorCommit.h @ONLY)
target_include_directories(velmor PRIVATE ${CMAKE_BINARY_DIR}/generiert)
message(STATUS "Velmor ${PROJECT_VERSION}, Commit ${VELMOR_COMMIT}")
