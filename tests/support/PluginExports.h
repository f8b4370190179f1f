#pragma once
// Test support: the plug-in loaded as a host loads it (dlopen), and its three exports.
#include "TestDirs.h"
#include "est026/est026.h"

#include <QString>
#include <dlfcn.h>

namespace testsupport {

inline QString pluginLibrary() {
    return testdirs::libDir() + "/libest026.so";
}

struct PluginExports {
    void* lib = nullptr;
    est026_DBSync_fn dbSync = nullptr;
    est026_Ex_F_REstoqueFisicoValorizadoTellari_fn open = nullptr;
    est026_LibExit_fn libExit = nullptr;
    bool complete() const { return lib && dbSync && open && libExit; }
};

// Null members where the library or an export is missing (dlerror() says why).
inline PluginExports loadPlugin() {
    PluginExports e;
    e.lib = dlopen(pluginLibrary().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!e.lib) return e;
    e.dbSync = reinterpret_cast<decltype(e.dbSync)>(dlsym(e.lib, "DBSync"));
    e.open = reinterpret_cast<decltype(e.open)>(dlsym(e.lib, "Ex_F_REstoqueFisicoValorizadoTellari"));
    e.libExit = reinterpret_cast<decltype(e.libExit)>(dlsym(e.lib, "LibExit"));
    return e;
}

} // namespace testsupport
