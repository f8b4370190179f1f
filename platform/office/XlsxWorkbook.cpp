#include "office/XlsxWorkbook.h"

#include "office/XlsxError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace office {

namespace {

// libxlsxwriter creates its output only when the workbook is closed, so writing to a fresh name
// beside the target and renaming it over the target keeps the old file intact on any failure.
QString tempNameBeside(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

} // namespace

XlsxWorkbook::XlsxWorkbook(QString fileName)
    : fileName_(std::move(fileName)), tempName_(tempNameBeside(fileName_)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    const QByteArray name = QFile::encodeName(tempName_);
    book_ = workbook_new_opt(name.constData(), &options);
    if (!book_)
        throw XlsxError(QStringLiteral("Cannot create workbook \"%1\": %2")
                            .arg(fileName_, QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED))));
}

XlsxWorkbook::~XlsxWorkbook() {
    // Freed without being written: the temp file is only created by workbook_close().
    if (book_) lxw_workbook_free(book_);
}

lxw_workbook* XlsxWorkbook::liveBook() const {
    if (!book_) throw XlsxError(QStringLiteral("Workbook \"%1\" was already saved").arg(fileName_));
    return book_;
}

XlsxSheet& XlsxWorkbook::addSheet(const QString& name) {
    lxw_workbook* book = liveBook();
    lxw_worksheet* sheet = nullptr;
    QString actual = name;
    if (name.isEmpty()) {
        sheet = workbook_add_worksheet(book, nullptr);
        actual = QStringLiteral("Sheet%1").arg(sheets_.size() + 1);
    } else {
        const QByteArray utf8 = name.toUtf8();
        const lxw_error problem = workbook_validate_sheet_name(book, utf8.constData());
        if (problem != LXW_NO_ERROR)
            throw XlsxError(QStringLiteral("Invalid sheet name \"%1\": %2")
                                .arg(name, QString::fromUtf8(lxw_strerror(problem))));
        sheet = workbook_add_worksheet(book, utf8.constData());
    }
    if (!sheet) throw XlsxError(QStringLiteral("Cannot add sheet \"%1\" to \"%2\"").arg(actual, fileName_));
    sheets_.push_back(std::make_unique<XlsxSheet>(*this, sheet, actual));
    return *sheets_.back();
}

lxw_format* XlsxWorkbook::dateFormat() {
    if (!dateFormat_) {
        dateFormat_ = workbook_add_format(liveBook());
        format_set_num_format(dateFormat_, "dd/mm/yyyy");
    }
    return dateFormat_;
}

lxw_format* XlsxWorkbook::dateTimeFormat() {
    if (!dateTimeFormat_) {
        dateTimeFormat_ = workbook_add_format(liveBook());
        format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
    }
    return dateTimeFormat_;
}

void XlsxWorkbook::save() {
    lxw_workbook* book = liveBook();
    // A workbook without sheets is not a valid xlsx file.
    if (sheets_.empty()) addSheet();
    book_ = nullptr;
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(tempName_);
        throw XlsxError(
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName_, QString::fromUtf8(lxw_strerror(rc))));
    }
    const QFileInfo old(fileName_);
    QFileDevice::Permissions perms = old.exists() ? QFile::permissions(fileName_)
                                                  : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(tempName_, perms);
    if (std::rename(QFile::encodeName(tempName_).constData(), QFile::encodeName(fileName_).constData()) !=
        0) {
        const int err = errno;
        QFile::remove(tempName_);
        throw XlsxError(QStringLiteral("Cannot write \"%1\": %2")
                            .arg(fileName_, QString::fromLocal8Bit(std::strerror(err))));
    }
}

} // namespace office
