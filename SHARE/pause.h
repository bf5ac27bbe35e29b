#ifndef PAUSE_H
#define PAUSE_H

// The one place that pauses a thread between device commands (the device
// needs a gap between some writes). In the GUI thread only for the short
// gaps the toolbar's and the preset dialog's flows leave between two
// messages; never to wait for something.
namespace Pause {
void msleep(unsigned long ms);
}

#endif // PAUSE_H
