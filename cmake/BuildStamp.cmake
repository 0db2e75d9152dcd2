# Writes the page's sw.js from web/sw.js with the build's stamp: a hash of the
# page's files, so that a new build is a new service worker and a new cache.
#   cmake -DTEMPLATE=web/sw.js -DOUTPUT=page/sw.js -DFILES="a;b;..." -P BuildStamp.cmake
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 stamp "${hashes}")
string(SUBSTRING ${stamp} 0 16 stamp)
file(READ ${TEMPLATE} text)
string(REPLACE "@VOSTREL_BUILD@" "${stamp}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
