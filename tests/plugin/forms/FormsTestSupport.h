#pragma once
// Helpers shared by the form tests: showing a window for keyboard input and
// a small report whose pages are easy to tell apart.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "report/DBText.h"
#include "report/MemoryPipeline.h"
#include "report/Report.h"

// Shows `w` and makes it the active window, so keys and shortcuts reach it.
inline bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Sends a key to whatever has the focus in the active window (the way a user's key travels).
inline void typeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key, mods);
}

// A report of `pages` pages: one row per page, each showing "Página <n>" in its detail band.
struct PagedReport {
    explicit PagedReport(int pages, double detailHeightMm = 270)
        : pipeline(QStringList{QStringLiteral("TEXTO")})
    {
        for (int i = 1; i <= pages; ++i)
            pipeline.addRow({QStringLiteral("Página %1").arg(i)});
        report.setPipeline(&pipeline);
        report.detail().setHeight(detailHeightMm);
        auto& text = report.detail().add<report::DBText>(QStringLiteral("ppDBText1"), QStringLiteral("TEXTO"));
        text.setGeometry(10, 10, 100, 6);
        report.beforePrint = [this](report::Report&) {
            ++runs;
            if (failNextRuns > 0) {
                --failNextRuns;
                throw std::runtime_error("falha ao gerar");
            }
        };
    }
    report::MemoryPipeline pipeline;
    report::Report report;
    int runs = 0;         // generations started
    int failNextRuns = 0; // how many of the next generations fail
};
