/*
 * Gives each title window a single-shot timer of ShowTime milliseconds. startTimer1 starts it, and
 * its tick or any call to unload stops it and closes the dialog as accepted.
 */
#include "setup/TitleDialog.h"

#include <QTimer>

namespace korvale {

TitleDialog::TitleDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(ShowTime);
    connect(Timer1, &QTimer::timeout, this, &TitleDialog::Timer1_Timer);
}

void TitleDialog::Timer1_Timer()
{
    unload();
}

void TitleDialog::startTimer1()
{
    Timer1->start();
}

void TitleDialog::unload()
{
    Timer1->stop();
    done(QDialog::Accepted);
}

}  // namespace korvale
