/*
 * Holds only the constructor of the shared device dialog base, which passes the parent on to
 * QDialog.
 */
#include "devbasic.h"

DevBasic::DevBasic(QWidget *parent) : QDialog(parent) {}
