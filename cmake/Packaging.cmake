# The Debian package: `cpack -G DEB` in a build tree makes one package of everything the tree
# installs (the editor and its desktop files, vomra-spr and its bash completion, the manual
# pages) under /usr. Its dependencies are the packages of the shared libraries the programs link,
# found by dpkg-shlibdeps.
set(VOMRA_PACKAGE_MAINTAINER "Vomra maintainers <maintainers@vomra.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vomra)
# The release that `vomra --version` names, 1.0 Beta2, sorting before 1.0 itself.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}~beta2")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for sets of small 8-bit sprites that share one palette")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vomra is a desktop editor for sets of up to 100 small 8-bit indexed-colour\n"
    "sprites that share one 256-colour palette. A set is shown as a sheet of every\n"
    "sprite beside a magnified pixel editor; sprites can be added, inserted,\n"
    "reordered, painted, block-copied, shifted, flipped, mirrored, resized and\n"
    "played as a sequence, and the set is kept in an SPR file that Vomra reads\n"
    "and writes byte for byte. The menus and dialogs are in Korean or English.\n"
    "\n"
    "vomra-spr, the command-line companion, prints what a set holds, exports it\n"
    "as indexed PNG images, builds a set from such images and converts its\n"
    "palette.")
set(CPACK_PACKAGE_CONTACT "${VOMRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Korean menus and dialogs need a font with Hangul; Qt's own choosers read Korean with Qt's
# translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-nanum, qt6-translations-l10n")

include(CPack)
