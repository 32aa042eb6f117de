# Fails when a file of the engine, the platform interfaces, the stand-ins or the app includes Qt.
file(GLOB_RECURSE files
  ${ROOT}/src/platform/* ${ROOT}/src/engine/* ${ROOT}/src/standins/* ${ROOT}/src/config/* ${ROOT}/src/core/*
  ${ROOT}/src/catalogue/* ${ROOT}/src/addons/* ${ROOT}/src/skins/* ${ROOT}/src/ads/* ${ROOT}/src/engagement/*)
set(bad)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "toolkit headers included outside src/host:\n${bad}")
endif()
message(STATUS "no toolkit header outside src/host (${CMAKE_ARGC} checked)")
