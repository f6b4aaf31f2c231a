/*
 * Sends one e-mail over SMTP through libcurl, with at most one file attached. send turns a Windows
 * attachment path into a host path and a base name, then hands on to sendWithHostAttachment. That
 * method checks the server, port, addresses and attachment before any network work. It then sets
 * the URL, TLS mode, login, envelope, headers and a MIME body (a quoted-printable text part plus a
 * base64 attachment), runs the transfer and frees every curl object. A failure returns a code,
 * either a kSmtp constant or a CURLcode, and, when errorText is given, an Italian message built
 * from a summary of the code and the best detail available.
 */
#include "core/platform/smtp.h"

#include "core/platform/curl_init.h"
#include "core/platform/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>

namespace brex::platform {

namespace {

// Bounds name lookup and connecting. The longer limit below bounds the whole transfer, attachment
// upload included.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTimeoutSeconds = 300;

using detail::initCurlOnce;

// Handed to onDebug through CURLOPT_DEBUGDATA. Each failing reply overwrites lastFailure, so after
// the transfer it holds the last one.
struct Replies {
    QString lastFailure;
};

// Only what the server says is kept: the client's lines carry the login.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only header lines coming from the server are inspected. The callback returns 0 in every
    // case, as libcurl expects.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = QString::fromLatin1(data, static_cast<qsizetype>(size)).trimmed();
    // In SMTP a reply starting with 4 or 5 is a failure, so a line like "535 Authentication
    // failed" is kept.
    if (line.size() >= 3 && (line.at(0) == QLatin1Char('4') || line.at(0) == QLatin1Char('5')))
        static_cast<Replies *>(user)->lastFailure = line;
    return 0;
}

bool usableAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    // The address is put between angle brackets in MAIL FROM, RCPT TO and the headers. Blanks,
    // control characters, brackets, commas, semicolons and quotes would break out of that or split
    // the recipient.
    return std::none_of(address.begin(), address.end(), [](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('"');
    });
}

bool usableHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    // The host goes into a URL, where "/", "@", "?" or "#" would move it into another part of the
    // URL.
    return std::none_of(host.begin(), host.end(), [](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('@')
            || c == QLatin1Char('?') || c == QLatin1Char('#');
    });
}

// RFC 2047 for a header text that is not plain ASCII; line breaks become blanks (no header injection).
QByteArray headerText(const QString &text)
{
    QString clean = text;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Text of printable ASCII only goes out as it stands. Anything else becomes encoded words.
    const bool ascii = std::all_of(clean.begin(), clean.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (ascii)
        return clean.toLatin1();
    // Encoded words hold at most 75 characters: the text is cut into pieces on character boundaries.
    QByteArray out;
    QString piece;
    auto flush = [&]() {
        if (piece.isEmpty())
            return;
        if (!out.isEmpty())
            out += " ";
        out += "=?UTF-8?B?" + piece.toUtf8().toBase64() + "?=";
        piece.clear();
    };
    // A piece is flushed once its UTF-8 reaches 39 bytes. At worst a four-byte character pushes it
    // to 42 bytes, which is 56 base64 characters; with the 12 characters of "=?UTF-8?B?" and "?="
    // that makes 68, within the 75 limit.
    for (int i = 0; i < clean.size(); ++i) {
        const QChar c = clean.at(i);
        piece += c;
        // A surrogate pair stays in one piece, so no encoded word ends halfway through a
        // character.
        if (c.isHighSurrogate() && i + 1 < clean.size())
            piece += clean.at(++i);
        if (piece.toUtf8().size() >= 39)
            flush();
    }
    flush();
    return out;
}

QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The offset is in minutes: UTC+2 gives 120 and "+0200", and -90 gives "-0130".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps English day and month names, whatever the user's language.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone.toLatin1();
}

QString summaryFor(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("server di posta non trovato");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("impossibile connettersi al server di posta");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("accesso negato dal server di posta (utente o password errati)");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("tempo scaduto nella comunicazione con il server di posta");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("certificato del server di posta non valido");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("connessione protetta con il server di posta non riuscita");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return QStringLiteral("comunicazione con il server di posta interrotta");
    case CURLE_READ_ERROR:
        return QStringLiteral("impossibile leggere l'allegato");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("il server di posta non offre la connessione protetta (TLS) richiesta dalle impostazioni: "
                              "utente e password non sono stati inviati");
    default:
        return QStringLiteral("invio non riuscito");
    }
}

QString contentTypeFor(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("application/vnd.ms-excel");
    return QStringLiteral("application/octet-stream");
}

QString ehloName()
{
    const QString host = QSysInfo::machineHostName();
    const bool ok = !host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
    // The host name must be made only of letters, digits, "-" and ".", and must start with an
    // ASCII character. Otherwise "localhost" is used for EHLO.
    return ok && host.at(0).unicode() < 0x80 ? host : QStringLiteral("localhost");
}

} // namespace

bool smtpTlsRequired()
{
    return detail::tlsRequired(QStringLiteral("smtp/tls"));
}

int SmtpSender::send(const QString &from, const QString &to, const QString &subject, const QString &body,
                     const QString &attachmentWindowsPath, QString *errorText)
{
    // A blank path means no attachment: both host path and name stay empty.
    if (attachmentWindowsPath.trimmed().isEmpty())
        return sendWithHostAttachment(from, to, subject, body, QString(), QString(), errorText);
    QString name = attachmentWindowsPath.trimmed();
    // "C:\Brex\report.pdf" gives the name "report.pdf". hostPath maps the trimmed Windows path to
    // the file on this machine.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    return sendWithHostAttachment(from, to, subject, body, hostPath(attachmentWindowsPath.trimmed()), name, errorText);
}

