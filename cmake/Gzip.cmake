# Writes OUT, IN compressed by GZIP with -9n. Run as: cmake -DGZIP=... -DIN=... -DOUT=... -P Gzip.cmake
execute_process(COMMAND ${GZIP} -9nc ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${IN}: ${result}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
