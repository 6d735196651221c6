// Stands in for the launch notifier on a private session bus: registers ZQNotify.CNotify at
// /CNotify and appends every Notify call to the file named by its one argument, one call a line,
// the two texts separated by a tab. Prints "ready" once it can be called.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>

#include <cstdio>

class Notifier final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ZQNotify.CNotify")
public:
    explicit Notifier(QString recordPath) : m_recordPath(std::move(recordPath)) {}

public slots:
    void Notify(const QString &tag, const QString &text)
    {
        QFile record(m_recordPath);
        if (record.open(QIODevice::Append))
            record.write((tag + u'\t' + text + u'\n').toUtf8());
    }

private:
    QString m_recordPath;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: notifierstandin RECORD-FILE\n", stderr);
        return 2;
    }
    Notifier notifier(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/CNotify"), &notifier, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("ZQNotify.CNotify"))) {
        std::fputs("notifierstandin: cannot register on the session bus\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "notifierstandin.moc"
