#include "terminals/readers/readers_registration.h"

#include "core/platform/window_registry.h"
#include "terminals/readers/profiles.h"
#include "terminals/readers/reader_window.h"
#include "terminals/readers/telxon_window.h"

namespace brex::readers {

void registerWindows()
{
    auto &registry = platform::windows();
    for (const Profile *profile : {&pdt3100Profile(), &honeyProfile(), &honey2Profile(), &vespariProfile(),
                                   &memorx3Profile(), &pdt6100Profile(), &pdtxxxProfile(), &allegroProfile(),
                                   &falconProfile(), &pdt3100HyperProfile(), &dolphinProfile(), &pdt630Profile(), &meteorEacqProfile(), &meteorProfile(), &wceProfile(), &cipherLab8000Profile(),
                                   &cipherLab8001Profile(), &dl764Profile(), &sorvelProfile()})
        registry.registerWindow(profile->window, [profile] { return ReaderWindow::create(*profile); });
    registry.registerWindow(telxonProfile().window, [] { return TelxonWindow::create(); });
}

} // namespace brex::readers
