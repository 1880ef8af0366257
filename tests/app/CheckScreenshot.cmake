# Runs kinesis headless with --screenshot and checks that a PNG came out.
file(REMOVE ${OUT})
execute_process(COMMAND ${KINESIS} --headless --frames 5 --size 320x180 --screenshot ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kinesis --screenshot exited with ${rc}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
file(READ ${OUT} head LIMIT 8 HEX)
if(NOT head STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${OUT} is not a PNG (starts with ${head})")
endif()
