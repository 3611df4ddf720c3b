# Tells what a build of the object library carries: run with -DLIBRARY=path
# -DNM=nm, -DPRESENT=a;b (symbols that must be in it) and -DABSENT=c;d
# (symbols that must not), each a substring of a demangled symbol name.
execute_process(COMMAND ${NM} -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
foreach(name ${PRESENT})
  string(FIND "${symbols}" "${name}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${LIBRARY} lacks ${name}")
  endif()
endforeach()
foreach(name ${ABSENT})
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "${LIBRARY} carries ${name}")
  endif()
endforeach()
