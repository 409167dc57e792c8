# Runs the program headless on a data folder, then checks what it left there.
#   -DPROGRAM= -DDATA= -DFRESH=ON|OFF -DARGS="a;b" -DLOG= -DCHECK="mode;args" -DPYTHON= -DSCRIPT=
if(FRESH)
  file(REMOVE_RECURSE ${DATA})
endif()
set(log_args)
if(LOG)
  # The log may be the first thing written under a fresh build's test-data folder.
  get_filename_component(log_dir ${LOG} DIRECTORY)
  file(MAKE_DIRECTORY ${log_dir})
  set(log_args --log-file ${LOG})
endif()
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${DATA} ${log_args} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tumble exited ${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${CHECK} RESULT_VARIABLE crc OUTPUT_VARIABLE cout)
message("${cout}")
if(NOT crc EQUAL 0)
  message(FATAL_ERROR "check failed\n${out}\n${err}")
endif()
