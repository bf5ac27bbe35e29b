#ifndef RESETPASSWORD_H
#define RESETPASSWORD_H

#include <QWidget>

namespace Ui {
class ResetPassword;
}

// Clears the program password after Ctrl+J and the installation's reset code.
class ResetPassword : public QWidget
{
    Q_OBJECT

public:
    explicit ResetPassword(QWidget *parent = nullptr);
    ~ResetPassword() override;

    void lockInput();

signals:
    void closeTheSort();

private slots:
    void on_toolButton_OK_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::ResetPassword *ui;
};

#endif // RESETPASSWORD_H
