#ifndef UPGRADE_H
#define UPGRADE_H

#include <QDialog>

namespace Ui {
class Upgrade;
}
class UpdateThread;

// The firmware upgrade dialog. Each instance owns an upload worker with a
// thread of its own, created with the dialog.
class Upgrade : public QDialog
{
    Q_OBJECT

public:
    explicit Upgrade(QWidget *parent = nullptr);
    ~Upgrade() override;

    UpdateThread *worker() const { return updateThread; }

signals:
    void sigCommunicationClose();
    void initSerial();

public slots:
    void translateUI();

private:
    Ui::Upgrade *ui;
    UpdateThread *updateThread;
};

#endif // UPGRADE_H
