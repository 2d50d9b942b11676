// ScalesCommunications, the stand-in for the label scales' loader: ScalesCommunications WRITE <scales> <file>.
#include "platform/SimulatedLabelScales.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return SimulatedLabelScales::run(application.arguments().mid(1));
}
