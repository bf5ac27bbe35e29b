/*
 * Every pause between device commands passes through this one QThread::msleep call.
 */
#include "pause.h"

#include <QThread>

namespace Pause {
void msleep(unsigned long ms)
{
    QThread::msleep(ms);
}
}
