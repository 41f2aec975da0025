// A stand-in for a desktop's notification area of the StatusNotifierItem kind
// (KDE's, GNOME's AppIndicator extension): the StatusNotifierWatcher with a
// host registered, on the session bus it is started on. It prints a line for
// each item that registers ("item SERVICE"), and takes commands, one a line,
// from the FIFO named by its argument, printing what each gave:
//   menu             the item's menu as its dbusmenu layout says:
//                    "menu PATH", then "entry ID LABEL" for each entry
//                    (LABEL "-" for a separator), then "end"; "no menu" if none
//   click LABEL      the entry of that label is chosen, as the host does
//   activate X Y     a left click on the icon (the item's Activate)
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

  public:
    QStringList items() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QString item() const { return items_.isEmpty() ? QString() : items_.last(); }

  public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // A path alone names an object of the caller.
        const QString name = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        items_ << name;
        Say(QStringLiteral("item ") + name);
        emit StatusNotifierItemRegistered(name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

  private:
    QStringList items_;
};

namespace {

// The entries of one level of a dbusmenu layout, (ia{sv}av), in order.
void ReadLayout(const QDBusArgument& arg, std::map<QString, int>& ids, bool top) {
    int id = 0;
    QVariantMap properties;
    arg.beginStructure();
    arg >> id >> properties;
    if (!top) {
        const QString label =
            properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                ? QStringLiteral("-")
                : properties.value(QStringLiteral("label")).toString();
        Say(QStringLiteral("entry %1 %2").arg(id).arg(label));
        ids[label] = id;
    }
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        ReadLayout(child.variant().value<QDBusArgument>(), ids, false);
    }
    arg.endArray();
    arg.endStructure();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierHost-%1")
                                 .arg(QCoreApplication::applicationPid()))) {
        Say(QStringLiteral("no bus: ") + bus.lastError().message());
        return 1;
    }
    const int fifo = ::open(argv[1], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        return 1;
    }
    std::map<QString, int> ids;
    QString menuPath;
    QByteArray pending;
    auto item = [&](const QString& path, const char* interface) {
        return new QDBusInterface(watcher.item(), path, QLatin1String(interface), bus, &app);
    };
    auto run = [&](const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString command = words.value(0);
        if (command == QLatin1String("menu")) {
            QDBusInterface* sni =
                item(QStringLiteral("/StatusNotifierItem"), "org.kde.StatusNotifierItem");
            const QVariant menu = sni->property("Menu");
            menuPath = menu.value<QDBusObjectPath>().path();
            QDBusInterface* layout = item(menuPath, "com.canonical.dbusmenu");
            const QDBusMessage reply =
                layout->call(QStringLiteral("GetLayout"), 0, -1, QStringList());
            if (menuPath.isEmpty() || reply.type() != QDBusMessage::ReplyMessage ||
                reply.arguments().size() < 2) {
                Say(QStringLiteral("no menu ") + menuPath);
                return;
            }
            Say(QStringLiteral("menu ") + menuPath);
            ids.clear();
            ReadLayout(reply.arguments().at(1).value<QDBusArgument>(), ids, true);
            Say(QStringLiteral("end"));
        } else if (command == QLatin1String("click")) {
            const QString label = line.mid(6);
            if (!ids.count(label)) {
                Say(QStringLiteral("no entry ") + label);
                return;
            }
            QDBusInterface* menu = item(menuPath, "com.canonical.dbusmenu");
            menu->call(QStringLiteral("Event"), ids[label], QStringLiteral("clicked"),
                       QVariant::fromValue(QDBusVariant(0)), 0u);
            Say(QStringLiteral("clicked ") + label);
        } else if (command == QLatin1String("activate")) {
            QDBusInterface* sni =
                item(QStringLiteral("/StatusNotifierItem"), "org.kde.StatusNotifierItem");
            const QDBusMessage reply = sni->call(QStringLiteral("Activate"), words.value(1).toInt(),
                                                 words.value(2).toInt());
            Say(reply.type() == QDBusMessage::ErrorMessage ? QStringLiteral("activate failed")
                                                           : QStringLiteral("activate done"));
        }
    };
    QSocketNotifier commands(fifo, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char chunk[512];
        ssize_t got;
        while ((got = ::read(fifo, chunk, sizeof chunk)) > 0) {
            pending.append(chunk, got);
        }
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            run(line);
        }
    });
    Say(QStringLiteral("watching"));
    return app.exec();
}

#include "tray_host.moc"
