# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page's service worker (sw.js) from sw.js.in: the list of the page's files and, as
# the version of its cache, a hash of their contents, so that a build that changes any of them
# is a new worker to the browser. Run as a script:
#   cmake -DTEMPLATE=sw.js.in -DOUTPUT=dir/sw.js -DDIR=dir "-DFILES=a;b" -P ServiceWorker.cmake
set(_hashes "")
set(_names "")
foreach(_file IN LISTS FILES)
    file(SHA256 "${DIR}/${_file}" _hash)
    string(APPEND _hashes "${_file} ${_hash}\n")
    list(APPEND _names "'${_file}'")
endforeach()
string(SHA256 _version "${_hashes}")
string(SUBSTRING "${_version}" 0 16 ROSOJ_PAGE_VERSION)
list(JOIN _names ", " ROSOJ_PAGE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
