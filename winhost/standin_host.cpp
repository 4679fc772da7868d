// A stand-in ScriptHookRDR2.dll for running the real module under wine. Each
// host export forwards to the backend the runner set; a call before that is a
// fault of the runner and ends the process with a message.
#include "standin_host.h"

#include <cstdio>
#include <cstdlib>

namespace {

const standin::Backend* backend = nullptr;

const standin::Backend& Backend() {
    if (backend == nullptr) {
        std::fputs("stand-in host: called before StandinSetBackend\n", stderr);
        std::abort();
    }
    return *backend;
}

}  // namespace

// Exported under the host's decorated names by the .def that CMakeLists.txt
// writes from the list of host functions.
extern "C" {

void StandinSetBackend(const standin::Backend* table) {
    backend = table;
}

void StandinScriptRegister(ostrelle::HostModule module, ostrelle::ScriptEntry entry) {
    Backend().scriptRegister(module, entry);
}
void StandinScriptUnregister(ostrelle::HostModule module) {
    Backend().scriptUnregister(module);
}
void StandinScriptWait(std::uint32_t waitTime) {
    Backend().scriptWait(waitTime);
}
void StandinKeyboardHandlerRegister(ostrelle::KeyboardHandler handler) {
    Backend().keyboardHandlerRegister(handler);
}
void StandinKeyboardHandlerUnregister(ostrelle::KeyboardHandler handler) {
    Backend().keyboardHandlerUnregister(handler);
}
void StandinNativeInit(std::uint64_t hash) {
    Backend().nativeInit(hash);
}
void StandinNativePush64(std::uint64_t value) {
    Backend().nativePush64(value);
}
std::uint64_t* StandinNativeCall() {
    return Backend().nativeCall();
}
}
