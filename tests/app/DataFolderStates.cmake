# The data folder at start: held by another running game (refused with a clear line, exit 1),
# and taking no file at all (the game plays with the warning on screen, and its exit says the
# progress was lost). The superuser writes through permissions, so folder entries stand in the
# way of the probe and of the save's temporary file instead.
function(run dir)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
macro(expect why)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${why}\nexit ${rc}\n${out}\n${err}")
  endif()
endmacro()

set(held ${WORK}/held)
file(REMOVE_RECURSE ${held})
file(MAKE_DIRECTORY ${held})
run(${held} flock ${held}/tumble.lock ${PROGRAM} --headless --frames 1 --data-dir ${held})
expect("a folder in use must exit 1" rc EQUAL 1)
string(FIND "${err}" "Cannot start: the data folder ${held} is in use by another running game" at)
expect("no line saying the folder is in use" at GREATER -1)
run(${held} ${PROGRAM} --headless --frames 1 --data-dir ${held})
expect("the folder once free must be usable" rc EQUAL 0)

set(full ${WORK}/unwritable)
file(REMOVE_RECURSE ${full})
file(MAKE_DIRECTORY ${full}/.write-test/keep ${full}/save.json.tmp/keep)
run(${full} ${PROGRAM} --headless --frames 120 --stats --data-dir ${full})
expect("a run whose last save failed must not exit 0" rc EQUAL 1)
expect("the game must play on" out MATCHES "frames: 120")
foreach(line "the game plays, but progress cannot be saved" "Progress cannot be saved: the warning is on screen"
             "The progress could not be saved before exit")
  string(FIND "${err}" "${line}" at)
  expect("missing line: ${line}" at GREATER -1)
endforeach()
