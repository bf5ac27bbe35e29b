/*
 * Builds a control message from the given fields and stamps it with the device currently selected
 * in AllData.
 */
#include "viewmessage.h"

MessageCtl currentDeviceMessage(int ctl, TypeNumCH chType, TypeNumCH chType_2, int refer)
{
    MessageCtl msg;
    msg.CTL = qint16(ctl);
    msg.chType = chType;
    msg.chType_2 = chType_2;
    msg.refer = refer;
    msg.devIndex = AllData::currentDevice;
    return msg;
}
