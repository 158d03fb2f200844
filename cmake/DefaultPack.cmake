# The default pack: the generator writes synthetic classic files into the build
# tree, then the program's own extractor turns them into the loose tree
# assets/garnovel beside the executable (the tests' fixture), and the program's
# own --pack-dir zips that into assets/garnovel.tallowmark, which pack
# discovery finds.
if(NOT TARGET make_classic_files)
  return()
endif()

set(TALLOWMARK_CLASSIC_DIR ${CMAKE_BINARY_DIR}/classic)
set(TALLOWMARK_DEFAULT_PACK_DIR ${CMAKE_BINARY_DIR}/assets/garnovel)
set(TALLOWMARK_DEFAULT_PACK_FILE ${CMAKE_BINARY_DIR}/assets/garnovel.tallowmark)
set(TALLOWMARK_DEFAULT_PACK_STAMP ${CMAKE_BINARY_DIR}/default_pack.stamp)

# The extractor runs with a private user data folder so that a pack installed
# for the user building the program never leaks into the default pack.
add_custom_command(
  OUTPUT ${TALLOWMARK_DEFAULT_PACK_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLOWMARK_CLASSIC_DIR}
  COMMAND $<TARGET_FILE:make_classic_files> ${TALLOWMARK_CLASSIC_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TALLOWMARK_DEFAULT_PACK_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${TALLOWMARK_CLASSIC_DIR}
          ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${CMAKE_BINARY_DIR}/build-user-data
          $<TARGET_FILE:tallowmark> --extract --out-dir ${TALLOWMARK_DEFAULT_PACK_DIR}
  COMMAND $<TARGET_FILE:tallowmark> --pack-dir ${TALLOWMARK_DEFAULT_PACK_DIR} ${TALLOWMARK_DEFAULT_PACK_FILE}
  COMMAND ${CMAKE_COMMAND} -E touch ${TALLOWMARK_DEFAULT_PACK_STAMP}
  DEPENDS make_classic_files tallowmark
  COMMENT "Building the default pack in ${TALLOWMARK_DEFAULT_PACK_DIR}"
  VERBATIM)
add_custom_target(default_pack ALL DEPENDS ${TALLOWMARK_DEFAULT_PACK_STAMP})

# The test executable is declared later (tests/); hook it up once every
# directory has been read.
function(tallowmark_default_pack_for_tests)
  if(TARGET tallowmark_tests)
    add_dependencies(tallowmark_tests default_pack)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tallowmark_default_pack_for_tests)
