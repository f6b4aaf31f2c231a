#pragma once

namespace brex::platform::detail {

// libcurl's global set-up, done once for the whole program before the first FTP or SMTP handle is made.
void initCurlOnce();

} // namespace brex::platform::detail
