#ifndef VIEWMESSAGE_H
#define VIEWMESSAGE_H

#include "alldata.h"

// A view's message about the current device (MessageCtl::devIndex is
// AllData::currentDevice).
MessageCtl currentDeviceMessage(int ctl, TypeNumCH chType = TypeNumCH(), TypeNumCH chType_2 = TypeNumCH(),
                                int refer = 0);

#endif // VIEWMESSAGE_H
