// The three functions the host calls, with C linkage and the argument widths hosts declare. Nothing else
// of the library is visible outside it.
#include "LibraryLifecycle.h"
#include "ui/Guard.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#define EST026_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// An exception must not unwind into a host that may not even be C++: it goes to the library's exception
// handling (the error dialog once DBSync ran) instead.
template <class F> void shielded(F&& work) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        ui::handleException(e);
    } catch (...) {
        ui::handleException(std::runtime_error("Unexpected failure in the report library"));
    }
    est026::EndBeforeQtAtExit();
}

// The library's start-up runs before the first export does its work, not inside the loader: while the
// loader runs the library's initialisers, its own static data (texts, tables) is not all initialised yet,
// and the forms built at start-up read it. A host that keeps the calling order sees no difference.
__attribute__((destructor)) void libraryUnloaded() { est026::LibraryUnload(); }
} // namespace

EST026_EXPORT void DBSync(std::int32_t /*reserved*/, std::int32_t handle, std::int32_t /*reserved*/) {
    shielded([&] {
        est026::LibraryStartUp();
        est026::DBSync(handle);
    });
}

EST026_EXPORT void Ex_F_REstoqueFisicoValorizadoTellari(std::int32_t /*reserved*/, std::uint8_t Modal) {
    shielded([&] {
        est026::LibraryStartUp();
        est026::OpenStockReport(Modal != 0);
    });
}

EST026_EXPORT void LibExit() {
    shielded([] { est026::LibExit(); });
}
