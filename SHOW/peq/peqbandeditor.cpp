/*
 * Provides the band columns shared by both PEQ editor panels. bindBands finds each band's controls
 * by object names numbered from band + 1 and connects them to per-band handlers; init loads the
 * record into them. Each handler runs inside handle(), which clears ready so that the controls it
 * sets itself start no handler. The handler writes the record under AllData's lock and updates the
 * partner control, and then changed() emits setAlldata and sends "SEND_UI_PEQ". onValueChange is
 * the path from the curve: it writes all three values, shows them again and sends without
 * setAlldata. Sliders hold the stored codes directly, while text fields convert through PeqValues.
 */
#include "peqbandeditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

#include "logging.h"
#include "pagerecord.h"
#include "peqvalues.h"

using namespace PeqValues;

// columns starts as bandCount entries with null controls, which bindBands fills.
PeqBandEditor::PeqBandEditor(QWidget *parent, int firstBand, int bandCount)
    : QWidget(parent), firstBand(firstBand), columns(bandCount)
{
}

void PeqBandEditor::bindBands()
{
    typeCaption = findChild<QLabel *>(QStringLiteral("Type_label"));
    freCaption = findChild<QLabel *>(QStringLiteral("Fre_label"));
    gainCaption = findChild<QLabel *>(QStringLiteral("Gain_label"));
    // Example: with firstBand 0 the names run "comboBox_1" to "comboBox_7"; with firstBand 7 they
    // run "_8" to "_15".
    for (int k = 0; k < columns.size(); ++k) {
        const int band = firstBand + k;
        const QString number = QString::number(band + 1);
        Column &c = columns[k];
        c.type = findChild<QComboBox *>(QStringLiteral("comboBox_") + number);
        c.freText = findChild<QLineEdit *>(QStringLiteral("Fre_label_") + number);
        c.gainText = findChild<QLineEdit *>(QStringLiteral("Gain_label_") + number);
        c.qText = findChild<QLineEdit *>(QStringLiteral("Q_label_") + number);
        c.freSlider = findChild<QSlider *>(QStringLiteral("FreSlider_") + number);
        c.gainSlider = findChild<QSlider *>(QStringLiteral("GainSlider_") + number);
        c.qSlider = findChild<QSlider *>(QStringLiteral("QSlider_") + number);
        // A slider's value is the stored code itself.
        c.freSlider->setRange(MinFrequency, MaxFrequency);
        c.gainSlider->setRange(MinGainCode, MaxGainCode);
        c.qSlider->setRange(MinQCode, MaxQCode);

        connect(c.freSlider, &QSlider::valueChanged, this, [this, band] { On_Slider_F_editingFinished(band); });
        connect(c.gainSlider, &QSlider::valueChanged, this, [this, band] { On_Slider_G_editingFinished(band); });
        connect(c.qSlider, &QSlider::valueChanged, this, [this, band] { On_Slider_Q_editingFinished(band); });
        connect(c.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, band] { On_ComboBox_Tpye_editingFinished(band); });
        connect(c.freText, &QLineEdit::editingFinished, this, [this, band] { On_LineFre_editingFinished(band); });
        connect(c.gainText, &QLineEdit::editingFinished, this, [this, band] { On_LineGain_editingFinished(band); });
        connect(c.qText, &QLineEdit::editingFinished, this, [this, band] { On_LineQ_editingFinished(band); });
    }
    ready = true;
}

const PeqBandEditor::Column *PeqBandEditor::column(int band) const
{
    const int k = band - firstBand;
    // Returns null for a band this panel does not show; every handler and getter checks for it.
    return k >= 0 && k < columns.size() ? &columns[k] : nullptr;
}

ChannelRecord &PeqBandEditor::record() const
{
    // channel is held as a TypeNumCH and converted back to an index for pageChannel.
    return pageChannel(typeNumToChannel(channel));
}

template <class Work>
void PeqBandEditor::handle(Work work)
{
    // When work() moves its own controls, the connected lambdas call a handler that finds ready
    // false and returns, so nothing is stored or sent twice.
    if (!ready)
        return;
    ready = false;
    work();
    ready = true;
}

void PeqBandEditor::init(int ch)
{
    channel = channelToTypeNum(ch);
    qCDebug(lcPages) << "band editor of bands" << firstBand + 1 << "to" << firstBand + columns.size() << "loads channel"
                     << ch;
    // ready is false during the load, so the setValue and setCurrentIndex calls below store and
    // send nothing.
    ready = false;
    for (int k = 0; k < columns.size(); ++k) {
        const Column &c = columns[k];
        const int band = firstBand + k;
        showFrequency(c, band);
        showGain(c, band);
        showQ(c, band);
        // The combo box index is the stored band type value itself.
        c.type->setCurrentIndex(record().bandType[band]);
    }
    ready = true;
}

// Sliders first: a stored value outside a slider's range still shows as
// stored in the text while the slider rests at its limit.
void PeqBandEditor::showFrequency(const Column &c, int band)
{
    const int hz = record().bandFreq[band];
    // The slider clamps to its range, but the text shows the stored value unchanged.
    c.freSlider->setValue(hz);
    c.freText->setText(frequencyText(hz));
}

void PeqBandEditor::showGain(const Column &c, int band)
{
    const int code = record().bandGain[band];
    c.gainSlider->setValue(code);
    c.gainText->setText(gainText(code));
}

void PeqBandEditor::showQ(const Column &c, int band)
{
    const int code = record().bandQ[band];
    c.qSlider->setValue(code);
    c.qText->setText(qText(float(code)));
}

// The handlers below write under the lock: a drag rewrites a band while its
// previous message may still be encoded in the protocol thread.

