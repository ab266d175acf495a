# The layers, bottom to top. Each is one folder whose target, furrow_<layer>, links the nearest
# layer below it that exists (and through it everything below); nothing links upwards. The same
# list is the order .ci/check_layers holds every include to.
#
# A new layer folder (services/, ads/, frontend/) takes its CMakeLists.txt, which calls
#     furrow_layer(ads SOURCES AdsController.cpp ...)
# and one add_subdirectory(ads) line in the top CMakeLists.txt, where the order below puts it.
# The layers above pick it up by themselves.
set(FURROW_LAYERS platform services ads game frontend scenes app)

# The target of the nearest layer below `layer` that has been added, or "" at the bottom.
function(furrow_layer_below layer out)
    list(FIND FURROW_LAYERS ${layer} position)
    if(position LESS 0)
        message(FATAL_ERROR "${layer} is not a layer; the layers are ${FURROW_LAYERS}")
    endif()
    set(below "")
    while(position GREATER 0)
        math(EXPR position "${position} - 1")
        list(GET FURROW_LAYERS ${position} candidate)
        if(TARGET furrow_${candidate})
            set(below furrow_${candidate})
            break()
        endif()
    endwhile()
    set(${out} "${below}" PARENT_SCOPE)
endfunction()

# Layers are added bottom to top, so that each finds the one below it already there.
function(furrow_check_layer_order layer)
    list(FIND FURROW_LAYERS ${layer} position)
    list(LENGTH FURROW_LAYERS count)
    math(EXPR position "${position} + 1")
    while(position LESS count)
        list(GET FURROW_LAYERS ${position} above)
        if(TARGET furrow_${above})
            message(FATAL_ERROR "add_subdirectory(${layer}) must come before add_subdirectory(${above}): "
                                "the layers are ${FURROW_LAYERS}, bottom to top")
        endif()
        math(EXPR position "${position} + 1")
    endwhile()
endfunction()

# furrow_layer(game SOURCES a.cpp b.cpp): the layer's library, furrow_game, linked to the layer
# below it.
function(furrow_layer layer)
    cmake_parse_arguments(L "" "" "SOURCES" ${ARGN})
    furrow_check_layer_order(${layer})
    furrow_layer_below(${layer} below)
    add_library(furrow_${layer} STATIC ${L_SOURCES})
    target_link_libraries(furrow_${layer} PUBLIC ${below} PRIVATE furrow_warnings)
endfunction()
