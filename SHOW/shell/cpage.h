#ifndef CPAGE_H
#define CPAGE_H

#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace Ui {
class CPage;
}

// The bar of page buttons above the page area: Home and the four channels.
class CPage : public QWidget
{
    Q_OBJECT

public:
    enum PageId { PageInA = 0, PageInB = 1, PageOut1 = 2, PageOut2 = 3, PageHome = 4 };

    explicit CPage(QWidget *parent = nullptr);
    ~CPage() override;

    static int currentPage;

    static QString unselectedStyle();
    static QString selectedStyle();

signals:
    void sigchangepage(int num);

public slots:
    void onButtonClicked(int id);
    QPushButton *getbuttonALL(int num);
    void translateUI();

private:
    Ui::CPage *ui;
    QButtonGroup *group;
};

#endif // CPAGE_H
