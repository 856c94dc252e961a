# What the program needs beside it, how it is installed, and the Debian package.
#
# Layout after installation: the program and the simulator in lib/velmor together with the
# files the program expects beside its executable (examples, the instructions once they are
# built), links in bin, a desktop entry with an icon. Per-user files go to the user's data
# folder there, since lib/velmor is not writable (see common/core/TProgrammOrdner).

set(VELMOR_PROGRAMM_ZIEL lib/velmor)
set(VELMOR_BEDIENUNGSHINWEISE "Velmor Bedienungshinweise.pdf")
# The target that builds the instructions document beside the program, once there is one.
set(VELMOR_BEDIENUNGSHINWEISE_ZIEL bedienungshinweise CACHE STRING
    "Target that builds \"${VELMOR_BEDIENUNGSHINWEISE}\" beside the program")

# `scripts/run` builds only this: what it starts and the files those read. Part of ALL, so
# every build (and cpack, which installs from ALL) has the instructions beside the program.
add_custom_target(velmor-programm ALL)
add_dependencies(velmor-programm velmor velmor-xls velmor-sim velmor-bildschirmfoto)
function(velmor_programm_daten_verbinden)
    if(TARGET ${VELMOR_BEDIENUNGSHINWEISE_ZIEL})
        add_dependencies(velmor-programm ${VELMOR_BEDIENUNGSHINWEISE_ZIEL})
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL velmor_programm_daten_verbinden)

install(TARGETS velmor velmor-xls velmor-sim RUNTIME DESTINATION ${VELMOR_PROGRAMM_ZIEL})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${VELMOR_PROGRAMM_ZIEL}/examples
        FILES_MATCHING PATTERN "*.xlsx" PATTERN "*.xls" PATTERN "*.csv")
# Built by its own target when present; a build without it installs everything else.
install(FILES "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${VELMOR_BEDIENUNGSHINWEISE}"
        DESTINATION ${VELMOR_PROGRAMM_ZIEL} OPTIONAL)

# Relative links, so the package works under any root (dpkg -x included).
foreach(programm velmor velmor-sim)
    set(verweis ${CMAKE_BINARY_DIR}/verweise/${programm})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/verweise)
    file(CREATE_LINK ../${VELMOR_PROGRAMM_ZIEL}/${programm} ${verweis} SYMBOLIC)
    install(FILES ${verweis} DESTINATION bin)
endforeach()

set(paket ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${paket}/velmor.desktop DESTINATION share/applications)
install(FILES ${paket}/velmor.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${paket}/velmor-256.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME velmor.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VENDOR "Velmor")
set(CPACK_PACKAGE_CONTACT "Velmor-Entwicklung <velmor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Station zum Überwachen und Steuern einer Wärmepumpe über Modbus TCP")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmor liest die Register eines Geräts (Wärmepumpe oder jedes andere Modbus-TCP-Gerät)\n\
laut Steuerdatei alle 5 Sekunden, zeigt die Werte an, schreibt Sollwerte, zeichnet\n\
Messreihen auf und löst Aufträge und Alarme aus. Enthält den Gerätesimulator velmor-sim.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Libraries come from the executables (dpkg-shlibdeps); what Qt loads at run time does not
# show up there: the window system plugins, the SQLite driver of the journal and the font the
# program asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package test builds the package from this build into a temporary folder and unpacks it.
if(VELMOR_BUILD_TESTS)
    add_test(NAME paket_tst_debianpaket
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/tst_debianpaket.sh
                     ${CMAKE_BINARY_DIR} "${VELMOR_BEDIENUNGSHINWEISE}")
    set_tests_properties(paket_tst_debianpaket PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
                         ENVIRONMENT "LC_ALL=C.UTF-8")
endif()

# The window icon is the one of the desktop entry.
qt_add_resources(velmor velmor_symbol PREFIX / BASE ${paket} FILES ${paket}/velmor-256.png)
