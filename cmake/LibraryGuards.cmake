# Where the outside libraries may be used: SDL2 and the stb headers in the
# platform layer, libzip in the pack layer, FFmpeg in the MP4 module. Each is a
# private usage requirement of its own target, but their headers also sit on
# the compiler's own search path, where any file would find them. So every
# other target gets, searched first, a folder of headers with the same names
# that stop the compile with a line saying where the library belongs.
#
# tallowmark_guard_libraries(<target> [ALLOW <library>...]) guards <target>
# against every library but the ones allowed: SDL2, STB, LIBZIP, FFMPEG.

set(TALLOWMARK_GUARD_DIR ${CMAKE_BINARY_DIR}/library-guards)

# Writes a guard header for each header of <root> matching <globs>, under
# guard/<library>/<prefix> for every prefix given ("." for none).
function(_tallowmark_guard_headers library owner root prefixes)
  if(NOT root)
    message(FATAL_ERROR "The headers of ${library} were not found")
  endif()
  file(GLOB_RECURSE headers RELATIVE ${root} ${ARGN})
  foreach(header ${headers})
    foreach(prefix ${prefixes})
      if(prefix STREQUAL ".")
        set(name ${header})
      else()
        set(name ${prefix}/${header})
      endif()
      file(CONFIGURE OUTPUT ${TALLOWMARK_GUARD_DIR}/${library}/${name}
           CONTENT "#error \"<${name}> belongs to ${owner} alone\"\n" @ONLY)
    endforeach()
  endforeach()
endfunction()

find_path(TALLOWMARK_SDL2_HEADERS SDL.h HINTS ${SDL2_INCLUDE_DIRS} PATH_SUFFIXES SDL2 NO_CACHE)
_tallowmark_guard_headers(SDL2 "the platform layer (src/platform/)" "${TALLOWMARK_SDL2_HEADERS}"
                          ".;SDL2" ${TALLOWMARK_SDL2_HEADERS}/*.h)

find_path(TALLOWMARK_STB_HEADERS stb_image.h PATHS /usr/include/stb /usr/local/include/stb NO_CACHE)
_tallowmark_guard_headers(STB "the platform layer (src/platform/)" "${TALLOWMARK_STB_HEADERS}"
                          ".;stb" ${TALLOWMARK_STB_HEADERS}/*.h)

find_path(TALLOWMARK_LIBZIP_HEADERS zip.h HINTS ${LIBZIP_INCLUDE_DIRS} NO_CACHE)
_tallowmark_guard_headers(LIBZIP "the pack layer (src/pack/)" "${TALLOWMARK_LIBZIP_HEADERS}"
                          "." ${TALLOWMARK_LIBZIP_HEADERS}/zip.h ${TALLOWMARK_LIBZIP_HEADERS}/zipconf*.h)
find_file(TALLOWMARK_LIBZIP_CONF zipconf.h HINTS ${LIBZIP_INCLUDE_DIRS} NO_CACHE)
if(TALLOWMARK_LIBZIP_CONF)
  get_filename_component(conf_dir ${TALLOWMARK_LIBZIP_CONF} DIRECTORY)
  _tallowmark_guard_headers(LIBZIP "the pack layer (src/pack/)" "${conf_dir}" "." ${TALLOWMARK_LIBZIP_CONF})
endif()

find_path(TALLOWMARK_FFMPEG_HEADERS libavcodec/avcodec.h HINTS ${FFMPEG_INCLUDE_DIRS} NO_CACHE)
_tallowmark_guard_headers(FFMPEG "the MP4 module (src/recorder/mp4_assembly.cpp)" "${TALLOWMARK_FFMPEG_HEADERS}"
                          "." ${TALLOWMARK_FFMPEG_HEADERS}/libav*/*.h ${TALLOWMARK_FFMPEG_HEADERS}/libsw*/*.h
                          ${TALLOWMARK_FFMPEG_HEADERS}/libpostproc/*.h)

function(tallowmark_guard_libraries target)
  cmake_parse_arguments(PARSE_ARGV 1 guard "" "" "ALLOW")
  foreach(library SDL2 STB LIBZIP FFMPEG)
    if(NOT library IN_LIST guard_ALLOW)
      target_include_directories(${target} BEFORE PRIVATE ${TALLOWMARK_GUARD_DIR}/${library})
    endif()
  endforeach()
endfunction()
