#pragma once
// A date edit: masked input "dd/mm/yyyy" (optionally followed by a time
// "hh:nn:ss") that may stay empty, with a calendar that drops down from its
// button, or with F4 / Alt+Down. An empty edit holds the null date.
//
// Leaving the edit with a text that is neither empty nor a valid date raises
// the conversion error ("'31/02/2024' is not a valid date") through the
// application's exception handling, and the focus stays in the edit with the
// text selected, so the typed text is never silently dropped.

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QCalendarWidget;
class QFrame;
class QPushButton;

namespace ui {

class DateEdit : public QWidget {
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);
    ~DateEdit() override;

    // The date, or a null QDate when the edit is empty or its text is not a date.
    QDate date() const;
    // Date and time (midnight when the time part is not shown); invalid when empty or not a date.
    QDateTime dateTime() const;
    // Shows `date`; a null date empties the edit.
    void setDate(const QDate& date);
    void setDateTime(const QDateTime& dateTime);

    // The text as shown without the mask's blanks; "" when nothing is typed.
    QString text() const;
    // Puts `text` into the mask as if typed.
    void setText(const QString& text);
    void clear();

    bool isEmpty() const;
    // True when the edit is empty or holds a valid date (and time).
    bool hasValidValue() const;
    // Raises ConvertError when the edit is neither empty nor valid.
    void validate() const;

    // With the time part shown the mask grows to "dd/mm/yyyy hh:nn:ss";
    // without it (the default) no time is shown or kept.
    void setTimeShown(bool shown);
    bool isTimeShown() const { return timeShown_; }

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }

    // Opens the calendar below the edit (on today when empty); closing it with
    // a chosen day sets the date. The popup is made on first use.
    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;
    QCalendarWidget* calendar() const;
    QPushButton* todayButton() const;
    QPushButton* clearButton() const;

signals:
    // Emitted when the value (date() / dateTime()) changes.
    void dateChanged(const QDate& date);
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyMask();
    void onTextEdited();
    void chooseFromCalendar(const QDate& date);
    QString maskBlanksRemoved() const;

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* today_ = nullptr;
    QPushButton* clear_ = nullptr;
    bool timeShown_ = false;
    bool refocusing_ = false;
    QDateTime lastValue_;
};

} // namespace ui
