#include "firview.h"
#include "ui_firview.h"

#include "channelname.h"

FirView::FirView(QWidget *parent) : QWidget(parent), ui(new Ui::FirView)
{
    ui->setupUi(this);
    connect(ui->pushButton_PEQ, &QPushButton::clicked, this, &FirView::changePEQ);
}

FirView::~FirView()
{
    delete ui;
}

void FirView::init(int ch)
{
    if (ch == 0 || ch == 1)
        return;
    shownChannel = ch;
    ui->label_title->setText(channelName(ch));
}

void FirView::translateUI()
{
}
