# The product's version, in one place: every deliverable carries it in its
# version block (cmake/ProductVersion.rc.in).
include_guard(GLOBAL)

set(HDK_PRODUCT_VERSION "3.0.0.1" CACHE STRING "Product version of every deliverable (four dotted numbers)")
set(HDK_VERSION_COMMENTS "Build 1" CACHE STRING "Comments text of every deliverable's version block")

string(REPLACE "." "," HDK_VERSION_COMMAS "${HDK_PRODUCT_VERSION}")
set(HDK_PRODUCT_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/version/ProductVersion.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.rc.in ${HDK_PRODUCT_VERSION_SCRIPT} @ONLY)
