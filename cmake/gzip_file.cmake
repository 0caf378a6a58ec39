# cmake -DINPUT=FILE -DOUTPUT=FILE.gz -P gzip_file.cmake: compresses INPUT
# with gzip -9n (no name, no time stamp, so the bytes depend on INPUT alone),
# without a shell.
execute_process(COMMAND gzip -9nc -- ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
