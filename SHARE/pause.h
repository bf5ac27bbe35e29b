#ifndef PAUSE_H
#define PAUSE_H

// The one place that pauses a thread between device commands (the device
// needs a gap between some writes). Never call it in the GUI thread.
namespace Pause {
void msleep(unsigned long ms);
}

#endif // PAUSE_H
