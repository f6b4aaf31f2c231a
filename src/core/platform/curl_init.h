#pragma once

#include <QString>

#include <curl/curl.h>

namespace brex::platform::detail {

// libcurl's global set-up, done once for the whole program before the first FTP or SMTP handle is made.
void initCurlOnce();

// Whether a server's tls setting (ftp_<profile>/tls, smtp/tls) demands TLS before the login: only "try" (or
// nothing) does not, so a misspelt value never lets the password go in clear.
bool tlsRequired(const QString &settingKey);

// The authorities that verify the servers' certificates: the system's, or the file the standard variable
// SSL_CERT_FILE names (a group with its own authority; the tests' servers).
void useAuthorities(CURL *handle);

} // namespace brex::platform::detail
