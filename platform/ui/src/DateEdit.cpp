/*
 * Provides a date field, with an optional time, made of a masked line edit and a button that drops
 * down a calendar. The edit's text is the only place the value lives: dateTime() parses it anew on
 * each call, and the setters and the calendar all write through it. lastValue_ merely remembers
 * the value last seen, so that onTextEdited() can announce real changes only. An event filter on
 * the edit opens the calendar from the keyboard and holds the focus while the text is not a valid
 * value.
 */
#include "ui/DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Conversions.h"
#include "ui/Errors.h"
#include "ui/GridLocalizer.h"
#include "ui/Guard.h"

namespace ui {
namespace {

// Each 9 takes one digit. The time mask begins with a blank because parseDateTime() splits date
// from time at the first space.
const QString kDateMask = QStringLiteral("99/99/9999");
const QString kTimeMask = QStringLiteral(" 99:99:99");

// An empty masked edit still returns its separators, so emptiness is judged by the absence of
// digits and not by the text's length.
bool hasDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit"));
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("calendarButton"));
    button_->setArrowType(Qt::DownArrow);
    // Clicking the button must not take the focus from the edit, which would set off the check on
    // leaving it.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(gridText(QStringLiteral("DateEdit.Calendar")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    applyMask();
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this] { onTextEdited(); });
    connect(edit_, &QLineEdit::editingFinished, this, &DateEdit::editingFinished);
    connectGuarded0(button_, &QToolButton::clicked, this, [this] {
        if (isCalendarVisible())
            hideCalendar();
        else
            showCalendar();
    });
}

DateEdit::~DateEdit() = default;

// Rebuilds the mask for the current mode and writes the value back in that mode's layout.
void DateEdit::applyMask() {
    // Read before the mask changes, since setInputMask() reworks the text it is parsed from.
    const QDateTime keep = dateTime();
    // The edit's signals are held back so that the intermediate texts raise no dateChanged;
    // lastValue_ is therefore brought up to date by hand at the end.
    const QSignalBlocker block(edit_);
    edit_->setInputMask(kDateMask + (timeShown_ ? kTimeMask : QString()) + QStringLiteral(";_"));
    if (keep.isValid())
        edit_->setText(timeShown_ ? formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), keep)
                                  : formatDateTime(QStringLiteral("dd/mm/yyyy"), keep));
    else
        edit_->clear();
    lastValue_ = dateTime();
}

QString DateEdit::maskBlanksRemoved() const {
    return edit_->text();
}

bool DateEdit::isEmpty() const {
    return !hasDigit(edit_->text());
}

QString DateEdit::text() const {
    // Without this an untouched field would return its bare separators.
    if (isEmpty()) return QString();
    // The display text keeps the positions of missing digits; they read as blanks.
    QString shown = edit_->displayText();
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown.trimmed();
}

QDateTime DateEdit::dateTime() const {
    if (isEmpty()) return QDateTime();
    QDateTime value;
    const QString t = text();
    if (timeShown_) {
        // Once the time is shown, its places must be filled too: a date followed by an empty time
        // does not parse.
        if (!tryStrToDateTime(t, value)) return QDateTime();
        return value;
    }
    QDate d;
    // Only a complete day, month and four-digit year is a date here.
    if (t.size() != 10 || !tryStrToDate(t, d)) return QDateTime();
    return QDateTime(d, QTime(0, 0));
}

QDate DateEdit::date() const {
    const QDateTime dt = dateTime();
    return dt.isValid() ? dt.date() : QDate();
}

// An empty field is valid; only text that has digits but does not parse is not.
bool DateEdit::hasValidValue() const {
    return isEmpty() || dateTime().isValid();
}

void DateEdit::validate() const {
    if (hasValidValue()) return;
    const char* pattern = timeShown_ ? "'%1' is not a valid date and time" : "'%1' is not a valid date";
    throw ConvertError(QString::fromLatin1(pattern).arg(text()));
}

