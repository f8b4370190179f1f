#pragma once
#include "est026/est026.h"

#include <QString>

// The plug-in's three exports, found in the library with dlopen/dlsym as a host does.
class PluginLoader {
public:
    ~PluginLoader() { unload(); }
    bool load(const QString& path, QString& error);
    void unload();

    est026_DBSync_fn DBSync = nullptr;
    est026_Ex_F_REstoqueFisicoValorizadoTellari_fn Ex_F_REstoqueFisicoValorizadoTellari = nullptr;
    est026_LibExit_fn LibExit = nullptr;

private:
    void* handle_ = nullptr;
};
