/*
 * Chains a message filter in front of the handler Qt had.
 */
#include "QuietRuntimeWarning.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    previous(type, context, message);
}

} // namespace

void QuietRuntimeWarning() {
    // A second installation would save handler as its own predecessor, and it would call itself
    // endlessly.
    if (previous) return;
    previous = qInstallMessageHandler(handler); // Qt's default handler when none was installed
}
