#ifndef PEQROWS_H
#define PEQROWS_H

// The PEQ page's controls as the user works them, each with the one message
// it must send and the record field it writes; shared by the page's unit
// tests and its end-to-end test against the simulated device.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QVector>
#include <QtTest>

#include "alldata.h"
#include "dpeqdrawview.h"

namespace PeqRows {

enum class Action {
    Slider,      // the slider moves to value
    Text,        // text typed into the field, then Return
    Combo,       // the combo's item value is picked
    Click,       // the button is pressed
    CurveBand,   // the curve reports band `value` moved to gainDb, q, hz
    CurveLowCut, // the curve reports the low-cut marker at hz
    CurveHighCut,
};

struct Row
{
    const char *name;
    int channel;           // 0 IN A .. 3 OUT 2
    const char *control;   // object name on the page (unused for the curve)
    Action action;
    int value;             // slider value, combo item or curve band
    const char *text;      // typed text
    float gainDb, q;       // curve band moves
    uint hz;
    int ctl;
    int refer;
    const char *field;     // record field the message announces
    int index;             // its band, -1 for a plain field
    int stored;
    const char *partner;   // a control that follows, or nullptr
    const char *shows;     // what it then shows
};

// Every kind of edit of the page's own controls, on each channel kind.
inline QVector<Row> controlRows()
{
    using A = Action;
    return {
        {"IN A band 1 frequency slider", 0, "FreSlider_1", A::Slider, 1000, nullptr, 0, 0, 0, Ctl::Band, 0,
         "bandFreq", 0, 1000, "Fre_label_1", "1000Hz"},
        {"IN B band 7 gain slider", 1, "GainSlider_7", A::Slider, 0, nullptr, 0, 0, 0, Ctl::Band, 6, "bandGain", 6, 0,
         "Gain_label_7", "-12dB"},
        {"OUT 1 band 8 Q slider", 2, "QSlider_8", A::Slider, 150, nullptr, 0, 0, 0, Ctl::Band, 7, "bandQ", 7, 150,
         "Q_label_8", "15.0"},
        {"OUT 2 band 15 type", 3, "comboBox_15", A::Combo, 1, nullptr, 0, 0, 0, Ctl::BandType, 14, "bandType", 14, 1,
         nullptr, nullptr},
        {"IN A band 3 frequency field", 0, "Fre_label_3", A::Text, 0, "1 000", 0, 0, 0, Ctl::Band, 2, "bandFreq", 2,
         1000, "FreSlider_3", "1000"},
        {"OUT 1 band 9 gain field", 2, "Gain_label_9", A::Text, 0, "-3.5dB", 0, 0, 0, Ctl::Band, 8, "bandGain", 8, 85,
         "GainSlider_9", "85"},
        {"IN B band 2 Q field", 1, "Q_label_2", A::Text, 0, "1.27", 0, 0, 0, Ctl::Band, 1, "bandQ", 1, 12, "QSlider_2",
         "12"},
        {"OUT 1 band 12 on the curve", 2, nullptr, A::CurveBand, 11, nullptr, 2.96f, 0.7f, 5000, Ctl::Band, 11,
         "bandGain", 11, 149, "Gain_label_12", "2.9dB"},
        {"IN A band 4 on the curve", 0, nullptr, A::CurveBand, 3, nullptr, -11.9f, 4.5f, 321, Ctl::Band, 3, "bandFreq",
         3, 321, "Q_label_4", "4.5"},
        {"IN A low cut slider", 0, "LcutSlider", A::Slider, 100, nullptr, 0, 0, 0, Ctl::LowCutFreq, -1, "lowCutFreq",
         -1, 100, "LcutFre_line", "100Hz"},
        {"OUT 2 high cut slider", 3, "HcutSlider", A::Slider, 15000, nullptr, 0, 0, 0, Ctl::HighCutFreq, -1,
         "highCutFreq", -1, 15000, "HcutFre_line", "15000Hz"},
        {"OUT 1 low cut field", 2, "LcutFre_line", A::Text, 0, "2.5k", 0, 0, 0, Ctl::LowCutFreq, -1, "lowCutFreq", -1,
         20, "LcutSlider", "20"},
        {"IN B high cut field", 1, "HcutFre_line", A::Text, 0, "25000", 0, 0, 0, Ctl::HighCutFreq, -1, "highCutFreq",
         -1, 20000, "HcutSlider", "20000"},
        {"OUT 1 low cut type", 2, "Lcuttypecox", A::Combo, 3, nullptr, 0, 0, 0, Ctl::LowCutType, -1, "lowCutType", -1,
         13, nullptr, nullptr},
        {"IN A high cut type", 0, "Hcuttypecox", A::Combo, 12, nullptr, 0, 0, 0, Ctl::HighCutType, -1, "highCutType",
         -1, 21, nullptr, nullptr},
        {"OUT 2 low cut marker on the curve", 3, nullptr, A::CurveLowCut, 0, nullptr, 0, 0, 150, Ctl::LowCutFreq, -1,
         "lowCutFreq", -1, 150, "LcutFre_line", "150Hz"},
        {"IN B high cut marker on the curve", 1, nullptr, A::CurveHighCut, 0, nullptr, 0, 0, 30000, Ctl::HighCutFreq,
         -1, "highCutFreq", -1, 20000, "HcutSlider", "20000"},
        {"IN B EQ Pass", 1, "EQPASSBtn", A::Click, 0, nullptr, 0, 0, 0, Ctl::EqPass, -1, "eqPass", -1, 1, nullptr,
         nullptr},
        {"OUT 1 Reset EQ", 2, "ResBtn", A::Click, 0, nullptr, 0, 0, 0, Ctl::EqReset, -1, "bandFreq", 4, 800,
         "Fre_label_5", "800Hz"},
        {"IN A Reset EQ", 0, "ResBtn", A::Click, 0, nullptr, 0, 0, 0, Ctl::EqReset, -1, "bandGain", 6, 120,
         "Gain_label_7", "0dB"},
    };
}

// A record field by the name the rows use.
inline int field(const ChannelRecord &c, const QByteArray &name, int index)
{
    const int b = qBound(0, index, DeviceLimits::Bands - 1);
    if (name == "bandFreq") return c.bandFreq[b];
    if (name == "bandGain") return c.bandGain[b];
    if (name == "bandQ") return c.bandQ[b];
    if (name == "bandType") return c.bandType[b];
    if (name == "lowCutFreq") return c.lowCutFreq;
    if (name == "highCutFreq") return c.highCutFreq;
    if (name == "lowCutType") return c.lowCutType;
    if (name == "highCutType") return c.highCutType;
    if (name == "eqPass") return c.eqPass;
    qFatal("no field %s", name.constData());
    return 0;
}

template <class T>
T *child(QWidget *page, const char *name)
{
    T *w = page->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return w;
}

// What a control shows: a field its text, a slider its value, a combo its item.
inline QString shown(QWidget *page, const char *name)
{
    QWidget *w = child<QWidget>(page, name);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *slider = qobject_cast<QSlider *>(w))
        return QString::number(slider->value());
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    qFatal("%s shows nothing", name);
    return QString();
}

// Does what the row's user does, on the page (a PeqView).
inline void perform(QWidget *page, const Row &row)
{
    auto *curve = child<DPeqDrawView>(page, "peqview");
    switch (row.action) {
    case Action::Slider:
        child<QSlider>(page, row.control)->setValue(row.value);
        break;
    case Action::Text: {
        auto *line = child<QLineEdit>(page, row.control);
        line->selectAll();
        QTest::keyClicks(line, QString::fromUtf8(row.text));
        QTest::keyClick(line, Qt::Key_Return);
        break;
    }
    case Action::Combo:
        child<QComboBox>(page, row.control)->setCurrentIndex(row.value);
        break;
    case Action::Click:
        QTest::mouseClick(child<QPushButton>(page, row.control), Qt::LeftButton);
        break;
    case Action::CurveBand:
        emit curve->sigGQF(row.value, row.gainDb, row.q, row.hz);
        break;
    case Action::CurveLowCut:
        emit curve->sigLcut(row.hz);
        break;
    case Action::CurveHighCut:
        emit curve->sigHcut(row.hz);
        break;
    }
}

} // namespace PeqRows

#endif // PEQROWS_H
