# The browser build, included by the top CMakeLists.txt under Emscripten: the
# page (VEMRA_PAGE_DIR) with its own script and style, the program's script,
# wasm and preloaded data, icons and manifest. platform/web/build_page.sh
# runs it with Debian's emscripten.
set(VEMRA_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is written")
set(web ${CMAKE_SOURCE_DIR}/platform/web)

add_library(platform_web STATIC ${web}/web_page.cpp ${web}/web_services.cpp ${web}/web_window.cpp ${web}/web_wave.cpp
            ${web}/web_input_map.cpp ${CMAKE_SOURCE_DIR}/platform/desktop/desktop_services.cpp
            ${CMAKE_SOURCE_DIR}/platform/desktop/user_files.cpp)
target_include_directories(platform_web PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(platform_web PUBLIC platform_script engine_core)

# The data the game reads, without the files it writes (those live in the
# page's user folder).
file(GLOB page_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.qpf ${CMAKE_SOURCE_DIR}/data/*.dar
     ${CMAKE_SOURCE_DIR}/data/data.bin)
set(staged_data ${CMAKE_BINARY_DIR}/page-data/data)
set(staged_files)
foreach(file ${page_data})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${staged_data}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${staged_data}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND staged_files ${staged_data}/${name})
endforeach()
add_custom_target(page_data DEPENDS ${staged_files})

add_executable(vemra ${CMAKE_SOURCE_DIR}/programs/web_main.cpp)
add_dependencies(vemra page_data)
set_target_properties(vemra PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VEMRA_PAGE_DIR})
target_link_libraries(vemra PRIVATE engine_host game_screens platform_web)
# A frame may wait for a sound or the display's close: ASYNCIFY lets the
# browser run meanwhile. The page's policy allows no code made from text
# (eval, new Function), so the script is built without any.
target_link_options(vemra PRIVATE -sASYNCIFY -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sDYNAMIC_EXECUTION=0 -lidbfs.js
                    -sEXPORTED_RUNTIME_METHODS=FS --pre-js ${web}/web_page.js
                    --preload-file ${CMAKE_BINARY_DIR}/page-data/data@/vemra/data)
set_property(TARGET vemra APPEND PROPERTY LINK_DEPENDS ${web}/web_page.js ${staged_files})

foreach(file index.html page.css loader.js manifest.webmanifest)
  configure_file(${web}/${file} ${VEMRA_PAGE_DIR}/${file} COPYONLY)
endforeach()
# The page's icons are the desktop program's, with the sizes home screens
# and install prompts look for and one for home screens that cut icons to
# their own shape.
foreach(size 48 192 256 512 maskable-512)
  configure_file(${CMAKE_SOURCE_DIR}/desktop/icons/vemra-${size}.png ${VEMRA_PAGE_DIR}/icon-${size}.png COPYONLY)
endforeach()

# The code that runs at start-up, on a file or in a tool, never in a frame,
# is built for size: the files, the seals, the scripts, the digest, and of
# the rules the random play and the data, score and kept game files. The frame's own
# code (the drawing, the screens, the free-tile rule, the solver that the
# dead-end check runs during play, the loop, the sound, putting the frame on
# the canvas) keeps -O3; the whole page at
# -Os would be 14 KB smaller with brotli and cost a fifth of a frame's time.
# (-DVEMRA_PAGE_SIZE_MODULES=... names others, to measure them.)
if(NOT DEFINED VEMRA_PAGE_SIZE_MODULES)
  set(VEMRA_PAGE_SIZE_MODULES engine_storage platform_script support_md5)
endif()
foreach(module ${VEMRA_PAGE_SIZE_MODULES})
  target_compile_options(${module} PRIVATE -Os)
endforeach()
foreach(file deal_play game_data kept_game score_file score_records)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/game/rules/${file}.cpp PROPERTIES COMPILE_OPTIONS -Os)
endforeach()
