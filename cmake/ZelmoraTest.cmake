# zor_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=VALUE...>] [BOTH_ENGINES])
# Adds a Qt Test executable run by CTest with a fixed locale, an offscreen
# display and private folders for the settings file and the registry store.
# BOTH_ENGINES runs it a second time as <name>_firebird with
# ZOR_TESTE_MOTOR=firebird (InstalacaoTeste then works on Firebird).
function(zor_add_test name)
  cmake_parse_arguments(T "BOTH_ENGINES" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  zor_pch(${name} TESTES)
  target_compile_definitions(${name} PRIVATE ZOR_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set(scratch "${CMAKE_BINARY_DIR}/test-home/${name}")
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;ZELMORA_HOME=${scratch}/home;XDG_CONFIG_HOME=${scratch}/config;ZELMORA_SYSTEM_CONFIG_DIR=${scratch}/etc;${T_ENV}"
    TIMEOUT 600)
  if(T_BOTH_ENGINES)
    add_test(NAME ${name}_firebird COMMAND ${name})
    set(scratch_fb "${CMAKE_BINARY_DIR}/test-home/${name}_firebird")
    set_tests_properties(${name}_firebird PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;ZELMORA_HOME=${scratch_fb}/home;XDG_CONFIG_HOME=${scratch_fb}/config;ZELMORA_SYSTEM_CONFIG_DIR=${scratch_fb}/etc;ZOR_TESTE_MOTOR=firebird;${T_ENV}"
      TIMEOUT 600)
  endif()
endfunction()
