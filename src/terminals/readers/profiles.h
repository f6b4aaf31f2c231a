#pragma once

#include "terminals/readers/engine.h"

// One profile per terminal: what its reader window shows, where its readings file is and how the engine reads
// it. The windows are registered with their profiles in readers_registration.cpp.
namespace brex::readers {

const Profile &pdt3100Profile();   // trxpdt3100, key PDT3100
const Profile &honeyProfile();     // trxhoney, key HONEY
const Profile &honey2Profile();    // trxhoney2, key BHONEY

} // namespace brex::readers
