#pragma once
#include "report/Band.h"

namespace report {

// A level of grouping: a new group starts whenever the value of the break field changes from one row
// to the next. Its header prints before the group's first row, its footer after its last.
class Group {
public:
    explicit Group(QString breakField);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    const QString& breakField() const { return breakField_; }
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    const Band& header() const { return header_; }
    const Band& footer() const { return footer_; }

private:
    QString breakField_;
    Band header_;
    Band footer_;
};

} // namespace report
