#pragma once
#include <QString>
#include <cstdint>

// The plug-in's three exports, found in the library with dlopen/dlsym as a host does.
class PluginLoader {
public:
    using DBSyncFn = void (*)(std::int32_t, std::int32_t, std::int32_t);
    using OpenReportFn = void (*)(std::int32_t, std::uint8_t);
    using LibExitFn = void (*)();

    ~PluginLoader() { unload(); }
    bool load(const QString& path, QString& error);
    void unload();

    DBSyncFn DBSync = nullptr;
    OpenReportFn Ex_F_REstoqueFisicoValorizadoTellari = nullptr;
    LibExitFn LibExit = nullptr;

private:
    void* handle_ = nullptr;
};
