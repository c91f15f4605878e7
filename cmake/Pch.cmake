# Precompiled headers. Parsing Qt's headers is most of every compile, so each
# kind of target reuses one precompiled set instead of parsing them per file:
#   zor_pch(<target> LOGICA)   libraries with Qt Core and Sql only
#   zor_pch(<target> JANELAS)  libraries with windows
#   the test programs          (zor_add_test does it)
# GCC takes a precompiled set only when its user is compiled with the same
# options and defines every macro that was defined when the set was built.
# Qt defines QT_<MODULE>_LIB for each module a target links, which only Qt
# Test's headers look at: the library sets see the modules' headers without
# those macros, and every test program links the modules of the test set.
# ZELMORA_PCH=OFF builds without them.
option(ZELMORA_PCH "Build with precompiled headers" ON)

# The test programs' own code is compiled without optimisation (the code under
# test is in the libraries, compiled as the build type says): it compiles in
# about half the time. Their precompiled headers are built the same way.
set(ZOR_OPCOES_TESTES -O0)

# The headers of Qt modules without the module's macro.
function(zor_pch_cabecalhos target)
  foreach(modulo IN LISTS ARGN)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${modulo},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

if(ZELMORA_PCH)
  add_library(zor_pch_logica STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/vazio.cpp)
  target_link_libraries(zor_pch_logica PRIVATE Qt6::Core)
  zor_pch_cabecalhos(zor_pch_logica Qt6::Sql)
  target_precompile_headers(zor_pch_logica PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/Logica.h)

  add_library(zor_pch_janelas STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/vazio.cpp)
  target_link_libraries(zor_pch_janelas PRIVATE Qt6::Core)
  zor_pch_cabecalhos(zor_pch_janelas Qt6::Sql Qt6::Gui Qt6::Widgets)
  target_precompile_headers(zor_pch_janelas PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/Janelas.h)

  # An executable, so that it is compiled position-independent the way the
  # test programs are (-fPIE, where the libraries take -fPIC).
  add_executable(zor_pch_testes ${CMAKE_SOURCE_DIR}/cmake/pch/main.cpp)
  target_link_libraries(zor_pch_testes PRIVATE Qt6::Test Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets)
  target_precompile_headers(zor_pch_testes PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/Testes.h)
  # Qt Test defines the test's folders per directory and its headers test
  # them: left undefined, one precompiled set serves every folder.
  target_compile_options(zor_pch_testes PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR ${ZOR_OPCOES_TESTES})
endif()

function(zor_pch target kind)
  if(NOT ZELMORA_PCH)
    return()
  endif()
  if(kind STREQUAL "LOGICA")
    target_precompile_headers(${target} REUSE_FROM zor_pch_logica)
  elseif(kind STREQUAL "JANELAS")
    target_precompile_headers(${target} REUSE_FROM zor_pch_janelas)
  elseif(kind STREQUAL "TESTES")
    target_precompile_headers(${target} REUSE_FROM zor_pch_testes)
    target_link_libraries(${target} PRIVATE Qt6::Test Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets)
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR ${ZOR_OPCOES_TESTES})
    # A test whose classes are moc'ed through its own "#include *.moc" has an
    # empty moc unit: loading the headers would cost more than compiling it.
    get_target_property(pasta ${target} BINARY_DIR)
    set_source_files_properties(${pasta}/${target}_autogen/mocs_compilation.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  else()
    message(FATAL_ERROR "zor_pch: unknown kind ${kind}")
  endif()
endfunction()
