/*
 * Runs handlers so that no exception leaves them: guard reports failures through handleException
 * and returns false. The application object handles the report if it exists; otherwise the error
 * is shown directly.
 */
#include "ui/Guard.h"

#include "ui/Errors.h"
#include "ui/LibraryApplication.h"

namespace ui {

QString handleException(const std::exception& e) noexcept {
    if (LibraryApplication* app = LibraryApplication::instance()) return app->handleException(e);
    if (dynamic_cast<const Abort*>(&e)) return {};
    return LibraryApplication::showException(e);
}

bool guard(const std::function<void()>& handler) noexcept {
    try {
        handler();
        // Abort ends the handler without a message, yet still counts as not completed.
        return true;
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        handleException(Error(QStringLiteral("Unknown error")));
    }
    return false;
}

} // namespace ui
