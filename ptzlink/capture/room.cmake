# The Win32 capture devices use COM and DirectShow.
if(WIN32)
  cmake_language(DEFER CALL target_link_libraries ptzlink_obj PUBLIC strmiids ole32 oleaut32 uuid)
  cmake_language(DEFER CALL target_link_libraries Ptzlink PRIVATE strmiids ole32 oleaut32 uuid)
endif()
