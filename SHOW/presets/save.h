#ifndef SAVE_H
#define SAVE_H

#include <QDialog>

namespace Ui {
class Save;
}
class QMessageBox;

// Asks for the name under which the device stores a preset.
class Save : public QDialog
{
    Q_OBJECT

public:
    explicit Save(QWidget *parent = nullptr);
    ~Save() override;

    // The device keeps a name in 20 bytes and the program sends it as UTF-8.
    static constexpr int NameBytes = 20;
    static bool nameFits(const QString &name);

    void setArchiveInfo(const QString &number, int row, const QString &name);
    void translateUI();

signals:
    void name_change(QString name, int row);

private slots:
    void on_pushButton_clicked();

private:
    Ui::Save *ui;
    int row = 0;
    QMessageBox *messageBox;
};

#endif // SAVE_H
