# SPDX-License-Identifier: GPL-3.0-or-later
# `make package`: a Debian package of the three programs, the desktop entry and the icons, for a lab
# that installs them on many machines. Its shared-library dependencies are read off the
# binaries (dpkg-shlibdeps); the font the windows are laid out in and Qt's Russian catalogue,
# which the lab loads for its file dialogs, are named by hand, since no binary links them. It is made to pass lintian as an archive's packages do: the documentation and
# manual pages come from packaging/, the programs are stripped as Debian strips them, and the one
# tag that cannot be mended is overridden there, with the reason.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rosoj)
set(CPACK_PACKAGE_VENDOR "РОС-ОЖ")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching simulator of stop-and-wait error control")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "РОС-ОЖ shows decision feedback with waiting on a noisy data link, for lab"
    "work on data transmission. Station A sends one block at a time and waits;"
    "Station B answers an intact block with a receipt and a corrupted one with a"
    "re-request, and Station A sends new data or the same block again."
    ""
    "The desktop program rosoj takes the data length, the number of blocks and"
    "the error parameter, and shows the exchange step by step in the two"
    "stations' tables or runs a full-speed experiment, ending with the delivered"
    "blocks and the re-requests."
    ""
    "The lab, rosoj-lab, sets stop-and-wait, go-back and selective repeat side"
    "by side on a line with a round trip: a time-sequence diagram of each block"
    "and its answer, the run's figures beside the theory's, and a chart of the"
    "throughput against the data length, in Russian or English."
    ""
    "rosoj-batch makes the same runs from the command line, and lab sweeps over"
    "lists of block lengths and error parameters that set each measurement"
    "beside the theory, as a table, CSV, JSON or a plot of the throughput.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/RemoveSections.cmake)
# One package of everything `make install` installs and the lintian overrides, which only the
# package has.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "РОС-ОЖ developers <rosoj@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
include(CPack)