void DateEdit::setDate(const QDate& date) {
    setDateTime(date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

// Goes through the edit with its signals active, so a changed value reaches onTextEdited() and is
// announced, unlike in applyMask().
void DateEdit::setDateTime(const QDateTime& dt) {
    if (!dt.isValid()) {
        clear();
        return;
    }
    edit_->setText(timeShown_ ? formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dt)
                              : formatDateTime(QStringLiteral("dd/mm/yyyy"), dt));
}

void DateEdit::setText(const QString& text) {
    edit_->setText(text);
}

void DateEdit::clear() {
    edit_->clear();
}

void DateEdit::setTimeShown(bool shown) {
    if (timeShown_ == shown) return;
    timeShown_ = shown;
    applyMask();
}

// All unfinished texts count as the same "no value". Typing a date into an empty field signals
// once, at the last digit, and deleting one digit of it signals once more with a null date. A
// change of the time alone is signalled as well, since whole date-times are compared.
void DateEdit::onTextEdited() {
    const QDateTime now = dateTime();
    if (now == lastValue_ || (!now.isValid() && !lastValue_.isValid())) return;
    lastValue_ = now;
    emit dateChanged(now.isValid() ? now.date() : QDate());
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F4 ||
                (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                guard([this] { showCalendar(); });
                // Consumed, so the line edit does not act on the key as well.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease && isEmpty() && !edit_->hasSelectedText()) {
            // An empty mask is filled from its start, wherever it was clicked.
            edit_->setCursorPosition(0);
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Window switches and popups (our own calendar included) are not a departure.
            if (!refocusing_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !hasValidValue() && isEnabled()) {
                // validate() throws here, and guard() has to contain it for the lines that return
                // the focus to run.
                guard([this] { validate(); });
                // Stops a focus loss raised during setFocus() from starting the same check again.
                refocusing_ = true;
                edit_->setFocus(Qt::OtherFocusReason);
                edit_->selectAll();
                refocusing_ = false;
                // The edit keeps the focus: it must not see this departure.
                return true;
            }
        }
    } else if (watched == popup_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hideCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateEdit::changeEvent(QEvent* event) {
    // A calendar left open could still change a field that has been disabled.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) hideCalendar();
    QWidget::changeEvent(event);
}

void DateEdit::showCalendar() {
    // The calendar writes through setDateTime(), which a read-only edit would not stop, so it is
    // refused here.
    if (!isEnabled() || edit_->isReadOnly()) return;
    // Built on first use and kept for later openings. The frame is a child of this widget and the
    // controls are children of the frame, so they are deleted along with it.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("calendarPopup"));
        popup_->setFrameShape(QFrame::StyledPanel);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setGridVisible(true);
        today_ = new QPushButton(gridText(QStringLiteral("DateEdit.Today")), popup_);
        today_->setObjectName(QStringLiteral("todayButton"));
        clear_ = new QPushButton(gridText(QStringLiteral("DateEdit.Clear")), popup_);
        clear_->setObjectName(QStringLiteral("clearButton"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(today_);
        buttons->addWidget(clear_);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(calendar_);
        layout->addLayout(buttons);
        popup_->installEventFilter(this);
        // `activated` covers Enter and `clicked` the single mouse click. A double click may
        // deliver both, but choosing the same date again changes nothing and raises no second
        // dateChanged.
        connectGuarded(calendar_, &QCalendarWidget::activated, this,
                       [this](QDate d) { chooseFromCalendar(d); });
        connectGuarded(calendar_, &QCalendarWidget::clicked, this,
                       [this](QDate d) { chooseFromCalendar(d); });
        connectGuarded0(today_, &QPushButton::clicked, this,
                        [this] { chooseFromCalendar(QDate::currentDate()); });
        connectGuarded0(clear_, &QPushButton::clicked, this, [this] {
            clear();
            hideCalendar();
        });
    }
    const QDate current = date();
    // Selecting from code emits neither `clicked` nor `activated`, so opening the calendar on
    // today leaves an empty field empty.
    calendar_->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    popup_->adjustSize();
    // The popup is a window of its own and needs screen coordinates; this point is the field's
    // lower left corner.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    // Uses a focus reason that the filter exempts, so an unfinished date does not block the
    // calendar that can replace it.
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEdit::hideCalendar() {
    if (popup_) popup_->hide();
}

bool DateEdit::isCalendarVisible() const {
    return popup_ && popup_->isVisible();
}

// Set only once showCalendar() has built the popup; the same goes for the two button accessors
// below.
QCalendarWidget* DateEdit::calendar() const {
    return calendar_;
}
QPushButton* DateEdit::todayButton() const {
    return today_;
}
QPushButton* DateEdit::clearButton() const {
    return clear_;
}

// The value is written first, so dateChanged is emitted while the popup is still open; then the
// focus returns to the edit for further typing.
void DateEdit::chooseFromCalendar(const QDate& chosen) {
    QDateTime dt = dateTime();
    // The time part, when shown, is kept; a new value starts at midnight.
    setDateTime(QDateTime(chosen, dt.isValid() ? dt.time() : QTime(0, 0)));
    hideCalendar();
    edit_->setFocus(Qt::PopupFocusReason);
}

} // namespace ui
