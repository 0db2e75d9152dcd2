# The browser edition, built by emscripten's toolchain (emcmake): the page in
# page/, and replay_dump, random_check and trig_check for node in node/.
# Included by the top-level list, whose source lists it uses.

# The same arithmetic as natively: no contraction (set above), nothing
# fast-math; exceptions on, as the game throws its start-up errors.
add_compile_options(-O2 -fexceptions)
# The sounds' library is made before this list is read: the same options.
target_compile_options(vostrel_sounds PRIVATE -O2 -fexceptions)
set(web_link_options -O2 -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sALLOW_MEMORY_GROWTH=1
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/glue.js"
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/mixer.js")
set(web_js_libraries ${PROJECT_SOURCE_DIR}/web/glue.js ${PROJECT_SOURCE_DIR}/web/mixer.js)

# Emscripten's SDL headers are partly SDL 1.3's (the shim mends that for every
# room), and it has no SDL_gfx: our drawer stands in under that library's names.
include_directories(BEFORE src/platform/web/shim)
add_library(vostrel_prim STATIC ${VOSTREL_PRIM_SOURCES})
target_include_directories(vostrel_prim PUBLIC src/prim)

vostrel_platform_library(vostrel_platform ${VOSTREL_PLATFORM_SOURCES})
target_include_directories(vostrel_platform PUBLIC src/platform)
vostrel_platform_library(vostrel_web ${VOSTREL_WEB_SOURCES})
target_include_directories(vostrel_web PUBLIC src/platform/web)
target_link_libraries(vostrel_web PUBLIC vostrel_platform vostrel_sounds)
target_link_libraries(vostrel_platform INTERFACE vostrel_web)

add_library(vostrel_game STATIC ${VOSTREL_GAME_SOURCES})
target_include_directories(vostrel_game BEFORE PUBLIC src/prim/sdl_gfx_shim)
target_include_directories(vostrel_game PUBLIC src/game)
target_link_libraries(vostrel_game PUBLIC vostrel_prim INTERFACE vostrel_web)
target_link_options(vostrel_game INTERFACE ${web_link_options})

# The page: the game with the demo flights built into its wasm (the sounds are
# made at start-up, src/platform/sounds.cpp), and the page's own files beside
# it. No vostrel.data: one request less, and the game need not wait for it.
set(page_dir ${PROJECT_BINARY_DIR}/page)
add_executable(vostrel src/platform/web/main.cpp)
target_link_libraries(vostrel PRIVATE vostrel_game vostrel_web)
set(embedded)
file(GLOB demo_flights CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/replays/*.replay)
foreach(flight ${demo_flights})
  get_filename_component(name ${flight} NAME)
  list(APPEND embedded "SHELL:--embed-file ${flight}@/replays/${name}")
endforeach()
target_link_options(vostrel PRIVATE ${embedded}
  -sENVIRONMENT=web -sMODULARIZE=0 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_web_hide,_web_quit,_web_state,_web_pads_changed,_web_touch,_web_pause,_web_trace,_web_flight_text,_web_flight_name,_web_click,_web_play_flight,_web_flight_proof,_web_verify,_web_daily_seed,_web_daily_day,_web_play_own,_web_mode,_web_score,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,HEAPU8)
set_target_properties(vostrel PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${page_dir}
  LINK_DEPENDS "${web_js_libraries};${demo_flights}")
# The page's files, said once: copied here, kept offline by the service worker
# and checked by the build test (page-files.json).
set(page_sources index.html page.js flight.js scores.js page.css touch.js manifest.webmanifest icon-192.png icon-512.png)
set(page_built vostrel.js vostrel.wasm)
foreach(file ${page_sources})
  add_custom_command(OUTPUT ${page_dir}/${file}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/web/${file} -DOUTPUT=${page_dir}/${file}
            -P ${PROJECT_SOURCE_DIR}/cmake/PageFile.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file} ${PROJECT_SOURCE_DIR}/cmake/PageFile.cmake)
  list(APPEND page_files ${page_dir}/${file})
endforeach()
# The service worker, stamped with a hash of everything it keeps offline and
# given their names.
set(stamped ${page_files})
foreach(file ${page_built})
  list(APPEND stamped ${page_dir}/${file})
endforeach()
add_custom_command(OUTPUT ${page_dir}/sw.js ${PROJECT_BINARY_DIR}/page-files.json
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js -DOUTPUT=${page_dir}/sw.js
          "-DFILES=${stamped}" "-DNAMES=${page_sources};${page_built}"
          -DLIST=${PROJECT_BINARY_DIR}/page-files.json -P ${PROJECT_SOURCE_DIR}/cmake/BuildStamp.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/web/sw.js ${PROJECT_SOURCE_DIR}/cmake/BuildStamp.cmake ${page_files} vostrel
  VERBATIM)
add_custom_target(page ALL DEPENDS ${page_files} ${page_dir}/sw.js)

# replay_dump for node reads the real files; no audio there.
add_executable(replay_dump tools/replay_dump.cpp tools/replay_tool.cpp)
target_include_directories(replay_dump PRIVATE tools)
target_link_libraries(replay_dump PRIVATE vostrel_game)
target_link_options(replay_dump PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-pre.js"
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(replay_dump PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
  LINK_DEPENDS "${web_js_libraries};${PROJECT_SOURCE_DIR}/web/node-pre.js")

# What the game pins for itself, for node: its generator's fixed draws and its
# sine and cosine at every input a flight reaches, as the browser computes them.
function(vostrel_node_check target)
  add_executable(${target} tools/${target}.cpp ${ARGN})
  target_include_directories(${target} PRIVATE tools)
  target_link_libraries(${target} PRIVATE vostrel_game)
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-pre.js"
    -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
    LINK_DEPENDS "${web_js_libraries};${PROJECT_SOURCE_DIR}/web/node-pre.js")
endfunction()
vostrel_node_check(random_check tools/random_pin.cpp)
# The sounds as the page makes them, written to real files for the build test.
add_executable(make_sounds tools/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE vostrel_sounds)
target_link_options(make_sounds PRIVATE -O2 -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(make_sounds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node)
vostrel_node_check(trig_check tools/trig_pin.cpp)
