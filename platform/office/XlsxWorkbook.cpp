/*
 * Builds an xlsx workbook through libxlsxwriter and puts it on disk in two stages. Sheets and
 * formats gather in the library's workbook, which every sheet shares through its pointer back
 * here. Saving closes that workbook, so the library writes its output to an in-memory file, and
 * those bytes are then copied into a staged file. Closing happens once: from then on the null
 * book_ makes liveBook() raise for further sheets and saves.
 */
#include "office/XlsxWorkbook.h"

#include "office/XlsxError.h"

#include "files/FileError.h"
#include "files/StagedFile.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>

namespace office {

XlsxWorkbook::XlsxWorkbook(QString fileName) : fileName_(std::move(fileName)) {
    // libxlsxwriter writes the file itself and prints its own errors: it gets a file in memory, and what
    // goes to the disk is written and checked by us (the file's name and the system's reason, whole or
    // nothing). The /proc name reopens that very file.
    memory_ = ::memfd_create("xlsx", MFD_CLOEXEC);
    if (memory_ < 0)
        throw XlsxError(QStringLiteral("Cannot create workbook \"%1\": %2")
                            .arg(fileName_, QString::fromLocal8Bit(std::strerror(errno))));
    lxw_workbook_options options{};
    // With this off the library holds the cells until the close, so rows may be written in any
    // order.
    options.constant_memory = LXW_FALSE;
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(memory_);
    book_ = workbook_new_opt(name.constData(), &options);
    // The destructor does not run when a constructor throws, so the descriptor has to be closed
    // here.
    if (!book_) {
        ::close(memory_);
        throw XlsxError(QStringLiteral("Cannot create workbook \"%1\": %2")
                            .arg(fileName_, QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED))));
    }
}

XlsxWorkbook::~XlsxWorkbook() {
    if (book_) lxw_workbook_free(book_);
    ::close(memory_);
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
        // Asked beforehand to get a reason for the message; adding the sheet reports failure only
        // as null.
        const lxw_error problem = workbook_validate_sheet_name(book, utf8.constData());
        if (problem != LXW_NO_ERROR)
            throw XlsxError(QStringLiteral("Invalid sheet name \"%1\": %2")
                                .arg(name, QString::fromUtf8(lxw_strerror(problem))));
        sheet = workbook_add_worksheet(book, utf8.constData());
    }
    if (!sheet) throw XlsxError(QStringLiteral("Cannot add sheet \"%1\" to \"%2\"").arg(actual, fileName_));
    // Each sheet is a separate heap object, so references handed out earlier stay valid when the
    // vector grows.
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

lxw_format* XlsxWorkbook::numberFormat(const QString& numberFormat) {
    if (numberFormat.isEmpty()) return nullptr;
    // A reference into the map, so the assignment below fills the cache entry itself. If
    // liveBook() raises, the entry stays null and the next call tries again.
    lxw_format*& format = numberFormats_[numberFormat];
    if (!format) {
        format = workbook_add_format(liveBook());
        format_set_num_format(format, numberFormat.toUtf8().constData());
    }
    return format;
}

// Only FileError is translated here; closeBook() raises XlsxError itself. A failed copy skips
// commit().
void XlsxWorkbook::save() {
    closeBook(fileName_);
    try {
        files::StagedFile file(fileName_);
        copyInto(file);
        file.commit();
    } catch (const files::FileError& e) {
        throw XlsxError(QStringLiteral("Cannot write \"%1\": %2")
                            .arg(fileName_, QString::fromLocal8Bit(std::strerror(e.error()))));
    }
}

void XlsxWorkbook::saveTo(files::StagedFile& file) {
    closeBook(file.destination());
    copyInto(file);
}

void XlsxWorkbook::closeBook(const QString& destination) {
    lxw_workbook* book = liveBook();
    // A workbook without sheets is not a valid xlsx file.
    if (sheets_.empty()) addSheet();
    // Cleared before the close because workbook_close() frees the workbook even when it fails; the
    // destructor would otherwise free it again. A failed close therefore also counts as saved.
    book_ = nullptr;
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        throw XlsxError(
            QStringLiteral("Cannot write \"%1\": %2").arg(destination, QString::fromUtf8(lxw_strerror(rc))));
}

void XlsxWorkbook::copyInto(files::StagedFile& file) {
    std::vector<char> chunk(1 << 16);
    for (off_t at = 0;;) {
        // Reads by explicit offset, independent of the descriptor's position: 150000 bytes arrive
        // as 65536, 65536 and 18928, then 0 ends the loop.
        const ssize_t n = ::pread(memory_, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw files::FileError(file.destination(), errno);
        if (n == 0) break;
        if (file.write(chunk.data(), n) != n) break; // the file keeps the failure; finish() raises it
        at += n;
    }
    file.finish();
}

} // namespace office
