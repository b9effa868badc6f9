# What divide.exe carries besides its code: a version resource (file and
# product version, description, product name, original file name, copyright)
# and an application manifest (asInvoker; Windows 7 to 11), both compiled from
# packaging/windows/divide.rc. The version comes from project(), the copyright
# line from LICENSE.
enable_language(RC)

set(divide_rc_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
set(divide_rc_generated ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
configure_file(${divide_rc_dir}/divide_version.h.in ${divide_rc_generated}/divide_version.h @ONLY)
configure_file(${divide_rc_dir}/divide.exe.manifest.in ${divide_rc_generated}/divide.exe.manifest @ONLY)

target_sources(divide PRIVATE ${divide_rc_dir}/divide.rc)
# The resource compiler finds the generated header and the manifest through
# its include path.
set_source_files_properties(${divide_rc_dir}/divide.rc PROPERTIES
    INCLUDE_DIRECTORIES ${divide_rc_generated}
    OBJECT_DEPENDS "${divide_rc_generated}/divide_version.h;${divide_rc_generated}/divide.exe.manifest")
