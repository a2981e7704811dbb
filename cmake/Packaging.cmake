# Installation and the Debian package of the native tool: the kxwsdl binary and its
# manual page kxwsdl.1, which is generated from the README's section on the tool
# (scripts/readme_to_man.py) so it always says what the README says.
#
#   cmake --install build/release --prefix /usr/local     bin/kxwsdl, share/man/man1/kxwsdl.1
#   cpack --config build/release/CPackConfig.cmake        kxwsdl_VERSION_ARCH.deb
include(GNUInstallDirs)

# Installing or packaging builds nothing by itself: the Makefile builds the tool and its
# page first, and the tests need not be built for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

find_program(KX_PYTHON3_FOR_MAN NAMES python3)
set(KX_MAN_PAGE ${CMAKE_BINARY_DIR}/man/kxwsdl.1)
if(KX_PYTHON3_FOR_MAN)
  add_custom_command(
    OUTPUT ${KX_MAN_PAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${KX_PYTHON3_FOR_MAN} ${CMAKE_SOURCE_DIR}/scripts/readme_to_man.py
            ${CMAKE_SOURCE_DIR}/README.md ${KX_MAN_PAGE} --version ${PROJECT_VERSION}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/scripts/readme_to_man.py
    COMMENT "Writing the manual page kxwsdl.1 from README.md"
    VERBATIM)
  add_custom_target(kxwsdl-man ALL DEPENDS ${KX_MAN_PAGE})
  install(FILES ${KX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "python3 not found: the manual page kxwsdl.1 is not written")
endif()

install(TARGETS kxwsdl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Maintainer and homepage are settings, so a distributor sets their own.
set(KX_PACKAGE_MAINTAINER "kxwsdlclient authors <kxwsdlclient@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(KX_PACKAGE_HOMEPAGE "https://kxwsdlclient.example.org/"
    CACHE STRING "Homepage field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kxwsdl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the kxwsdlclient authors")
set(CPACK_PACKAGE_CONTACT ${KX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "WSDL 1.1 reader, inspector and proxy source generator")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME kxwsdl)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KX_PACKAGE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary above this text as the first line of the field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kxwsdl reads web-service descriptions written in WSDL 1.1, with the XML\n\
Schema types inside them, shows their services, ports, bindings and\n\
operations, and generates proxy class and structure sources from them.\n\
Documents are read from files or over HTTP and HTTPS.")
# The dependencies come from the binary's own imports when dpkg-shlibdeps is there; the
# C++ runtime is linked in, so they are the C library and OpenSSL.
find_program(KX_DPKG_SHLIBDEPS NAMES dpkg-shlibdeps)
if(KX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libssl3")
endif()
include(CPack)
