# The browser edition, built by emscripten's toolchain (emcmake): the page in
# page/, and replay_dump, random_check and trig_check for node in node/.
# Included by the top-level list, whose source lists it uses.

# The same arithmetic as natively: no contraction (set above), nothing
# fast-math; exceptions on, as the game throws its start-up errors, and
# WebAssembly's own (the JS-emulated ones wrap every call that may throw). Made
# for size: the page is downloaded before its first picture.
add_compile_options(-Os -fwasm-exceptions)
# The sounds' library is made before this list is read: the same options.
target_compile_options(vostrel_sounds PRIVATE -Os -fwasm-exceptions)
# Without emscripten's JS libraries of SDL, GL and the like: an SDL call that
# the stand-in lacks fails to link, rather than finding emscripten's SDL.
set(web_link_options -Oz -sMALLOC=emmalloc -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sAUTO_JS_LIBRARIES=0)

# The SDL here is the stand-in (src/platform/sdl12), never emscripten's port:
# SDL 1.2's own headers give the types, copied from Debian's libsdl1.2-dev and
# libsdl-mixer1.2-dev beside a configuration for a 32-bit wasm target (the
# host's names its drivers and its word size). SDL_gfx's names come from our
# drawer's shim, so SDL_gfx's own headers stay out.
set(sdl12_include ${PROJECT_BINARY_DIR}/sdl12-include)
foreach(needed SDL.h SDL_mixer.h)
  if(NOT EXISTS /usr/include/SDL/${needed})
    message(FATAL_ERROR "/usr/include/SDL/${needed} is missing: install libsdl1.2-dev and libsdl-mixer1.2-dev")
  endif()
endforeach()
file(GLOB sdl12_host_headers /usr/include/SDL/*.h)
foreach(header ${sdl12_host_headers})
  get_filename_component(name ${header} NAME)
  if(NOT name MATCHES "^(SDL_config|SDL_gfx.*|SDL_framerate|SDL_rotozoom|SDL_imageFilter)[.]h$")
    configure_file(${header} ${sdl12_include}/SDL/${name} COPYONLY)
  endif()
endforeach()
configure_file(src/platform/web/sdl12_config.h ${sdl12_include}/SDL/SDL_config.h COPYONLY)
add_library(vostrel_sdl12_headers INTERFACE)
target_include_directories(vostrel_sdl12_headers INTERFACE ${sdl12_include})
add_library(vostrel_sdl12 STATIC ${VOSTREL_SDL12_SOURCES})
target_include_directories(vostrel_sdl12 PUBLIC src/platform/sdl12)
target_link_libraries(vostrel_sdl12 PUBLIC vostrel_sdl12_headers)

# Our drawer stands in for SDL_gfx under that library's names.
add_library(vostrel_prim STATIC ${VOSTREL_PRIM_SOURCES})
target_include_directories(vostrel_prim PUBLIC src/prim)
target_link_libraries(vostrel_prim PUBLIC vostrel_sdl12_headers PRIVATE vostrel_sdl12)

# The front ends. Each leaves the ports it uses of the others to the
# executable's link line (the shared pads' pad watch is the page's, the game's
# video and devices ports the page's or the null one's): no library names a
# front end.
vostrel_platform_library(vostrel_platform ${VOSTREL_PLATFORM_SOURCES})
target_include_directories(vostrel_platform PUBLIC src/platform)
target_link_libraries(vostrel_platform PUBLIC vostrel_sdl12_headers PRIVATE vostrel_sdl12)
vostrel_platform_library(vostrel_web ${VOSTREL_WEB_SOURCES})
target_include_directories(vostrel_web PUBLIC src/platform/web)
target_link_libraries(vostrel_web PUBLIC vostrel_platform vostrel_sounds vostrel_sdl12)
# The headless one, for the tools under node.
vostrel_platform_library(vostrel_null src/platform/null/null.cpp src/platform/null/null_video.cpp)
target_link_libraries(vostrel_null PUBLIC vostrel_sdl12)

add_library(vostrel_game STATIC ${VOSTREL_GAME_SOURCES})
target_include_directories(vostrel_game BEFORE PUBLIC src/prim/sdl_gfx_shim)
target_include_directories(vostrel_game PUBLIC src/game)
target_link_libraries(vostrel_game PUBLIC vostrel_prim)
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
target_link_options(vostrel PRIVATE ${embedded} "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/glue.js"
  -sENVIRONMENT=web -sMODULARIZE=0 -sEXIT_RUNTIME=0 -sTEXTDECODER=2
  "-sINCOMING_MODULE_JS_API=[arguments,print,printErr,onRuntimeInitialized,onAbort,instantiateWasm,preRun,postRun]"
  -sEXPORTED_FUNCTIONS=_main,_web_hide,_web_quit,_web_state,_web_pads_changed,_web_touch,_web_pause,_web_trace,_web_flight_text,_web_flight_name,_web_click,_web_play_flight,_web_flight_proof,_web_verify,_web_daily_seed,_web_daily_day,_web_play_own,_web_mode,_web_score,_web_key,_web_keys_released,_web_mixer_state,_web_refresh,_web_best_clear,_web_best_offer,_web_best_choose,_web_best_why,_web_best_enters,_web_kept_judged,_web_kept_judge,_web_kept_unreadable,_web_kept_proof,_web_kept_proves,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,HEAPU8)
set_target_properties(vostrel PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${page_dir}
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/glue.js;${demo_flights}")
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
target_link_libraries(replay_dump PRIVATE vostrel_game vostrel_null)
target_link_options(replay_dump PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-pre.js"
  -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(replay_dump PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node-pre.js)

# What the game pins for itself, for node: its generator's fixed draws and its
# sine and cosine at every input a flight reaches, as the browser computes them.
function(vostrel_node_check target)
  add_executable(${target} tools/${target}.cpp ${ARGN})
  target_include_directories(${target} PRIVATE tools)
  target_link_libraries(${target} PRIVATE vostrel_game vostrel_null)
  target_link_options(${target} PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node-pre.js"
    -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node-pre.js)
endfunction()
vostrel_node_check(random_check tools/random_pin.cpp)
# The sounds as the page makes them, written to real files for the build test.
add_executable(make_sounds tools/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE vostrel_sounds)
target_link_options(make_sounds PRIVATE -O2 -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
set_target_properties(make_sounds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node)
vostrel_node_check(trig_check tools/trig_pin.cpp)
