# Read by ctest in each test folder after the tests of its binaries are discovered (their names in
# <binary>_TESTS): labels "slow" every test a pattern below names, so that `ctest -LE slow` runs the
# rest, the quick loop, in under a minute. A pattern is "<binary>:<regular expression on the test's
# name>"; a test that starts the agent's binary, a Firebird server or a script of db/ belongs here,
# a test that builds a whole SPED file from a database, archives of thousands of invoices or a file
# of tens of megabytes made durable, too, and one whose behaviour takes seconds by nature (a server
# that answers slowly on purpose). A test added without ctest's discovery (a script's) takes its
# label where it is added.

# Sets PROPERTY to VALUE on the discovered tests each "<binary>:<regex>" pattern of PATTERNS names.
# A folder read before may have left its binaries' lists: setting it again changes nothing.
function(tessaran_set_by_pattern patterns property value)
  foreach(pattern IN LISTS patterns)
    if(NOT pattern MATCHES "^([a-z_]+):(.*)$")
      continue()
    endif()
    set(regex "${CMAKE_MATCH_2}")
    foreach(test IN LISTS ${CMAKE_MATCH_1}_TESTS)
      if(test MATCHES "${regex}")
        set_tests_properties("${test}" PROPERTIES ${property} ${value})
      endif()
    endforeach()
  endforeach()
endfunction()

set(tessaran_slow_tests
  [=[agent_tests:RunTest\.|^SpedStepTest\.|^ArchiveWorkersTest\.|^ExportPassTest\.ArchivePlanByInvoiceCount$|^FtpUpload\.ASlowServerThatKeepsAnsweringIsNotCutOff$]=]
  [=[schema_tests:^DemoDatabaseTest\.|FirebirdServerTest\.|^SchemaTest\.]=]
  [=[foundation_data_tests:ConnectionCutTest\.|^ConnectionLostTest\.|^ServerNowTest\.]=]
  [=[sped_generation_tests:^Geracao]=]
  [=[foundation_tests:^FileSystemTest\.ALongReplacingFileIsWholeWhenCommittedAndGoneWhenDropped$]=]
)
tessaran_set_by_pattern("${tessaran_slow_tests}" LABELS slow)

# Run alone: it races a second agent against the first one's upload, and on a machine loaded by the
# rest of the suite its timing is not the one it sets out to test.
set(tessaran_alone_tests
  [=[agent_tests:^DeliveryClaimRunTest\.TwoAgents]=]
)
tessaran_set_by_pattern("${tessaran_alone_tests}" RUN_SERIAL TRUE)
