# Writes OUT: a C++ file holding the scripts of SCHEMA_DIR and SAMPLE_DIR.
function(write_group var dir)
  file(GLOB files ${dir}/*.sql)
  list(SORT files)
  set(body "")
  foreach(f ${files})
    file(READ ${f} text)
    get_filename_component(name ${f} NAME)
    string(APPEND body "    {\"${name}\", R\"orvexsql(${text})orvexsql\"},\n")
  endforeach()
  set(${var} "${body}" PARENT_SCOPE)
endfunction()
write_group(schema ${SCHEMA_DIR})
write_group(sample ${SAMPLE_DIR})
file(WRITE ${OUT}.tmp "#include \"erp/erp_scripts.h\"\n\nnamespace orvex::erp {\n\n"
  "const std::vector<Script>& SchemaScripts() {\n  static const std::vector<Script> s = {\n${schema}  };\n  return s;\n}\n\n"
  "const std::vector<Script>& SampleScripts() {\n  static const std::vector<Script> s = {\n${sample}  };\n  return s;\n}\n\n}  // namespace orvex::erp\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
