/*
 * Builds an exclusive button group for the page bar, in which each button's id equals its PageId.
 * Every click restyles all five buttons, emits sigchangepage and records the page in the static
 * currentPage, which all instances share. The constructor selects Home once, so that first
 * sigchangepage is emitted before any outside slot can be connected.
 */
#include "cpage.h"
#include "ui_cpage.h"

#include <QButtonGroup>

int CPage::currentPage = 0;

namespace {
// The blanks are part of the style sheets the buttons have always carried.
const QString kBackground = QStringLiteral("background-color: rgb(62, 57, 56);") + QString(28, QLatin1Char(' '));
}

CPage::CPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CPage)
{
    ui->setupUi(this);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->mainBTN, PageHome);
    group->addButton(ui->inaBTN, PageInA);
    group->addButton(ui->inbBTN, PageInB);
    group->addButton(ui->out1BTN, PageOut1);
    group->addButton(ui->out2BTN, PageOut2);
    connect(group, &QButtonGroup::idClicked, this, &CPage::onButtonClicked);
    onButtonClicked(PageHome);
}

CPage::~CPage()
{
    delete ui;
}

QString CPage::unselectedStyle()
{
    return kBackground + QStringLiteral("color: rgb(255, 255, 255);");
}

QString CPage::selectedStyle()
{
    // A lighter blue than the first one chosen: that one was too dark on this grey.
    return kBackground + QStringLiteral("color: rgb(64, 180, 255);");
}

void CPage::onButtonClicked(int id)
{
    // Resetting all five first leaves only the clicked button in the selected colour; ids 0 to 4
    // cover every PageId.
    for (int num = 0; num <= 4; ++num)
        getbuttonALL(num)->setStyleSheet(unselectedStyle());
    getbuttonALL(id)->setStyleSheet(selectedStyle());
    emit sigchangepage(id);
    // This is set after the emit, so slots reached through sigchangepage still see the previous
    // page in currentPage.
    currentPage = id;
}

QPushButton *CPage::getbuttonALL(int num)
{
    switch (num) {
    case PageInA:
        return ui->inaBTN;
    case PageInB:
        return ui->inbBTN;
    case PageOut1:
        return ui->out1BTN;
    case PageHome:
        return ui->mainBTN;
    default:
        // Any id outside 0 to 4 also maps to the Out 2 button.
        return ui->out2BTN;
    }
}

void CPage::translateUI()
{
}
