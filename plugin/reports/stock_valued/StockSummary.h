#pragma once
// The figures a manager looks for first, for one run of report EST026: the company, the stock's moment,
// total value, kg and boxes, the share of the stock older than 90 days (or in the last age bucket), what has
// no value, and the filters as the report's header prints them. The page, the spreadsheet and the mail all
// show this one list, each in its own form.
#include "StockAgeing.h"

#include <QList>
#include <QLocale>
#include <QString>

class TF_REstoqueFisicoValorizadoTellari;

struct StockSummaryItem {
    enum class Kind { Text, Money, Kg, Count, Share };
    QString label;
    QString text; // the whole figure as a person reads it, in the run's locale
    Kind kind = Kind::Text;
    double number = 0; // the figure as a number, for every kind but Text (a share as a fraction)
    QString detail; // when the text says more than the number: the text, for a spreadsheet's cell beside it
};

class StockSummary {
public:
    // The summary of the run FORM just prepared (its Q_Linha open; its cursor moves) and its AGEING, in
    // LANGUAGE (1 to 3), numbers in the report's locale. Reads the report's header captions as printing
    // would set them; no query beyond the ones printing makes.
    static StockSummary of(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language);

    const QString& title() const { return title_; } // the report's title
    const QString& company() const { return company_; }
    const QList<StockSummaryItem>& figures() const { return figures_; } // company and moment first
    const QList<StockSummaryItem>& filters() const { return filters_; } // caption and value, as printed
    // The products without a value, as the ageing lists them.
    const std::vector<StockAgeingUnvalued>& unvalued() const { return unvalued_; }
    const QLocale& locale() const { return locale_; }
    int language() const { return language_; }

    // A text for a mail subject or a file: the company and the stock's day.
    QString subject() const;
    // Every figure and filter as "label: text" lines, then the products without value.
    QString plainText() const;
    // The same as an HTML fragment (a heading, a table, the list), escaped; no script, no fetch.
    QByteArray html() const;

    // Number formats as a spreadsheet takes them.
    static QString spreadsheetFormat(StockSummaryItem::Kind kind);

private:
    QString title_;
    QString company_;
    QString day_;
    QList<StockSummaryItem> figures_;
    QList<StockSummaryItem> filters_;
    std::vector<StockAgeingUnvalued> unvalued_;
    QLocale locale_;
    int language_ = 1;
};
