# Read by ctest in each test folder after the tests of its binaries are discovered (their names in
# <binary>_TESTS): labels "slow" every test a pattern below names, so that `ctest -LE slow` runs the
# rest, the quick loop, in under a minute. A pattern is "<binary>:<regular expression on the test's
# name>"; a test that starts the agent's binary, a Firebird server or a script of db/ belongs here,
# a test that builds a whole SPED file from a database, or archives of thousands of invoices, too.
set(tessaran_slow_tests
  [=[agent_tests:RunTest\.|^SpedStepTest\.|^ArchiveWorkersTest\.]=]
  [=[schema_tests:^DemoDatabaseTest\.|^FirebirdServer]=]
  [=[sped_generation_tests:^Geracao]=]
)
foreach(tessaran_pattern IN LISTS tessaran_slow_tests)
  if(NOT tessaran_pattern MATCHES "^([a-z_]+):(.*)$")
    continue()
  endif()
  set(tessaran_regex "${CMAKE_MATCH_2}")
  # A folder read before may have left its binaries' lists: labelling their tests again changes nothing.
  foreach(tessaran_test IN LISTS ${CMAKE_MATCH_1}_TESTS)
    if(tessaran_test MATCHES "${tessaran_regex}")
      set_tests_properties("${tessaran_test}" PROPERTIES LABELS slow)
    endif()
  endforeach()
endforeach()
# Run alone: each races a stop signal or a second agent against the first one's upload, and on a
# machine loaded by the rest of the suite its timing is not the one it sets out to test.
set(tessaran_alone_tests
  [=[agent_tests:^ServiceRunTest\.AStopSignalAtAnyMoment|^DeliveryClaimRunTest\.TwoAgents]=]
)
foreach(tessaran_pattern IN LISTS tessaran_alone_tests)
  if(NOT tessaran_pattern MATCHES "^([a-z_]+):(.*)$")
    continue()
  endif()
  set(tessaran_regex "${CMAKE_MATCH_2}")
  foreach(tessaran_test IN LISTS ${CMAKE_MATCH_1}_TESTS)
    if(tessaran_test MATCHES "${tessaran_regex}")
      set_tests_properties("${tessaran_test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endforeach()
