# Records the game hands out read-only stay read-only: the game's own files
# write them only through the records' operations. "read_only_records_planted"
# compiles copies of game files with such a write planted in each
# (tests/layers/planted_writes.cmake) and passes only when every copy builds
# unchanged and fails with its plant, refused at the planted line as a write
# through a read-only view. The copies build as kv_planted_write, with the
# game's flags and include folders, outside the default build.
function(kv_write_check)
  set(work ${CMAKE_BINARY_DIR}/planted_writes)
  if(NOT EXISTS ${work}/planted.cpp)
    file(WRITE ${work}/planted.cpp "")
  endif()
  add_library(kv_planted_write OBJECT EXCLUDE_FROM_ALL ${work}/planted.cpp)
  target_include_directories(kv_planted_write PRIVATE $<TARGET_PROPERTY:kv_game,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(kv_planted_write PRIVATE $<TARGET_PROPERTY:kv_game,INTERFACE_COMPILE_DEFINITIONS>)
  add_test(NAME read_only_records_planted
           COMMAND ${CMAKE_COMMAND} -DROOT=${KV_ROOT} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${work}/planted.cpp
                   -DTARGET=kv_planted_write -P ${KV_ROOT}/tests/layers/planted_writes.cmake)
endfunction()
