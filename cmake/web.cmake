# The browser and node builds, on Emscripten's clang and libc++. Nothing of the host's system
# libraries is used: the header-only CLI11 and nlohmann/json are reached through a folder of links
# of their own, so that no host C or C++ header can stand in for Emscripten's.
set(FURROW_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${FURROW_HOST_HEADERS})
foreach(dir CLI nlohmann)
    if(NOT IS_DIRECTORY /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing: install libcli11-dev and nlohmann-json3-dev")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${FURROW_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${FURROW_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${FURROW_HOST_HEADERS})

# WebAssembly's own exceptions: the engine's guarded calls catch, and without them the first throw
# ends the program; the JavaScript-emulated kind runs several times slower.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Its libc++ has only the experimental coroutine header (platform/engine/coroutine.h), which clang
# 14 warns it will stop supporting.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# A program for node on the real file system (NODERAWFS), with the process's environment, exiting
# with main's status, holding the data directory's lock as node allows (platform/prefs/lock_file.h).
# Compiled synchronously: asynchronous compilation leans on node's fetch, which loading a file does
# not have.
function(furrow_node_program target)
    set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/node_pre.js)
    target_link_libraries(${target} PRIVATE furrow_prefs_node)
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/app/web/node_pre.js")
endfunction()
