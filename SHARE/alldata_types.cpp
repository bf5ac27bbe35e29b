/*
 * Equality and hashing for the channel, message, endpoint and send types, so they can be compared
 * and used as hash keys. It also registers them with Qt's meta-type system under string names, so
 * Qt can handle them by those names at run time.
 */
#include "datatypes.h"

#include <QMetaType>

bool operator==(const TypeNumCH &a, const TypeNumCH &b)
{
    return a.type == b.type && a.index == b.index;
}

uint qHash(const TypeNumCH &ch, uint seed)
{
    // Type goes in the high byte and index in the low byte, so type 1 with index 2 hashes the key
    // 0x0102.
    return ::qHash((uint(ch.type) << 8) | ch.index, seed);
}

bool operator==(const StrDevCH &a, const StrDevCH &b)
{
    return a.dev == b.dev && a.ch == b.ch;
}

bool operator==(const MessageCtl &a, const MessageCtl &b)
{
    return a.CTL == b.CTL && a.chType == b.chType && a.refer == b.refer && a.chType_2 == b.chType_2
        && a.chList == b.chList && a.data == b.data && a.devIndex == b.devIndex && a.extra == b.extra;
}

// An endpoint is its port kind and address; the device behind it may change.
bool operator==(const SendType &a, const SendType &b)
{
    return a.portType == b.portType && a.address == b.address;
}

uint qHash(const SendType &type, uint seed)
{
    // Hashes only the two fields that operator== compares, so equal endpoints always hash alike.
    return qHash(type.portType, seed) ^ qHash(type.address, seed);
}

bool operator==(const SendPack &a, const SendPack &b)
{
    return a.frame == b.frame && a.check == b.check && a.targets == b.targets && a.needAck == b.needAck;
}

bool operator==(const SendMesStr &a, const SendMesStr &b)
{
    return a.type == b.type && a.frame == b.frame && a.check == b.check && a.targets == b.targets
        && a.needAck == b.needAck && a.timeoutMs == b.timeoutMs;
}

bool operator==(const STR_TREE_VIEW_INFO &a, const STR_TREE_VIEW_INFO &b)
{
    return a.ID == b.ID && a.devIndex == b.devIndex && a.title == b.title && a.state == b.state
        && a.name == b.name && a.address == b.address && a.color == b.color && a.icon == b.icon;
}

void registerMessageTypes()
{
    // "StrDevCH&" is an alias of the same type, as old connections name it.
    qRegisterMetaType<StrDevCH>("StrDevCH&");
    qRegisterMetaType<StrDevCH>("StrDevCH");
    qRegisterMetaType<MessageCtl>("MessageCtl");
    qRegisterMetaType<TypeNumCH>("TypeNumCH");
    qRegisterMetaType<SendType>("SendType");
    qRegisterMetaType<SendPack>("SendPack");
    qRegisterMetaType<SendMesStr>("SendMesStr");
}
