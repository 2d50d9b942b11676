// The simulated camera behind clientPhoto.so: a "shot" is a picture drawn for the client and written as
// clients_photo/<id>.jpg beside the library; "test" shows the camera's view in a window of its own.
#include "platform/client_photo.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <dlfcn.h>

namespace {

// The folder this library was loaded from.
QString library_folder()
{
    // The address of the exported function lies inside this library, so dladdr answers the
    // library's own file and not the program's.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&getPhotoForm), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// A client id names a file: digits only.
bool valid_id(const QString &id)
{
    // The id becomes part of a path, so an empty one must not produce a file called just ".jpg".
    if (id.isEmpty() || id.size() > 18)
        return false;
    // isDigit accepts the decimal digits of every script; the limit of 127 narrows that to "0" to
    // "9".
    for (const QChar character : id)
        if (!character.isDigit() || character.unicode() > 127)
            return false;
    return true;
}

QImage camera_view(const QString &caption)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient background(0, 0, 320, 240);
    // The remainder is 0 to 119, so the colour parts it is added to stay within 40 to 159, and
    // equal captions get equal backgrounds.
    const int shade = int(qHash(caption) % 120);
    background.setColorAt(0, QColor(40 + shade, 90, 160));
    background.setColorAt(1, QColor(20, 40 + shade, 70));
    painter.fillRect(picture.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 205, 170));
    painter.drawEllipse(QPoint(160, 100), 55, 65);
    // The shoulders reach down to 170 + 90 = 260, past the picture's 240 rows, so the frame cuts
    // them off.
    painter.drawRoundedRect(80, 170, 160, 90, 40, 40);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 205, 320, 30), Qt::AlignCenter,
                     caption + "  " + QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss"));
    return picture;
}

void show_view()
{
    // Widgets need a QApplication; under a plain QCoreApplication, or none, the call returns
    // without a window.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QDialog window;
    window.setObjectName("FM_CAMERA");
    window.setWindowTitle("Камера");
    auto *view = new QLabel(&window);
    view->setPixmap(QPixmap::fromImage(camera_view("Камера")));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    window.exec();
}

}

extern "C" __attribute__((visibility("default"))) void getPhotoForm(const char *client_id)
{
    // A null pointer becomes an empty id, which is neither "test" nor valid, so nothing is
    // written.
    const QString id = QString::fromLatin1(client_id ? client_id : "");
    if (id == QLatin1String("test")) {
        show_view();
        return;
    }
    // The id is checked before mkpath runs, so a refused id does not even create the folder.
    const QString folder = library_folder();
    if (!valid_id(id) || folder.isEmpty() || !QDir(folder).mkpath("clients_photo"))
        return;
    camera_view("Клиент " + id).save(folder + "/clients_photo/" + id + ".jpg", "JPG", 85);
}
