#include "core/platform/curl_init.h"

#include "core/platform/settings.h"

#include <QFile>

namespace brex::platform::detail {

void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

bool tlsRequired(const QString &settingKey)
{
    const QString tls = settingText(settingKey, QStringLiteral("try")).trimmed().toLower();
    return !(tls.isEmpty() || tls == QLatin1String("try"));
}

void useAuthorities(CURL *handle)
{
    // libcurl reads the bundle it was built with and ignores the variable OpenSSL's own default honours.
    const QByteArray file = qgetenv("SSL_CERT_FILE");
    if (!file.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, file.constData());
}

} // namespace brex::platform::detail
