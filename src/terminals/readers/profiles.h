#pragma once

#include "terminals/readers/engine.h"

// One profile per terminal: what its reader window shows, where its readings file is and how the engine reads
// it. The windows are registered with their profiles in readers_registration.cpp.
namespace brex::readers {

const Profile &pdt3100Profile();   // trxpdt3100, key PDT3100
const Profile &honeyProfile();     // trxhoney, key HONEY
const Profile &honey2Profile();    // trxhoney2, key BHONEY
const Profile &vespariProfile();   // trxvespari, key VESPARINO
const Profile &memorx3Profile();   // trxmemorx3, key MEMORX3
const Profile &pdt6100Profile();   // trxpdt6100, key PDT6100
const Profile &pdtxxxProfile();    // trxpdtxxx, key XXXXX
const Profile &allegroProfile();   // trxALLEGRO, key ALLEGRO
const Profile &falconProfile();      // trxfalcon, key FALCON
const Profile &pdt3100HyperProfile(); // trxpdt3100HY, key HYPER
const Profile &dolphinProfile();     // trxdolphin, key DOLPHIN
const Profile &pdt630Profile();      // trxpdt630, key PDT630
const Profile &meteorEacqProfile();  // trxmetex, key ECO486 with an EACQ transfer
const Profile &meteorProfile();      // trxmete2, key ECO486 otherwise
const Profile &wceProfile();         // trxwce, key DLWCE
const Profile &cipherLab8000Profile(); // trxc8000, key C8000
const Profile &cipherLab8001Profile(); // trxc8001, key C8001
const Profile &dl764Profile();       // trxdl764, key DL764
const Profile &sorvelProfile();      // sorvel, key SORVEL
const Profile &telxonProfile();      // Trxtelex, from the menu

// Every profile above, in that order: the Telxon reader's, which has a window of its own, last.
const QList<const Profile *> &allProfiles();

// The Telxon readings file's name: the prefix, "00", the store code (`codfat`) in 3 characters, ".DAT"; a name
// relative to the install folder. Empty when the store code is empty or could lead elsewhere ("\\", "/", ":",
// "..").
QString telxonReadingsName(const QString &pretlx, const QString &codfat);

// The store whose Meteor terminal writes its readings in the layout of the Meteor article file.
inline constexpr qint32 kMeteorArticleLayoutStore = 809;

} // namespace brex::readers
