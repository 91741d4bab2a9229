# The network transports use Winsock in the DLL.
if(WIN32)
  cmake_language(DEFER CALL target_link_libraries ptzlink_obj PUBLIC ws2_32)
  cmake_language(DEFER CALL target_link_libraries Ptzlink PRIVATE ws2_32)
endif()
