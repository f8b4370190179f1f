// The person at the screen of a host without an event loop of its own, loaded into c_plugin_host by the test:
// once the plug-in has made its application object, every modal window it shows is read (a line "user saw:
// TEXT" on stdout, a line break in TEXT written as \n) and closed, as a user reads a message and presses OK.
// Modeless windows are left alone.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

QString textOf(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) return memo->toPlainText();
    return w->objectName();
}

class ScreenUser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && w->windowModality() != Qt::NonModal) {
            QString text = textOf(w);
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            std::printf("user saw: %s\n", text.toUtf8().constData());
            std::fflush(stdout);
            // once the window's own loop runs, as a click would come
            QTimer::singleShot(0, w, [w] { w->close(); });
        }
        return false;
    }
};

void watchTheScreen() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new ScreenUser(app));
}

// Runs in the constructor of the application object the plug-in makes.
__attribute__((constructor)) void sitDown() { qAddPreRoutine(watchTheScreen); }

} // namespace
