// The stand-in host library's one extra export: the runner hands it the host
// functions that every decorated host export forwards to.
#pragma once

#include "host/host_api.h"

namespace standin {

struct Backend {
    decltype(&::scriptRegister) scriptRegister;
    decltype(&::scriptUnregister) scriptUnregister;
    decltype(&::scriptWait) scriptWait;
    decltype(&::keyboardHandlerRegister) keyboardHandlerRegister;
    decltype(&::keyboardHandlerUnregister) keyboardHandlerUnregister;
    decltype(&::nativeInit) nativeInit;
    decltype(&::nativePush64) nativePush64;
    decltype(&::nativeCall) nativeCall;
};

// The export's name and type, for GetProcAddress. The table must outlive
// every call into the library.
inline constexpr const char* kSetBackendExport = "StandinSetBackend";
using SetBackendFunction = void (*)(const Backend* backend);

}  // namespace standin
