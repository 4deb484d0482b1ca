# `make package`: a Debian package of both programs, the desktop entry and the icons, for a lab
# that installs them on many machines. Its shared-library dependencies are read off the
# binaries (dpkg-shlibdeps); the font the windows are laid out in is named by hand, since no
# binary links it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rosoj)
set(CPACK_PACKAGE_VENDOR "РОС-ОЖ")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching simulator of stop-and-wait error control (decision feedback with waiting)")
set(CPACK_PACKAGE_DESCRIPTION "Station A sends one block at a time over a noisy link and waits; Station B answers an intact block with a receipt and a corrupted one with a re-request. rosoj shows the exchange step by step or runs a full-speed experiment; rosoj-batch makes runs and lab sweeps from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "РОС-ОЖ developers <rosoj@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
include(CPack)
