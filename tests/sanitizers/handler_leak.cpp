// Built with the sanitizers only: a handler that Qt's event loop calls loses one allocation of its own. The leak
// check must report it, although Qt's own allocations are suppressed and Qt's frames sit on its stack.
#include <QCoreApplication>
#include <QTimer>

namespace {

struct Order {
    char bytes[64];
};

Order* volatile lastOrder = nullptr;

__attribute__((noinline)) void leakyHandler() {
    lastOrder = new Order();
    lastOrder = nullptr; // the only pointer to it is gone
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        leakyHandler();
        QCoreApplication::quit();
    });
    return app.exec();
}
