/*
 * Second page of an output's band editor, binding bands 8 to 15 after setupUi.
 */
#include "outputpeqview.h"
#include "ui_outputpeqview.h"

OutputPeqView::OutputPeqView(QWidget *parent) : PeqBandEditor(parent, 7, 8), ui(new Ui::OutputPeqView)
{
    ui->setupUi(this);
    bindBands();
}

OutputPeqView::~OutputPeqView()
{
    delete ui;
}
