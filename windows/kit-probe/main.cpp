// Shows a window with a Chinese label, fetches each address it is given and
// writes what it found to a report file (a program of the WIN32 subsystem
// has no console under Wine). It then saves a picture of its window, writes
// "shown", stays on screen for the milliseconds given (for a screenshot of
// the display) and quits; the exit code is 0 when every page came back with
// status 200.
//
//   kit_probe <report file> <picture file> <milliseconds to stay> <address>...

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Quillmere 工具包检查"_s;
const QString kChinese = u"中文显示：星界边境 MOD 管理"_s;

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    QFile report(arguments.at(1));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    const auto line = [&report](const QString& text) {
        report.write(text.toUtf8() + '\n');
        report.flush();
    };

    QWidget window;
    window.setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(kChinese, &window);
    QFont large = label->font();
    large.setPointSize(16);
    label->setFont(large);
    auto* status = new QLabel(&window);
    layout->addWidget(label);
    layout->addWidget(status);
    window.resize(480, 160);
    window.show();

    line(u"platform "_s + QGuiApplication::platformName());
    line(u"font "_s + QFontInfo(label->font()).family());
    line(u"tls "_s + QSslSocket::availableBackends().join(u',') + u" active "_s +
         QSslSocket::activeBackend() + u" supported "_s +
         (QSslSocket::supportsSsl() ? u"yes"_s : u"no"_s));

    QNetworkAccessManager network;
    const int stay = arguments.at(3).toInt();
    const QStringList addresses = arguments.mid(4);
    int pending = int(addresses.size());
    bool allFetched = true;
    const auto finish = [&] {
        // Drawn once more with the last status before the picture is taken.
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(arguments.at(2));
            line(u"shown"_s);
            QTimer::singleShot(stay, &app, [&] { app.exit(allFetched ? 0 : 1); });
        });
    };
    for (const QString& address : addresses) {
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
        // The probe's HTTPS server has a certificate of its own making.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [reply](const QList<QSslError>&) { reply->ignoreSslErrors(); });
        QObject::connect(reply, &QNetworkReply::finished, &app, [&, reply, address] {
            const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            line(u"fetch "_s + address + u" status "_s + QString::number(code) + u" error "_s +
                 reply->errorString() + u" body "_s + QString::fromUtf8(body.left(80)));
            status->setText(status->text() + address + u" → "_s + QString::number(code) + u'\n');
            allFetched = allFetched && code == 200;
            reply->deleteLater();
            if (--pending == 0)
                finish();
        });
    }
    if (addresses.isEmpty())
        finish();
    QTimer::singleShot(30000 + stay, &app, [&] {
        line(u"timed out"_s);
        app.exit(3);
    });
    return app.exec();
}
