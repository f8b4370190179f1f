// Soak run of report EST026 in one process, the way a plant's controller uses it all day: open the report
// (modal and modeless in turn), preview it to its last page, write it to PDF and its rows to xlsx, close it;
// hundreds of times. Prints the process's memory after the warm-up and at the end, and fails when any
// query, server statement, window or file descriptor is left behind by the cycles.
//   bench_soak [--quick] [--cycles N] [--boxes N]   (also built as the test soak_est026 with few cycles)
#include "DbError.h"
#include "LibraryLifecycle.h"
#include "LibraryObjects.h"
#include "ResourceCounters.h"
#include "Session.h"
#include "TDataModule_Library.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "TF_Preview.h"
#include "export/ExportOperations.h"
#include "suitedb/demo/DemoGenerator.h"
#include "ui/DialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

namespace {

// Answers every question as a controller running the same report all day would: never opens the
// written spreadsheet, never overwrites without being asked (the cycle removes its files first).
class SoakDialogs : public ui::DialogService {
public:
    int messages = 0;
    QString last;
    ui::MessageButton messageBox(const ui::MessageRequest& r) override {
        // The exports' questions are part of every cycle; a warning or an error is a failed cycle.
        if (r.icon == ui::MessageIcon::Warning || r.icon == ui::MessageIcon::Error) {
            ++messages;
            last = r.text;
        }
        return ui::MessageButton::No;
    }
    bool printerDialog(QPrinter&, const ui::PrinterDialogOptions&) override { return false; }
    QString saveFileName(const ui::SaveFileRequest&) override { return {}; }
    void setClipboardText(const QString&) override {}
    QString clipboardText() override { return {}; }
    bool openWithDesktop(const QString&) override { return false; }
};

// The resident size of what is live. Free heap pages go back to the system first, and Qt's global pixmap
// cache is emptied: the style fills it with the preview's frames and gradients up to its fixed limit
// (10 MB by default), which would read as growth though it never passes that limit.
long long liveRssKb();

long long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

long long liveRssKb() {
    QPixmapCache::clear();
    malloc_trim(0);
    return statusKb("VmRSS:");
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

struct Held {
    int queries, statements, windows, descriptors;
    static Held now() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {zdb::counters::liveQueries(), zdb::counters::openStatements(), int(QApplication::topLevelWidgets().size()),
                openDescriptors()};
    }
    bool operator==(const Held&) const = default;
};

void print(const char* when, const Held& h) {
    std::printf("# %s: %d queries, %d statements, %d windows, %d descriptors, rss %lld kB\n", when, h.queries,
                h.statements, h.windows, h.descriptors, liveRssKb());
}

// One cycle on a shown EST026 form: preview to the last page, PDF, xlsx, close.
void useForm(TF_REstoqueFisicoValorizadoTellari& form, const QString& dir, SoakDialogs& dialogs) {
    QTimer pager;
    pager.setInterval(1);
    QObject::connect(&pager, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TF_Preview*>(w); p && p->isVisible()) {
                if (!form.ppReport_Linha.layoutComplete() && dialogs.messages == 0) return; // still laying out
                pager.stop();
                p->close();
            }
    });
    pager.start();
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    pager.stop();

    const QString pdf = dir + QStringLiteral("/est026.pdf"), xlsx = dir + QStringLiteral("/est026.xlsx");
    QFile::remove(pdf);
    QFile::remove(xlsx);
    exportacao::exportar_pdf(form.ppReport_Linha, pdf);
    form.Q_Linha.first();
    exportacao::exportar_excel2(form.Q_Linha, xlsx);
    if (QFile(pdf).size() == 0 || QFile(xlsx).size() == 0) throw std::runtime_error("an export wrote nothing");
    form.close();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    auto option = [&](const char* name, int fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int cycles = option("--cycles", quick ? 60 : 300);
    const int boxes = option("--boxes", 2000);
    const int warmUp = std::min(10, cycles / 2);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    suitedb::DemoOptions demo;
    demo.boxes = boxes;
    const QByteArray role = qgetenv("ZEPRA_ROLE_PASSWORD").isEmpty() ? QByteArray("SoakRolePassword1")
                                                                      : qgetenv("ZEPRA_ROLE_PASSWORD");
    suitedb::createDemoDatabase(db.toStdString(), demo, role.toStdString());
    qputenv("ZEPRA_ROLE_PASSWORD", role);

    auto dialogs = std::make_shared<SoakDialogs>();
    ui::setDialogService(dialogs);
    est026::LibraryStartUp();
    zdb::ParamList& p = DataModule_Library->Database1.params();
    p.setValue(QStringLiteral("SERVER NAME"), db);
    p.setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));

    int failures = 0;
    auto cycle = [&](bool modal, int number) {
        try {
            if (modal) {
                // Works the form once its own loop turns; whatever fails is reported after the form closed.
                QTimer driver;
                driver.setInterval(1);
                std::exception_ptr failure;
                QObject::connect(&driver, &QTimer::timeout, [&] {
                    auto* f = qobject_cast<TF_REstoqueFisicoValorizadoTellari*>(QApplication::activeModalWidget());
                    if (!f) return;
                    driver.stop();
                    try {
                        useForm(*f, dir.path(), *dialogs);
                    } catch (...) {
                        failure = std::current_exception();
                        f->close();
                    }
                });
                driver.start();
                est026::OpenStockReport(true);
                if (failure) std::rethrow_exception(failure);
            } else {
                est026::OpenStockReport(false);
                useForm(*F_REstoqueFisicoValorizadoTellari, dir.path(), *dialogs);
            }
        } catch (const std::exception& e) {
            ++failures;
            std::fprintf(stderr, "soak_est026: cycle %d failed: %s\n", number, e.what());
        }
        if (dialogs->messages > 0) {
            ++failures;
            std::fprintf(stderr, "soak_est026: cycle %d showed: %s\n", number, qPrintable(dialogs->last));
            dialogs->messages = 0;
        }
    };

    // Modal openings: each form is released when closed, so nothing may grow.
    for (int i = 1; i <= warmUp; ++i) cycle(true, i);
    const Held warm = Held::now();
    const long long warmRss = liveRssKb();
    print("modal, after warm-up", warm);
    for (int i = warmUp + 1; i <= cycles; ++i) {
        cycle(true, i);
        if (i % 50 == 0) std::printf("# modal, %d cycles: rss %lld kB\n", i, liveRssKb());
    }
    const Held afterModal = Held::now();
    const long long modalRss = liveRssKb();
    print("modal, at the end", afterModal);
    std::printf("EST026 soak, %d modal open/preview/PDF/xlsx/close cycles on %d boxes: rss %lld kB after %d, %lld kB "
                "after %d ratio=%.3f target=1.05\n",
                cycles, boxes, warmRss, warmUp, modalRss, cycles, double(modalRss) / double(warmRss));
    bool leaked = !(afterModal == warm);

    // Modeless openings: a closed modeless form is only hidden and lives until the library is unloaded, so
    // windows and query objects grow by one form each; server statements and descriptors must not.
    const int modeless = std::max(1, cycles / 5);
    for (int i = 1; i <= modeless; ++i) cycle(false, cycles + i);
    const Held afterModeless = Held::now();
    const long long modelessRss = liveRssKb();
    print("modeless, at the end", afterModeless);
    std::printf("# EST026 soak, %d modeless cycles (forms kept hidden until unload): %.0f kB per hidden form\n",
                modeless, double(modelessRss - modalRss) / modeless);
    std::printf("# peak rss %lld kB\n", statusKb("VmHWM:"));
    leaked = leaked || afterModeless.statements != warm.statements || afterModeless.descriptors != warm.descriptors ||
             afterModeless.windows != warm.windows + modeless;

    est026::LibExit();
    est026::LibraryUnload();
    if (leaked) {
        std::fprintf(stderr, "soak_est026: resources left behind by the cycles\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
