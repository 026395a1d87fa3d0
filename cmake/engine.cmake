# The engine: the tree, the console's dialogue, the trace that turns the
# tree's events into step records, the quiz's questions and the reading of
# their answers, and the lesson page's records of the steps. It touches no operating system: what it needs of
# one (descriptors for the console, the trace's stream and the diagnostics,
# the terminal's width, memory for the node pool, giving the heap back) is behind small
# interfaces, each with a POSIX implementation (<name>_posix.cpp) for the
# program and a browser one (<name>_browser.cpp) for the page's WebAssembly
# engine.
#   avl_engine_library(TARGET platform) with platform posix or browser;
#   avl_engine_sources(VARIABLE platform) for a target that compiles them itself
set(AVL_ENGINE_SOURCES avl_tree console diagnostics json_escape lesson_drill lesson_json lesson_notes lesson_page_view
                       menu_loop narration page_records path_walk lookahead quiz_answers quiz_questions sandbox_session shell_quote
                       step_tree stream_view trace trace_stream
                       trace_terminal trace_words tree_drawing tree_output utf8_text)
set(AVL_ENGINE_PLATFORM_SOURCES console diagnostics free_heap node_pool terminal_facts trace_stream)

# Sets `variable` to the engine's sources for `platform` (posix or browser).
function(avl_engine_sources variable platform)
  set(sources ${AVL_ENGINE_SOURCES})
  foreach(part ${AVL_ENGINE_PLATFORM_SOURCES})
    list(APPEND sources ${part}_${platform})
  endforeach()
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/)
  list(TRANSFORM sources APPEND .cpp)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

function(avl_engine_library target platform)
  avl_engine_sources(sources ${platform})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
