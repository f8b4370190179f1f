#pragma once
// A demo suite database attached to the library's data module, a recording dialog service and a shown
// EST026 form, as the host leaves them when the user opens the report.
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "ui/testing/RecordingDialogService.h"

#include <QDate>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QDialog;
class QLineEdit;

namespace est026test {

// Runs ACTION once a top-level dialog of type T is visible (its own loop is turning).
void whenDialogShown(const std::function<QDialog*()>& find, std::function<void(QDialog*)> action);
// The visible preview window, if any.
QDialog* visiblePreview();

// Plain SQLite on the test's database file: a scalar or a row of numbers, for expectations computed
// without the library. With BASEDATE, the connection first generates its own base-date position at that
// day for every warehouse (zepra_pcp__estoque_data_base).
double scalar(const QString& dbFile, const QString& sql, const QDate& baseDate = {});
std::vector<std::vector<QVariant>> rows(const QString& dbFile, const QString& sql, const QDate& baseDate = {});
void execute(const QString& dbFile, const QString& sql);
// Day number (days since 30/12/1899) of DATE, as the suite stores dates.
double dayNumber(const QDate& date);

class Est026Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates and shows a fresh form (FormShow runs); the previous one is released.
    void openForm();

    // Puts TEXT into FIELD as typed, then leaves it with Tab.
    void typeAndLeave(QLineEdit* field, const QString& text);
    // Clicks "&Imprime" with the print dialog cancelled: the run goes up to the output step.
    void runToPrinter();
    // Clicks "&Visualiza" and closes the preview as soon as it shows.
    void runToPreview();
    // Section NAME of Q_Linha is switched on.
    bool sectionOn(const QString& name) const;
    QVariant param(const QString& name) const;
    // Rows of the suite's SQL run on the test's own session: what the session keeps to itself (its IN-clause
    // lists, its base-date position) is seen only there. Numbers as doubles, texts as strings.
    std::vector<std::vector<QVariant>> sessionRows(const QString& sql) const;
    double sessionScalar(const QString& sql) const;
    void sessionExecute(const QString& sql) const;
    // The messages shown since the last clear, as texts.
    QStringList messages() const;

    // Boxes of the demo database SetUp creates (0: the support's default).
    long long demoBoxes = 0;
    QString dbFile;
    int handle = 0;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    TF_REstoqueFisicoValorizadoTellari* form = nullptr;
    int printDialogCalls = 0;
};

} // namespace est026test
