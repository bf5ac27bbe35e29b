#ifndef USBREPORT_H
#define USBREPORT_H

#include <QByteArray>
#include <QList>

// The device's HID report layout, kept free of any device so it can be tested
// on its own.
namespace UsbReport {

constexpr int ReportSize = 64;
// Marks every report after the first one of a frame.
constexpr char Continuation = char(0xF0);

// Cuts a frame into 64-byte output reports: the first carries the first 64
// bytes, each later one 0xF0 and the next 63 bytes; the last is zero-padded.
// An empty frame gives none.
QList<QByteArray> buildReports(const QByteArray &frame);

// An input report holding F0 FD 32 E2 (a continuation mark before a reply
// head) is passed whole; any other loses its first byte.
QByteArray filterInput(const QByteArray &report);

} // namespace UsbReport

#endif // USBREPORT_H