int SmtpSender::sendWithHostAttachment(const QString &from, const QString &to, const QString &subject,
                                       const QString &body, const QString &attachmentHostPath,
                                       const QString &attachmentName, QString *errorText)
{
    auto failWith = [errorText](int code, const QString &text) {
        if (errorText)
            *errorText = text;
        return code;
    };
    // Cleared up front, so a successful send leaves the text empty.
    if (errorText)
        errorText->clear();
    if (!usableHost(m_server))
        return failWith(kSmtpBadSettings, QStringLiteral("Server di posta non indicato o non valido"));
    if (m_port <= 0 || m_port > 65535)
        return failWith(kSmtpBadSettings, QStringLiteral("Porta del server di posta non valida: %1").arg(m_port));
    if (!usableAddress(from))
        return failWith(kSmtpBadSettings, QStringLiteral("Indirizzo del mittente non valido: \"%1\"").arg(from));
    if (!usableAddress(to))
        return failWith(kSmtpBadSettings, QStringLiteral("Indirizzo del destinatario non valido: \"%1\"").arg(to));
    const bool withAttachment = !attachmentHostPath.isEmpty();
    // A line end in the name would add header lines to the attachment's part of the message.
    if (withAttachment && std::any_of(attachmentName.begin(), attachmentName.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return failWith(kSmtpBadSettings,
                        QStringLiteral("Nome dell'allegato non valido: contiene un a capo o un carattere di controllo"));
    if (withAttachment) {
        const QFileInfo info(attachmentHostPath);
        // Opening the file now gives kSmtpAttachmentUnreadable for a missing or unreadable file,
        // rather than a libcurl read error in the middle of the transfer.
        QFile probe(attachmentHostPath);
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
            return failWith(kSmtpAttachmentUnreadable, QStringLiteral("Allegato non trovato: %1").arg(attachmentName));
    }

    initCurlOnce();
    CURL *h = curl_easy_init();
    if (!h)
        return failWith(CURLE_FAILED_INIT, QStringLiteral("Invio della posta non riuscito: errore interno"));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Replies replies;

    // Port 465 always means TLS from the first byte (smtps), even when m_implicitTls is off.
    const bool implicitTls = m_implicitTls || m_port == 465;
    QString host = m_server;
    // An IPv6 literal needs brackets in a URL: "::1" becomes "[::1]".
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // libcurl uses the path of an SMTP URL as the name it gives in EHLO, so ehloName goes there.
    const QByteArray url = QStringLiteral("%1://%2:%3/%4")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                               .arg(m_port)
                               .arg(ehloName())
                               .toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // Restricts the handle to the two mail schemes.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With CURLUSESSL_ALL libcurl stops after an EHLO that offers no STARTTLS, before AUTH.
    if (!implicitTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL,
                         static_cast<long>(m_requireTls || smtpTlsRequired() ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    detail::useAuthorities(h);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Verbose mode is needed for libcurl to call onDebug at all.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &replies);
    if (m_authenticate && !m_user.isEmpty()) {
        // libcurl copies string options, so the temporary UTF-8 arrays may end with each
        // statement.
        curl_easy_setopt(h, CURLOPT_USERNAME, m_user.toUtf8().constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, m_password.toUtf8().constData());
    }
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    const QByteArray rcptTo = '<' + to.toUtf8() + '>';
    // The same bracketed address serves as the envelope sender and as the From header.
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_slist *recipients = curl_slist_append(nullptr, rcptTo.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);

    curl_slist *headers = nullptr;
    // The Message-ID domain is whatever follows the first "@" in the sender, or localhost when
    // there is none.
    const QByteArray domain = from.section(QLatin1Char('@'), 1).toUtf8();
    const QByteArray lines[] = {
        "Date: " + dateHeader(),
        "From: " + mailFrom,
        "To: " + rcptTo,
        "Subject: " + headerText(subject),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@'
            + (domain.isEmpty() ? QByteArray("localhost") : domain) + '>',
    };
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    // With a MIME post, libcurl sends this header list as the mail's headers.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(h);
    curl_mimepart *text = curl_mime_addpart(mime);
    QString bodyText = body;
    // CRLF is first folded to LF, so that existing CRLF pairs do not become CR CR LF. Every LF
    // then becomes the CRLF that mail requires.
    bodyText.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bodyBytes = bodyText.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), static_cast<size_t>(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (withAttachment) {
        curl_mimepart *file = curl_mime_addpart(mime);
        // The file is read during curl_easy_perform, not here.
        curl_mime_filedata(file, QFile::encodeName(attachmentHostPath).constData());
        curl_mime_filename(file, attachmentName.toUtf8().constData());
        curl_mime_type(file, contentTypeFor(attachmentName).toLatin1().constData());
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);

    const CURLcode rc = curl_easy_perform(h);
    // Everything is freed before the result is examined. errorBuffer lives on the stack and can
    // still be read after cleanup.
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(h);
    if (rc == CURLE_OK)
        return 0;
    // CURLE_USE_SSL_FAILED is reported with the summary alone.
    if (rc == CURLE_USE_SSL_FAILED) // the summary says it all; libcurl's own text is English
        return failWith(static_cast<int>(rc), QStringLiteral("Invio della posta non riuscito, %1").arg(summaryFor(rc)));
    // The detail comes from the server's last failing reply, else libcurl's error buffer, else
    // libcurl's generic text for the code.
    QString detail = replies.lastFailure;
    if (detail.isEmpty())
        detail = QString::fromLocal8Bit(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromLatin1(curl_easy_strerror(rc));
    return failWith(static_cast<int>(rc), QStringLiteral("Invio della posta non riuscito, %1: %2").arg(summaryFor(rc), detail));
}

} // namespace brex::platform
