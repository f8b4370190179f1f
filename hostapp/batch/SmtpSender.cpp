/*
 * Builds one mail in a libcurl handle, sends it in a single blocking call and turns the outcome
 * into a text, empty on success. The connection, login, envelope, headers and body parts are set
 * in turn before the call. The lists and the body tree are handed over as pointers, so they are
 * locals that must outlive the transfer. While it runs, onTrace gathers the server's replies, from
 * which send() completes the reason for a failure.
 */
#include "SmtpSender.h"

#include "secrets/Scrub.h"

#include <QDateTime>
#include <QFileInfo>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// What the server answered last, and its last refusal (a 4xx or 5xx reply). Only incoming replies are kept:
// what this program sends (the login among it) never reaches this.
struct Replies {
    QByteArray last;
    QByteArray refusal;
};

int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* r = static_cast<Replies*>(user);
    // The data carries no closing zero, so its size must be given; trimming drops the line ending.
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    r->last = line;
    // The first digit tells a refusal: "550 no such user" is kept, "250 OK" is not. A later
    // harmless reply leaves the refusal in place.
    if (!line.isEmpty() && (line[0] == '4' || line[0] == '5')) r->refusal = line;
    return 0;
}

QByteArray angled(const QString& address) {
    return '<' + address.toUtf8() + '>';
}

QByteArray contentType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf") return "application/pdf";
    if (suffix == u"xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == u"csv") return "text/csv; charset=UTF-8";
    if (suffix == u"html") return "text/html; charset=UTF-8";
    return "application/octet-stream";
}

// One deleter serves the three libcurl types; the pointer's type picks the matching release
// function.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Returns the head to keep from now on. When memory runs out curl_slist_append gives null and
// leaves the old list intact, so the old head is returned and stays owned.
curl_slist* append(curl_slist* list, const QByteArray& line) {
    curl_slist* next = curl_slist_append(list, line.constData());
    return next ? next : list;
}

} // namespace

QByteArray SmtpSender::encodedHeader(const QString& subject) {
    QString clean;
    // A subject "Stock\r\nBcc: x" becomes "Stock Bcc: x": each control character turns into a
    // blank, then simplified() merges the run of blanks.
    for (const QChar c : subject)
        clean += c.category() == QChar::Other_Control ? QChar(u' ') : c;
    clean = clean.simplified();
    bool ascii = true;
    for (const QChar c : clean)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) return clean.toLatin1();
    // Encoded words of at most 75 characters each, never splitting a character's bytes.
    QByteArray out, piece;
    // Closes the piece gathered so far as one encoded word. The blank between two words is not
    // part of the subject: mail readers drop it when they join them.
    auto flush = [&] {
        if (piece.isEmpty()) return;
        if (!out.isEmpty()) out += ' ';
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
        piece.clear();
    };
    for (const uint cp : clean.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8();
        // 45 bytes give 60 base64 characters, and the 12 around them make 72, within the limit of
        // 75. With 44 bytes gathered, a two-byte character would make 46, so it starts the next
        // word.
        if (piece.size() + bytes.size() > 45) flush();
        piece += bytes;
    }
    flush();
    return out;
}

QString SmtpSender::send(const OutgoingMail& mail) const {
    static std::once_flag started;
    // libcurl's global set-up must run once for the process and before the first handle; call_once
    // also holds back a second thread until it is done.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return QStringLiteral("libcurl could not start");
    CURL* c = curl.get();
    // Zeroed so that an empty first character later shows that libcurl wrote no detail of its own.
    char failure[CURL_ERROR_SIZE] = {};
    Replies replies;
    const QByteArray url = settings_.url().toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, failure);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Bounds the whole transfer, attachments included, while the 30 seconds above bound the
    // connecting alone.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
    // CURLUSESSL_ALL makes the send fail when the server offers no STARTTLS, rather than go on in
    // the clear. With Tls nothing is asked here, since the smtps scheme encrypts from the first
    // byte.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     settings_.security == MailSettings::Security::StartTls ? long(CURLUSESSL_ALL)
                                                                            : long(CURLUSESSL_NONE));
    // The trace hands the server's replies to onTrace and prints nothing itself.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onTrace);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
    // libcurl calls the debug function only while verbose is on, so without this the replies would
    // stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    QByteArray user = settings_.user.toUtf8(), password = settings_.password.toUtf8();
    if (!settings_.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = angled(settings_.from);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    QByteArrayList to;
    for (const QString& address : mail.to) {
        // The list is released before it is extended because append returns the same head: a reset
        // with the old pointer still held would free the list it was just given.
        recipients.reset(append(recipients.release(), angled(address)));
        to << address.toUtf8();
    }
    // These envelope recipients decide who gets the mail; the To header below only shows them.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, CurlDeleter> headers;
    for (const QByteArray& line :
         {"From: " + settings_.from.toUtf8(), "To: " + to.join(", "),
          "Subject: " + encodedHeader(mail.subject),
          "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()})
        headers.reset(append(headers.release(), line));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    // The body as text and as HTML, the one a reader's program prefers shown; then each file.
    std::unique_ptr<curl_mime, CurlDeleter> message(curl_mime_init(c));
    curl_mime* alternatives = curl_mime_init(c);
    const QByteArray text = mail.text.toUtf8();
    curl_mimepart* part = curl_mime_addpart(alternatives);
    curl_mime_data(part, text.constData(), size_t(text.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");
    // In multipart/alternative the last part is the preferred one, so the HTML must follow the
    // plain text.
    part = curl_mime_addpart(alternatives);
    curl_mime_data(part, mail.html.constData(), size_t(mail.html.size()));
    curl_mime_type(part, "text/html; charset=UTF-8");
    curl_mime_encoder(part, "quoted-printable");
    part = curl_mime_addpart(message.get());
    curl_mime_subparts(part, alternatives); // the message owns it from here
    curl_mime_type(part, "multipart/alternative");
    std::unique_ptr<curl_slist, CurlDeleter> inlined(
        curl_slist_append(nullptr, "Content-Disposition: inline"));
    // The 0 leaves the list with the smart pointer, so libcurl does not free it as well.
    curl_mime_headers(part, inlined.get(), 0);
    for (const QString& path : mail.attachments) {
        part = curl_mime_addpart(message.get());
        const QByteArray local = QFile::encodeName(path);
        if (curl_mime_filedata(part, local.constData()) != CURLE_OK)
            return QStringLiteral("cannot attach %1").arg(path);
        // Must follow curl_mime_filedata, which sets a name from the local path; this one replaces
        // it with the UTF-8 name the recipient sees.
        curl_mime_filename(part, QFileInfo(path).fileName().toUtf8().constData());
        curl_mime_type(part, contentType(path).constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, message.get());

    const CURLcode rc = curl_easy_perform(c);
    // Overwrites the UTF-8 copy made here; settings_.password is left, as the scrubbing below
    // needs it.
    password.fill('\0');
    if (rc == CURLE_OK) return {};
    // Prefers libcurl's detailed text for this transfer to the general one for its code.
    QString reason = QString::fromUtf8(failure[0] ? failure : curl_easy_strerror(rc));
    if (!replies.refusal.isEmpty())
        reason += QStringLiteral("; the server said: ") + QString::fromUtf8(replies.refusal);
    return zdb::secrets::scrubbed(reason, {settings_.password});
}
