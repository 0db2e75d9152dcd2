# Writes the page's sw.js from web/sw.js with the build's stamp: a hash of the
# page's files, so that a new build is a new service worker and a new cache.
# It is given the names of the files to keep too (NAMES, relative to the page),
# and writes them as a JSON array to LIST for the tests.
#   cmake -DTEMPLATE=web/sw.js -DOUTPUT=page/sw.js -DFILES="a;b;..." -DNAMES="a;b;..."
#         -DLIST=page-files.json -P BuildStamp.cmake
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 stamp "${hashes}")
string(SUBSTRING ${stamp} 0 16 stamp)
file(READ ${TEMPLATE} text)
set(quoted "")
foreach(name IN LISTS NAMES)
  list(APPEND quoted "'${name}'")
endforeach()
list(JOIN quoted ", " names)
string(REPLACE "@VOSTREL_BUILD@" "${stamp}" text "${text}")
string(REPLACE "'@VOSTREL_FILES@'" "${names}" text "${text}")
string(REPLACE "'" "\"" json "[${names}]")
file(WRITE ${LIST} "${json}\n")
file(WRITE ${OUTPUT} "${text}")
