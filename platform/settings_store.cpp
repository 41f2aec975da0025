#include "platform/settings_store.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <limits>
#include <utility>
#include <vector>

namespace duplora {

namespace {

const char* const kOrganization = "Veltrano";
const char* const kApplication = "Duplora";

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

} // namespace

struct QSettingsStore::Impl {
    // Reads go through one object, writes through a second one made at the
    // close. QSettings keeps the first error it meets: a damaged line found
    // while reading would hide a failed write reported on the same object.
    // Both objects share QSettings' parsed copy of the file, which the reader
    // has parsed completely, so the writer meets only its own errors.
    std::unique_ptr<QSettings> reader;
    std::vector<std::pair<QString, std::int32_t>> pending; // in the order written
};

QSettingsStore::QSettingsStore() : d_(std::make_unique<Impl>()) {}

QSettingsStore::~QSettingsStore() = default;

bool QSettingsStore::OpenKey() {
    d_->pending.clear();
    d_->reader = std::make_unique<QSettings>(kOrganization, kApplication);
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

bool QSettingsStore::ValueExists(const std::string& name) {
    return d_->reader && d_->reader->contains(QString::fromStdString(name));
}

std::optional<std::int32_t> QSettingsStore::ReadInteger(const std::string& name) {
    if (!d_->reader) {
        return std::nullopt;
    }
    const QVariant value = d_->reader->value(QString::fromStdString(name));
    if (!value.isValid()) {
        return std::nullopt;
    }
    return AsInteger(value);
}

void QSettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    const QString key = QString::fromStdString(name);
    for (auto& entry : d_->pending) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    d_->pending.emplace_back(key, value);
}

bool QSettingsStore::CloseKey() {
    if (!d_->reader) {
        return false;
    }
    bool ok = true;
    if (!d_->pending.empty()) {
        // One sync writes all values at once: QSettings writes a temporary file
        // beside the old one and renames it over it, so a program killed in the
        // middle leaves the previous file whole.
        QSettings writer(kOrganization, kApplication);
        for (const auto& [name, value] : d_->pending) {
            writer.setValue(name, static_cast<int>(value));
        }
        writer.sync();
        ok = writer.status() == QSettings::NoError;
        d_->pending.clear();
    }
    d_->reader.reset();
    return ok;
}

std::string QSettingsStore::Location() const {
    if (d_->reader) {
        return d_->reader->fileName().toStdString();
    }
    return QSettings(kOrganization, kApplication).fileName().toStdString();
}

} // namespace duplora
