// The three functions the host calls, as est026/est026.h declares them (the compiler holds these definitions
// to that header). Nothing else of the library is visible outside it.
#include "est026/est026.h"

#include "EntryPointOutcome.h"
#include "LibraryLifecycle.h"
#include "ui/Guard.h"

#include <exception>
#include <stdexcept>

#define EST026_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// An exception must not unwind into a host that may not even be C++: it goes to the library's exception
// handling (the error dialog once DBSync ran) instead, and the host may ask the engine what the user was shown.
template <class F> void shielded(F&& work) noexcept {
    zdb::entrypoint::begun();
    try {
        work();
    } catch (const std::exception& e) {
        zdb::entrypoint::failed(ui::handleException(e));
    } catch (...) {
        zdb::entrypoint::failed(ui::handleException(std::runtime_error("Unexpected failure in the report library")));
    }
    est026::EndBeforeQtAtExit();
}

// The library's start-up runs before the first export does its work, not inside the loader: while the
// loader runs the library's initialisers, its own static data (texts, tables) is not all initialised yet,
// and the forms built at start-up read it. A host that keeps the calling order sees no difference.
__attribute__((destructor)) void libraryUnloaded() { est026::LibraryUnload(); }
} // namespace

EST026_EXPORT void DBSync(int32_t /*reserved1*/, int32_t handle, int32_t /*reserved2*/) {
    shielded([&] {
        est026::LibraryStartUp();
        est026::DBSync(handle);
    });
}

EST026_EXPORT void Ex_F_REstoqueFisicoValorizadoTellari(int32_t /*reserved*/, uint8_t Modal) {
    shielded([&] {
        est026::LibraryStartUp();
        est026::OpenStockReport(Modal != 0);
    });
}

EST026_EXPORT void LibExit(void) {
    shielded([] { est026::LibExit(); });
}
