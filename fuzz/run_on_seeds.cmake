# Runs a fuzz target for a bounded time on a seed corpus that a seed maker
# writes into a fresh temporary directory, removed afterwards.
#   -DFUZZER=<target file>
#   -DSEED_MAKER=<program writing seeds into the directory it is given>, or
#   -DSEED_DIRECTORY=<directory of seeds to copy>
#   -DFUZZ_ARGS=<fuzzer options, ;-separated>
string(RANDOM LENGTH 12 suffix)
set(temp $ENV{TMPDIR})
if(NOT temp)
  set(temp /tmp)
endif()
set(corpus ${temp}/quill-fuzz-${suffix})
file(MAKE_DIRECTORY ${corpus}/seeds ${corpus}/found)
if(SEED_MAKER)
  execute_process(COMMAND ${SEED_MAKER} ${corpus}/seeds RESULT_VARIABLE made)
else()
  file(COPY ${SEED_DIRECTORY}/ DESTINATION ${corpus}/seeds)
  set(made 0)
endif()
if(NOT made EQUAL 0)
  file(REMOVE_RECURSE ${corpus})
  message(FATAL_ERROR "the seed corpus could not be made (${made})")
endif()
# New inputs go into the first directory; the seeds stay as they were.
execute_process(COMMAND ${FUZZER} ${FUZZ_ARGS} ${corpus}/found ${corpus}/seeds
  RESULT_VARIABLE fuzzed)
file(REMOVE_RECURSE ${corpus})
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "the fuzz run failed (${fuzzed})")
endif()
