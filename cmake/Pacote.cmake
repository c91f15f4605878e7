# The Debian package (scripts/package.sh runs cpack): the files of the
# install rules under /usr, dependencies computed from the binaries by
# dpkg-shlibdeps plus what the program loads at run time: the Qt SQL drivers
# of the embedded and the server database, and Qt's own translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmora)
set(CPACK_PACKAGE_VENDOR Tarvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Análise de pontos de função de aplicativos e projetos")
set(CPACK_PACKAGE_DESCRIPTION "Bancada de análise de pontos de função: aplicativos, projetos de desenvolvimento e de melhoria, funções de dados e de transação, características gerais do sistema e contagens detalhada, estimada e indicativa, num banco de dados local ou num servidor Firebird.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe Zelmora (Tarvex)")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-ibase, qt6-translations-l10n")
# The package builds only what the install rules name (scripts/package.sh
# builds those targets), not the tests and benchmarks of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
