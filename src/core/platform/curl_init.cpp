#include "core/platform/curl_init.h"

#include <curl/curl.h>

namespace brex::platform::detail {

void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace brex::platform::detail
