# The program's version, from the one file VERSION at the top of the tree.
# Everything that shows or stores it takes it from here: the version
# resource, the manifest, the About box, the Version the settings file is
# stamped with, and the name of the package (scripts/package.sh reads the
# same file).
#
# The form is one digit, a dot and two digits ("3.07"): the settings file
# keeps Version in a 4-byte read, and the resource's numbers are the three
# digits ("3.07" is 3,0,7,0).
#
# Sets PELLOW_VERSION ("3.07") and PELLOW_VERSION_QUAD ("3.0.7.0"); writes
# PellowVersion.h into PELLOW_GENERATED_DIR for the C++ code and the resource
# script alike.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../VERSION PELLOW_VERSION LIMIT_COUNT 1)
string(STRIP "${PELLOW_VERSION}" PELLOW_VERSION)
if(NOT PELLOW_VERSION MATCHES "^([0-9])\\.([0-9])([0-9])$")
  message(FATAL_ERROR "VERSION holds '${PELLOW_VERSION}'; it must be one digit, a dot and two digits, such as 3.07")
endif()
set(PELLOW_VERSION_MAJOR ${CMAKE_MATCH_1})
set(PELLOW_VERSION_MINOR ${CMAKE_MATCH_2})
set(PELLOW_VERSION_PATCH ${CMAKE_MATCH_3})
set(PELLOW_VERSION_QUAD "${PELLOW_VERSION_MAJOR}.${PELLOW_VERSION_MINOR}.${PELLOW_VERSION_PATCH}.0")
set(PELLOW_VERSION_COMMAS "${PELLOW_VERSION_MAJOR},${PELLOW_VERSION_MINOR},${PELLOW_VERSION_PATCH},0")
# A change of VERSION configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
