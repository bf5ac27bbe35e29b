#ifndef DLINEEDIT_H
#define DLINEEDIT_H

#include <QLineEdit>

// Text field for numbers on the channel pages and strips. Besides the text,
// which its owner handles through QLineEdit's own signals, it keeps an integer
// value that the wheel and the Up/Down keys step within a range; those events
// end here, so they never edit the text or scroll the parent. A double click
// selects the whole text.
class DLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DLineEdit(QWidget *parent = nullptr);

    void setRange(int min, int max);
    void setNumValue(int num, int value);

signals:
    void valueLineEdit(int num, int Value);
    void SigClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Bounds are compared for equality only: a value set outside the range
    // keeps stepping in either direction.
    void stepUp();
    void stepDown();

    int minimum = 0;
    int maximum = 0;
    int num = 0;
    int value = 0;
};

#endif // DLINEEDIT_H
