# Copies one of the page's files into the page; a script loses its lines that
# are only comments, since players download the code and not its notes (the
# page must stay within its budget, web/tests/build.test.mjs).
#   cmake -DINPUT=web/page.js -DOUTPUT=page/page.js -P PageFile.cmake
if(INPUT MATCHES "\\.js$")
  file(READ ${INPUT} text)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  file(WRITE ${OUTPUT} "${text}")
else()
  configure_file(${INPUT} ${OUTPUT} COPYONLY)
endif()
