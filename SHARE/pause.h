#ifndef PAUSE_H
#define PAUSE_H

// The one place that pauses a thread between device commands (the device
// needs a gap between some writes). The GUI thread pauses only where a flow
// must space two of its messages (the short gaps of the toolbar's and the
// preset dialog's flows, the firmware upgrade's 500 ms after it releases the
// serial line); never to wait for something. Every other pause belongs to a
// worker thread.
namespace Pause {
void msleep(unsigned long ms);
}

#endif // PAUSE_H
