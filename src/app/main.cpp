#include "common/Program.h"
#include "common/QtUserInteraction.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvale"));

    korvale::SystemClock clock;
    korvale::LocaleFormats formats;
    korvale::QtUserInteraction ui;
    korvale::Program program(clock, ui, formats);
    return 0;
}
