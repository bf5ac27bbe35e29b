/*
 * A minimal FIR page: it remembers the shown channel, forwards Back as changePEQ, and translates
 * nothing.
 */
#include "firview.h"
#include "ui_firview.h"

FirView::FirView(QWidget *parent) : QWidget(parent), ui(new Ui::FirView)
{
    ui->setupUi(this);
    connect(ui->PEQBtn, &QPushButton::clicked, this, &FirView::changePEQ);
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
}

void FirView::translateUI()
{
}
