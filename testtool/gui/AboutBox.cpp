/*
 * Lays out a small modal-style dialog in one column, all in the constructor; OK closes it with the
 * accepted result, and each widget, having the dialog as parent, is freed with it.
 */
#include "testtool/gui/AboutBox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef VANTIVO_VERSION
// The build may define the version; this keeps the file compiling when it does not.
#define VANTIVO_VERSION ""
#endif

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Vantivo");
  setObjectName("AboutBox");
  auto* product = new QLabel("Vantivo", this);
  product->setFont(QFont("Arial Narrow", 20));
  auto* copyright = new QLabel("Copyright (c) Orvellan, Inc.\nAll rights reserved.", this);
  auto* version = new QLabel(QString("Version: ") + VANTIVO_VERSION, this);
  auto* ok = new QPushButton("OK", this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* column = new QVBoxLayout(this);
  column->addWidget(product);
  column->addWidget(copyright);
  column->addWidget(version);
  column->addWidget(ok, 0, Qt::AlignRight);
}
