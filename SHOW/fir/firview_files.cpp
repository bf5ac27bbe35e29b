// The FIR page's files: "Recall" (a .fir record), "Save as..." (the record
// and two coefficient lists) and "Open" (a coefficient list imported).
#include "firview.h"
#include "ui_firview.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include "filedialog.h"
#include "firdesign.h"
#include "firfiles.h"
#include "logging.h"
#include "pagerecord.h"

namespace {
const QLatin1String StartFolder("data");
} // namespace

// Only a whole record that a channel can hold is applied and sent.
void FirView::on_toolButton_Load_clicked()
{
    if (!hasOutput())
        return;
    const QString path = FileDialog::getOpenFileName(
        this, QCoreApplication::translate("QLabel", "Open Data"), StartFolder, tr("Lumen Files(*.fir)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QFile file(path);
    if (file.size() == FirFiles::RecordSize && file.open(QIODevice::ReadOnly))
        bytes = file.read(FirFiles::RecordSize + 1);
    if (!FirFiles::isValidRecord(bytes)) {
        qCInfo(lcPages) << "FIR record" << path << "refused:" << bytes.size() << "bytes" << bytes.toHex(' ');
        infoBox(QCoreApplication::translate("QLabel", "Data Error!"));
        return;
    }
    {
        const AllData::Lock lock;
        AllData::applyFirParamRecord(bytes, 0, currentChannel);
        AllData::firParamBytes = AllData::firParamRecord(0, currentChannel);
    }
    sendSignal(Ctl::Block, channelType, BlockKind::FirRecord);
    init(currentChannel);
}

void FirView::on_toolButton_Save_clicked()
{
    if (!hasOutput())
        return;
    const QString chosen = FileDialog::getSaveFileName(
        this, QCoreApplication::translate("QLabel", "Save Data"), StartFolder, tr("Lumen Files(*.fir)"));
    if (chosen.isEmpty())
        return;
    const QString recordFile = FirFiles::recordFileName(chosen);
    const QString base = FirFiles::listBaseName(recordFile);
    QByteArray parameters;
    {
        const AllData::Lock lock;
        parameters = AllData::firParamRecord(0, currentChannel);
    }
    const QVector<double> coefficients = savedCoefficients();
    const QByteArray list = FirFiles::formatList(coefficients.constData(), coefficients.size());
    const bool saved = FirFiles::saveAll({{recordFile, parameters},
                                          {base + QStringLiteral(".csv"), list},
                                          {base + QStringLiteral(".txt"), list}});
    infoBox(saved ? QCoreApplication::translate("QLabel", "Data saved！")
                  : QCoreApplication::translate("QLabel", "Data Error！"));
}

// The lists hold this output's filter, never what the plot computed last:
// while it is bypassed, or just after the other output, that may be another
// filter. As many as the taps, and never more than the filter has.
QVector<double> FirView::savedCoefficients() const
{
    QVector<double> h;
    FirDesign::Settings design;
    int taps = 0;
    bool imported = false;
    {
        const AllData::Lock lock;
        const ChannelRecord &c = record();
        taps = qMax(0, int(c.firTaps));
        imported = c.firType == TypeCustom;
        // A pass-through keeps design values too; as the plot would, the
        // window alone is designed for them.
        design = FirDesign::settingsFor(c.firFreq1, c.firFreq2, c.firWindow, c.firType - 1, c.firAtten, c.firTaps);
    }
    if (imported) {
        // The values the device holds for the import, as floats.
        h = importedCoefficients();
    } else {
        h.resize(design.order + 1);
        FirDesign::design(design, h.data());
    }
    h.resize(qMin(h.size(), taps));
    return h;
}

// A refused or cancelled import changes nothing, not even the type.
void FirView::importCoefficients()
{
    if (!hasOutput())
        return;
    const QString path = FileDialog::getOpenFileName(
        this, QCoreApplication::translate("QLabel", "Open Data"), StartFolder, tr("Lumen Files(*.csv *.txt)"));
    if (path.isEmpty())
        return;
    QVector<double> values;
    if (!FirFiles::readList(path, values)) {
        qCInfo(lcPages) << "coefficient list" << path << "refused";
        infoBox(QCoreApplication::translate("QLabel", "Data Error!"));
        return;
    }
    const int n = values.size();
    const int o = outputIndex();
    showTypeSelected(TypeCustom);
    {
        const AllData::Lock lock;
        ChannelRecord &c = record();
        c.firType = TypeCustom;
        c.firCoeffCount = qint16(n);
        std::transform(values.cbegin(), values.cend(), c.firCoeffs, [](double v) { return float(v); });
    }
    std::copy(values.cbegin(), values.cend(), AllData::firImportBuffer[o]);
    AllData::firChannelCoeffCount[o] = n;
    // Its handler stores the taps; the type is already custom, so the plot
    // keeps what comes next.
    const int taps = n - 1;
    if (taps >= 256 && taps <= 512 && taps % 32 == 0)
        ui->comboBox_Taps->setCurrentIndex((taps - 256) / 32);
    setPlotBypass(record().firDeviceOff == 1);
    ui->Fir->setFirData(values.constData(), n);
    // The last field (after the final LF) is not uploaded.
    const QByteArray bytes = FirFiles::coefficientBytes(values.constData(), n - 1);
    {
        const AllData::Lock lock;
        AllData::customFirBytes[o] = bytes;
        AllData::firCoeffBytes = bytes;
    }
    infoBox(QCoreApplication::translate("QLabel", "Fir import successful!"));
}
