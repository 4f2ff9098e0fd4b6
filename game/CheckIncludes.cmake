# Fails when a file of the game code includes anything but the facade ("facade/..."), the generated
# headers ("content/..."), a header of the game's own groups ("<group>/<name>.h" under game/) or a
# standard header (<name>).
# Called with -DFILES="<file>|<file>..." -DSTAMP=<file to touch when all pass>.
string(REPLACE "|" ";" files "${FILES}")
set(bad "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"(facade|content)/[A-Za-z0-9_]+\\.h\"")
      continue()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+/[A-Za-z0-9_]+\\.h)\"")
      # The match is read only after the test above has set it.
      if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${CMAKE_MATCH_1})
        continue()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<[a-z_0-9]+>")
      continue()
    endif()
    list(APPEND bad "${file}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Game code includes only \"facade/...\", \"content/...\", its own groups' headers and standard headers:\n  ${text}")
endif()
file(TOUCH ${STAMP})
