// The host's eight operations, answered by the simulated host of this process.
#include "host/host_api.h"
#include "sim/host.h"

extern "C" {

// Each C-linkage entry point only forwards to the single Host that TheHost returns, so every
// import the module makes lands in the simulated host, which records it.
void scriptRegister(ostrelle::HostModule module, ostrelle::ScriptEntry entry) {
    sim::TheHost().ScriptRegister(module, entry);
}
void scriptUnregister(ostrelle::HostModule module) {
    sim::TheHost().ScriptUnregister(module);
}
void scriptWait(std::uint32_t waitTime) {
    sim::TheHost().Wait(waitTime);
}
void keyboardHandlerRegister(ostrelle::KeyboardHandler handler) {
    sim::TheHost().KeyboardRegister(handler);
}
void keyboardHandlerUnregister(ostrelle::KeyboardHandler handler) {
    sim::TheHost().KeyboardUnregister(handler);
}
// A native call is built across three calls, nativeInit, then nativePush64 per argument, then
// nativeCall; the host holds the pending call between them.
void nativeInit(std::uint64_t hash) {
    sim::TheHost().NativeInit(hash);
}
void nativePush64(std::uint64_t value) {
    sim::TheHost().NativePush(value);
}
std::uint64_t* nativeCall() {
    return sim::TheHost().NativeCall();
}
}
