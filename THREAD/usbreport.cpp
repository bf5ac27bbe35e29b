/*
 * Splits an outgoing frame into fixed-size HID output reports and trims incoming ones; both
 * functions work only on their arguments and keep no state.
 */
#include "usbreport.h"

namespace UsbReport {

QList<QByteArray> buildReports(const QByteArray &frame)
{
    QList<QByteArray> reports;
    QByteArray rest = frame;
    while (!rest.isEmpty()) {
        QByteArray report;
        if (rest.size() >= ReportSize) {
            // Later reports give one byte to the Continuation mark, so a 130-byte frame yields
            // three reports holding 64, 63 and 3 data bytes.
            const int take = reports.isEmpty() ? ReportSize : ReportSize - 1;
            if (!reports.isEmpty())
                report.append(Continuation);
            report.append(rest.left(take));
            rest.remove(0, take);
        } else {
            if (!reports.isEmpty())
                report.append(Continuation);
            report.append(rest);
            rest.clear();
        }
        // Adds nothing to a report that is already full.
        report.append(QByteArray(ReportSize - report.size(), '\0'));
        reports.append(report);
    }
    return reports;
}

QByteArray filterInput(const QByteArray &report)
{
    static const QByteArray replyMark = QByteArray::fromHex("F0FD32E2");
    if (report.contains(replyMark))
        return report;
    return report.mid(1);
}

} // namespace UsbReport
