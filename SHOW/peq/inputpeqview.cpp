/*
 * Band editor for bands 1 to 7, bound to its form after setupUi.
 */
#include "inputpeqview.h"
#include "ui_inputpeqview.h"

InputPeqView::InputPeqView(QWidget *parent) : PeqBandEditor(parent, 0, 7), ui(new Ui::InputPeqView)
{
    ui->setupUi(this);
    bindBands();
}

InputPeqView::~InputPeqView()
{
    delete ui;
}
