// The settings file through QSettings, in its ini layout, written by one save at
// a time among the copies of the program.
#include "platform/settings_store.h"

#include "platform/qt/settings_place.h"
#include "platform/qt/settings_turn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <chrono>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace duplora {

namespace {

std::optional<std::int32_t> AsInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::UInt:
        // A 32-bit registry value holds negative positions as their two's complement.
        return static_cast<std::int32_t>(value.toUInt());
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(v);
        }
        return std::nullopt;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // A settings file holds every value as text.
        bool ok = false;
        const int v = value.toString().toInt(&ok, 10);
        if (ok) {
            return static_cast<std::int32_t>(v);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The settings file is read and written by our own functions in QSettings'
// ini layout ("[General]", "App%20Left=232"), so that the file is the one
// QSettings' native form gives. Values are kept as the text that stands in the
// file: QSettings' own reader would decode an "@Variant(...)" value through a
// data stream whose sizes come from the file, and a damaged one asks for
// gigabytes. Text that is not one of our numbers is skipped by the load and
// written back unchanged by a save.

QString UnescapeKey(const QByteArray& key) {
    QString out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '\\') {
            out += QLatin1Char('/');
        } else if (c == '%' && i + 5 < key.size() && key[i + 1] == 'U') {
            bool ok = false;
            const uint code = key.mid(i + 2, 4).toUInt(&ok, 16);
            out += ok ? QChar(static_cast<char16_t>(code)) : QLatin1Char('%');
            i += ok ? 5 : 0;
        } else if (c == '%' && i + 2 < key.size()) {
            bool ok = false;
            const uint code = key.mid(i + 1, 2).toUInt(&ok, 16);
            out += ok ? QChar(static_cast<char16_t>(code)) : QLatin1Char('%');
            i += ok ? 2 : 0;
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

QByteArray EscapeKey(const QString& key) {
    QByteArray out;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c == '/') {
            out += '\\';
        } else if (c < 256) {
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

bool ReadConf(QIODevice& device, QSettings::SettingsMap& map) {
    QString section;
    for (QByteArray line : device.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = line.mid(1, line.size() - 2).trimmed();
            section =
                name.compare("General", Qt::CaseInsensitive) == 0 ? QString() : UnescapeKey(name);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            continue; // a damaged line: skipped
        }
        const QString key = UnescapeKey(line.left(eq).trimmed());
        // The bytes themselves, so that a save writes back exactly what it read.
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                   line.mid(eq + 1).trimmed());
    }
    return true;
}

bool WriteConf(QIODevice& device, const QSettings::SettingsMap& map) {
    // Keys without a group go under [General], the others under their first part.
    QMap<QString, QByteArray> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        const QVariant& value = it.value();
        sections[section] += EscapeKey(key) + '=' +
                             (value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                      : value.toString().toUtf8()) +
                             '\n';
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty()) {
            out += '\n';
        }
        const QByteArray name =
            it.key().isEmpty() ? QByteArray("General")
            : it.key().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
                ? "%" + EscapeKey(it.key())
                : EscapeKey(it.key());
        out += '[' + name + "]\n" + it.value();
    }
    return device.write(out) == out.size();
}

QSettings::Format ConfFormat() {
    static const QSettings::Format format = QSettings::registerFormat("conf", ReadConf, WriteConf);
    return format;
}

// The settings of the file at path; QSettings reads it at once.
std::unique_ptr<QSettings> OpenSettings(const QString& path) {
    return std::make_unique<QSettings>(path, ConfFormat());
}

} // namespace

struct SettingsStore::Impl {
    // Reads go through one object, writes through a second one made at the
    // close. QSettings keeps the first error it meets: a damaged line found
    // while reading would hide a failed write reported on the same object.
    // Both objects share QSettings' parsed copy of the file, which the reader
    // has parsed completely, so the writer meets only its own errors.
    std::unique_ptr<QSettings> reader;
    QString path;                                          // of the open file
    std::vector<std::pair<QString, std::int32_t>> pending; // in the order written
};

SettingsStore::SettingsStore() : d_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::OpenKey() {
    d_->pending.clear();
    d_->reader.reset();
    // No usable folder, or something other than a regular file under the
    // file's name (directly or behind links): nothing reads or writes it.
    const auto path = SettingsFilePath();
    if (!path || KindOfSettingsFile(*path) == SettingsFileKind::Unusable) {
        return false;
    }
    d_->path = *path;
    d_->reader = OpenSettings(d_->path);
    // Parse every section now. A damaged file is not an error here: what can
    // be read is used, the rest is skipped value by value, and the next save
    // writes whole values again.
    d_->reader->allKeys();
    // isWritable() also creates the missing folders. A file that cannot be
    // read (AccessError) or a place where neither it nor its folder can be
    // made fails the opening.
    if (d_->reader->status() == QSettings::AccessError || !d_->reader->isWritable()) {
        d_->reader.reset();
        return false;
    }
    return true;
}

bool SettingsStore::ValueExists(const std::string& name) {
    return d_->reader && d_->reader->contains(QString::fromStdString(name));
}

std::optional<std::int32_t> SettingsStore::ReadInteger(const std::string& name) {
    if (!d_->reader) {
        return std::nullopt;
    }
    const QVariant value = d_->reader->value(QString::fromStdString(name));
    if (!value.isValid()) {
        return std::nullopt;
    }
    return AsInteger(value);
}

void SettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    const QString key = QString::fromStdString(name);
    for (auto& entry : d_->pending) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    d_->pending.emplace_back(key, value);
}

bool SettingsStore::CloseKey() {
    if (!d_->reader) {
        return false;
    }
    bool ok = true;
    if (!d_->pending.empty()) {
#if defined(Q_OS_UNIX)
        // The write waits a little for another copy saving at the same moment,
        // then gives up and reports the failure rather than freeze the window.
        const QString file = d_->path;
        const auto deadline = SaveClock::now() + kWaitForOtherSave;
        SaveTurn turn(QFileInfo(file).absolutePath());
        if (!turn.Take(deadline) || !ClearLeftovers(file, deadline)) {
            d_->pending.clear();
            d_->reader.reset();
            return false;
        }
#endif
        // Looked at again in its turn: the save replaces a regular file or makes
        // a new one, never writes through anything else put there since.
        if (KindOfSettingsFile(d_->path) == SettingsFileKind::Unusable) {
            d_->pending.clear();
            d_->reader.reset();
            return false;
        }
        // One sync writes all values at once: QSettings writes a temporary file
        // beside the old one and renames it over it, so a program killed in the
        // middle leaves the previous file whole.
        const auto writer = OpenSettings(d_->path);
        for (const auto& [name, value] : d_->pending) {
            writer->setValue(name, static_cast<int>(value));
        }
        writer->sync();
        ok = writer->status() == QSettings::NoError;
        d_->pending.clear();
    }
    d_->reader.reset();
    return ok;
}

std::string SettingsStore::Location() const {
    if (d_->reader) {
        return d_->path.toStdString();
    }
    // Only the name: nothing is opened to tell it.
    const auto path = SettingsFilePath();
    return path ? path->toStdString() : std::string();
}

} // namespace duplora
