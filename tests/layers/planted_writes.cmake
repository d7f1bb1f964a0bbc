# The game's files cannot write a record it hands out read-only: a copy of
# each file below builds, and the same copy with the write planted in it
# fails to build, refused at the planted line as a write through a const
# (read-only) view.
# -D ROOT=<source tree> BUILD=<build tree> SOURCE=<the target's source> TARGET=<target>
function(build_copy file plant out_rc out_text)
  file(READ ${ROOT}/${file} text)
  if(plant)
    string(APPEND text "\nvoid plantedWrite(cGame& game);\nvoid plantedWrite(cGame& game) {\n  ${plant};\n}\n")
  endif()
  file(WRITE ${SOURCE} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}" PARENT_SCOPE)
endfunction()

# file | planted statement (its ";" added), in a function given the game
set(plants
  "game/Korvane/cGameInterfaces/Pub.cpp|game.career.pubSpot = 3"
  "game/Korvane/cGameInterfaces/Shop.cpp|game.career.progress.money += 500"
  "game/Korvane/cGame/cGameAchievements.cpp|CareerRecord& career = game.career"
  "game/Korvane/cGameInterfaces/Aiming.cpp|game.world.breakPlayed = 1"
  "game/Korvane/cGameInterfaces/SpinSelector.cpp|game.world.shot.masse = 1"
  "game/Korvane/cGameInterfaces/BallInHand.cpp|PhysicsWorld& world = game.world"
  "game/Korvane/cGame/cGameTable.cpp|game.world.setBreakPlayed(true)"
)
foreach(plant ${plants})
  string(REPLACE "|" ";" fields "${plant}")
  list(GET fields 0 file)
  list(GET fields 1 statement)
  build_copy(${file} "" rc text)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file}: the unchanged copy does not build:\n${text}")
  endif()
  build_copy(${file} "${statement}" rc text)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${file}: planted \"${statement}\" builds")
  endif()
  # The plant stands four lines after the file's own last line.
  file(READ ${ROOT}/${file} original)
  string(REGEX MATCHALL "\n" breaks "${original}")
  list(LENGTH breaks line)
  math(EXPR line "${line} + 4")
  get_filename_component(name ${SOURCE} NAME)
  if(NOT text MATCHES "${name}:${line}:[0-9]+: error: [^\n]*(read-only|const)")
    message(FATAL_ERROR "${file}: planted \"${statement}\" is not refused as a write through a read-only view:\n${text}")
  endif()
endforeach()
file(WRITE ${SOURCE} "")