void PeqBandEditor::On_Slider_F_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        // The value is clamped again to the same bounds that bindBands gave the slider.
        const int hz = std::clamp(c->freSlider->value(), MinFrequency, MaxFrequency);
        qCDebug(lcPages) << "band" << band << "frequency slider" << hz;
        {
            const AllData::Lock lock;
            // The lock's scope ends here, so the text update and the emits run without holding it.
            record().bandFreq[band] = hz;
        }
        c->freText->setText(frequencyText(hz));
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::On_Slider_G_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        const int code = std::clamp(c->gainSlider->value(), MinGainCode, MaxGainCode);
        qCDebug(lcPages) << "band" << band << "gain slider" << code;
        {
            const AllData::Lock lock;
            record().bandGain[band] = qint16(code);
        }
        c->gainText->setText(gainText(code));
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::On_Slider_Q_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        const int code = std::clamp(c->qSlider->value(), MinQCode, MaxQCode);
        qCDebug(lcPages) << "band" << band << "Q slider" << code;
        {
            const AllData::Lock lock;
            record().bandQ[band] = quint8(code);
        }
        c->qText->setText(qText(float(code)));
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::On_ComboBox_Tpye_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        {
            const AllData::Lock lock;
            // The combo index is stored as the type and sent with Ctl::BandType instead of
            // Ctl::Band.
            record().bandType[band] = quint8(c->type->currentIndex());
        }
        changed(band, Ctl::BandType);
    });
}

void PeqBandEditor::On_LineFre_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        // The parsed value is written back to the field, so the field shows the stored frequency
        // rather than the typed text.
        const int hz = frequencyFromText(c->freText->text());
        qCDebug(lcPages) << "band" << band << "frequency field" << c->freText->text() << "stores" << hz;
        {
            const AllData::Lock lock;
            record().bandFreq[band] = hz;
        }
        c->freSlider->setValue(hz);
        c->freText->setText(frequencyText(hz));
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::On_LineGain_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        const int code = gainCodeFromText(c->gainText->text());
        qCDebug(lcPages) << "band" << band << "gain field" << c->gainText->text() << "stores" << code;
        {
            const AllData::Lock lock;
            record().bandGain[band] = qint16(code);
        }
        c->gainText->setText(gainText(code));
        c->gainSlider->setValue(code);
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::On_LineQ_editingFinished(int band)
{
    const Column *c = column(band);
    if (!c)
        return;
    handle([&] {
        // The field shows the typed Q rounded to one decimal; the record keeps
        // the truncated code.
        const QEntry q = qFromText(c->qText->text());
        qCDebug(lcPages) << "band" << band << "Q field" << c->qText->text() << "stores" << q.code;
        {
            const AllData::Lock lock;
            record().bandQ[band] = quint8(q.code);
        }
        c->qText->setText(qText(q.tenths));
        c->qSlider->setValue(q.code);
        changed(band, Ctl::Band);
    });
}

void PeqBandEditor::onValueChange(int nowCH, int num, float G, float Q, uint F)
{
    // num is a band index; a band shown on the other panel is ignored here.
    const Column *c = column(num);
    if (!c)
        return;
    handle([&] {
        qCDebug(lcPages) << "curve moves band" << num << "of channel" << nowCH << "to" << G << "dB";
        {
            // The curve keeps its drags within 20..20000 Hz, +-12 dB and Q 0.3..15.
            const AllData::Lock lock;
            ChannelRecord &rec = record();
            rec.bandFreq[num] = qint32(F);
            // The gain arrives in dB and is converted to the stored code; Q goes through
            // qCodeFromCurve.
            rec.bandGain[num] = qint16(gainCodeFromDb(G));
            rec.bandQ[num] = quint8(qCodeFromCurve(Q));
        }
        // The controls are shown from the record while ready is false, so they trigger no handler.
        // This path emits no setAlldata.
        showFrequency(*c, num);
        showGain(*c, num);
        showQ(*c, num);
        sendSignal(Ctl::Band, channel, num);
    });
}

// Accepts the selection signal and does nothing with it.
void PeqBandEditor::selectChang(int)
{
}

void PeqBandEditor::translateUI()
{
    // Uses the caption labels that bindBands looked up.
    typeCaption->setText(QCoreApplication::translate("QLabel", "Type"));
    freCaption->setText(QCoreApplication::translate("QLabel", "Fre"));
    gainCaption->setText(QCoreApplication::translate("QLabel", "Gain"));
}

void PeqBandEditor::changed(int band, int ctl)
{
    // setAlldata is emitted before the band's message is sent.
    emit setAlldata(band);
    sendSignal(ctl, channel, band);
}

void PeqBandEditor::sendSignal(int CTL, TypeNumCH chType, int refer)
{
    emit sigDataChange(QStringLiteral("SEND_UI_PEQ"), pageMessage(CTL, chType, refer));
}

// These getters return null for bands outside this panel; OutputPeqView exposes them as slots.
QLineEdit *PeqBandEditor::freLine(int band) const
{
    const Column *c = column(band);
    return c ? c->freText : nullptr;
}

QLineEdit *PeqBandEditor::gainLine(int band) const
{
    const Column *c = column(band);
    return c ? c->gainText : nullptr;
}

QLineEdit *PeqBandEditor::qLine(int band) const
{
    const Column *c = column(band);
    return c ? c->qText : nullptr;
}

QSlider *PeqBandEditor::freSlider(int band) const
{
    const Column *c = column(band);
    return c ? c->freSlider : nullptr;
}

QSlider *PeqBandEditor::gainSlider(int band) const
{
    const Column *c = column(band);
    return c ? c->gainSlider : nullptr;
}

QSlider *PeqBandEditor::qSlider(int band) const
{
    const Column *c = column(band);
    return c ? c->qSlider : nullptr;
}
