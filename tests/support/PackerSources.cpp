// The host packer's stream code, compiled into the Windows tests as well, so
// that a test makes its payloads exactly the way the build does.
#include "tools/packer/PayloadWriter.cpp"
#include "tools/packer/ZlibWriter.cpp"
#include "tools/packer/IntegrityStamp.cpp"
