# The Debian package: `cpack -G DEB` in a build folder makes
# vimbrola_<version>_<arch>.deb from the install() rules of the project
# (both programs, desktop entry, icon, udev rule) and the documents below.
# Build it from an optimised build (the test and run commands' build/, type
# RelWithDebInfo: its programs are stripped as they go into the package);
# scripts/check-package.sh builds and checks it.

set(VIMBROLA_PACKAGE_MAINTAINER "Vimbrola developers <vimbrola@example.com>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

# What Debian asks of every package beside the programs: the copyright file,
# the changelog and a manual page for each program, compressed without a
# time stamp so the package is the same on every build. The manual pages
# carry the project version (@PROJECT_VERSION@ in their header).
set(vimbrola_docdir ${CMAKE_INSTALL_DATADIR}/doc/vimbrola)
set(vimbrola_packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/vimbrola.1 ${vimbrola_packaging}/vimbrola.1 @ONLY)
configure_file(packaging/vimbrola-cli.1 ${vimbrola_packaging}/vimbrola-cli.1 @ONLY)
configure_file(packaging/changelog ${vimbrola_packaging}/changelog COPYONLY)
set(vimbrola_gzipped)
foreach(name changelog vimbrola.1 vimbrola-cli.1)
    set(gz ${vimbrola_packaging}/${name}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND gzip -9nc ${vimbrola_packaging}/${name} > ${gz}
        DEPENDS ${vimbrola_packaging}/${name}
        VERBATIM)
    list(APPEND vimbrola_gzipped ${gz})
endforeach()
add_custom_target(vimbrola_package_docs ALL DEPENDS ${vimbrola_gzipped})
install(FILES packaging/copyright ${vimbrola_packaging}/changelog.gz DESTINATION ${vimbrola_docdir})
install(FILES ${vimbrola_packaging}/vimbrola.1.gz ${vimbrola_packaging}/vimbrola-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME vimbrola)
set(CPACK_PACKAGE_VENDOR "Vimbrola")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${VIMBROLA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workstation for Vimbrola in-taxi camera units")
# The summary is the synopsis line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vimbrola works with ZK4500s and QV3 in-taxi camera units over USB, whether
they run their firmware or wait in their boot loader. It downloads the
pictures stored in a unit, shows them with their data, saves, copies and
prints them with SHA-256 records for evidence; reads the unit's identities
and clock; shows the live camera picture; edits, sends and stores the
trigger configuration; updates the firmware; and runs factory tests.

The package holds the desktop program vimbrola, the command-line companion
vimbrola-cli for scripts, and a udev rule that gives a plugged-in unit to
the group plugdev and to the user at the seat.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VIMBROLA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# udev reloads its rules after install and removal (scripts guarded for
# chroots and systems without udev).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Directories the package creates get Debian's usual modes whatever the
# builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Stripped as Debian's own packages are: beside the symbols, the compiler's
# .comment and the .note sections go too. CPack strips installed programs
# with plain strip; this runs after it, on the programs only.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program vimbrola vimbrola-cli)
            execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
                            \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}
                            RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                message(FATAL_ERROR \"strip failed on \${program}\")
            endif()
        endforeach()
    endif()")

set(CPACK_GENERATOR DEB)
include(CPack)
