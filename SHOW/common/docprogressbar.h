#ifndef DOCPROGRESSBAR_H
#define DOCPROGRESSBAR_H

#include <QDialog>

namespace Ui {
class DocProgressbar;
}

// A small window with one progress bar that its owner advances step by step.
class DocProgressbar : public QDialog
{
    Q_OBJECT

public:
    explicit DocProgressbar(QWidget *parent = nullptr);
    // The owners' shared form: no parent, titled "DocProgressbar", hidden until used.
    static DocProgressbar *createHidden();
    ~DocProgressbar() override;

    void setValue(int value);
    int value() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Ui::DocProgressbar *ui;
};

#endif // DOCPROGRESSBAR_H
