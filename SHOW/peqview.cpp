/*
 * Builds a minimal PEQ page that shows only the channel's title. The Next and FIR buttons stay
 * hidden until sigNextbtnstate(true) shows them, and FIR forwards its click as changePEQ.
 */
#include "peqview.h"
#include "ui_peqview.h"

#include "channelname.h"

PeqView::PeqView(QWidget *parent) : QWidget(parent), ui(new Ui::PeqView)
{
    ui->setupUi(this);
    ui->pushButton_Next->hide();
    ui->pushButton_FIR->hide();
    connect(this, &PeqView::sigNextbtnstate, ui->pushButton_Next, &QWidget::setVisible);
    connect(this, &PeqView::sigNextbtnstate, ui->pushButton_FIR, &QWidget::setVisible);
    connect(ui->pushButton_FIR, &QPushButton::clicked, this, &PeqView::changePEQ);
}

PeqView::~PeqView()
{
    delete ui;
}

void PeqView::init(int num)
{
    shownChannel = num;
    ui->label_title->setText(channelName(num));
}

void PeqView::initdata()
{
    // Re-shows the stored channel.
    init(shownChannel);
}

void PeqView::translateUI()
{
}
