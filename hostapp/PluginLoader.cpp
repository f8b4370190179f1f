/*
 * Opens the plug-in library and looks up its three functions; if one is missing, all three
 * pointers are cleared and the library is closed. The pointers lead into the library, so they must
 * not be called after unload or the destructor.
 */
#include "PluginLoader.h"

#include <QFile>
#include <dlfcn.h>

bool PluginLoader::load(const QString& path, QString& error) {
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a report.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    DBSync = reinterpret_cast<est026_DBSync_fn>(dlsym(handle_, "DBSync"));
    Ex_F_REstoqueFisicoValorizadoTellari =
        reinterpret_cast<est026_Ex_F_REstoqueFisicoValorizadoTellari_fn>(dlsym(handle_, "Ex_F_REstoqueFisicoValorizadoTellari"));
    LibExit = reinterpret_cast<est026_LibExit_fn>(dlsym(handle_, "LibExit"));
    if (!DBSync || !Ex_F_REstoqueFisicoValorizadoTellari || !LibExit) {
        error = QStringLiteral("%1 does not export the report's functions").arg(path);
        unload();
        return false;
    }
    return true;
}

void PluginLoader::unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    DBSync = nullptr;
    Ex_F_REstoqueFisicoValorizadoTellari = nullptr;
    LibExit = nullptr;
}
